/*
 * Tests that an index is at least 1 and logs each test with its result.
 */
#include "TrelDB/marker/t_1_Based.h"

#include "TrelDB/marker/MarkerRecord.h"

namespace ZelSystem {

bool t_1_Based::Valide_Index() const
{
    bool const valid = index >= 1;
    MarkerRecord::instance().log(QStringLiteral("Valide_Index(%1) -> %2").arg(index).arg(valid ? "true" : "false"));
    return valid;
}

} // namespace ZelSystem
