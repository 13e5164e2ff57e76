#pragma once
#include "TrelDB/Export.h"

#include <vector>

namespace ZelSystem {

class CDbStyleObject;

// The marker's styles, in order; it owns them.
class TRELDB_API CDbStyleObjectTable {
public:
    CDbStyleObjectTable();
    ~CDbStyleObjectTable();
    CDbStyleObjectTable(CDbStyleObjectTable const&) = delete;
    CDbStyleObjectTable& operator=(CDbStyleObjectTable const&) = delete;

    std::vector<CDbStyleObject*> styles;

    // Appends the style and takes it over.
    void Ajoute_Un_Style(CDbStyleObject* style);
};

} // namespace ZelSystem
