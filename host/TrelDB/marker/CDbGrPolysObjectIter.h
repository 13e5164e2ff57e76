#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/CDbGrPolysObject.h"

namespace ZelSystem {

// Walks a list of groups in order.
class TRELDB_API CDbGrPolysObjectIter {
public:
    // A null list has no groups.
    explicit CDbGrPolysObjectIter(CDbGrPolysView const* list);

    // The next group into group; false at the end, group then null.
    bool Suivant(CDbGrPolysObject** group);

private:
    CDbGrPolysView const* m_list;
    std::size_t m_next = 0;
};

} // namespace ZelSystem
