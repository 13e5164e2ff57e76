#pragma once
#include "TrelDB/Export.h"

namespace ZelSystem {

// A 1-based index, such as a fabric layer.
struct TRELDB_API t_1_Based {
    explicit t_1_Based(short i) : index(i) {}
    // True for 1 and above.
    bool Valide_Index() const;

    short index;
};

} // namespace ZelSystem
