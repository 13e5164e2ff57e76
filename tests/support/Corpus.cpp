/*
 * Feeds parameterised tests with a fixed list of corpus files and derives a GoogleTest-acceptable
 * name from each.
 */
#include "support/Corpus.h"

#include <cctype>

namespace TrelTest {

std::vector<char const*> const& corpusDxfFiles()
{
    static std::vector<char const*> const files = {
        "amelia_azul_prova.dxf", "cc_dxflib.dxf", "clo-box.dxf", "clo-pattern.dxf", "drill-holes.dxf",
        "gmx1016s18_aama.dxf", "gmx1016s18_astm.dxf", "minimal_dxf_ac1009.dxf", "mirrored.dxf",
        "poli-all210_12.dxf", "r12_with_trash_beyond_eof.dxf", "simple.dxf", "w_ss_graded.dxf",
        "wm_slim_tank.dxf",
    };
    return files;
}

std::string testNameOf(std::string fileName)
{
    // The cast matters because isalnum is undefined for a negative char; "clo-box.dxf" becomes
    // "clo_box_dxf".
    for (char& ch : fileName)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return fileName;
}

} // namespace TrelTest
