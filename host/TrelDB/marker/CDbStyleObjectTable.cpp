/*
 * Owns the styles through raw pointers and deletes them with the table.
 */
#include "TrelDB/marker/CDbStyleObjectTable.h"

#include "TrelDB/marker/CDbStyleObject.h"
#include "TrelDB/marker/MarkerRecord.h"

#include <memory>

namespace ZelSystem {

CDbStyleObjectTable::CDbStyleObjectTable() = default;

CDbStyleObjectTable::~CDbStyleObjectTable()
{
    for (CDbStyleObject* style : styles)
        delete style;
}

void CDbStyleObjectTable::Ajoute_Un_Style(CDbStyleObject* style)
{
    // Holds the style until push_back has succeeded, so a throw there frees it. A null is logged
    // with kind 0 and not appended.
    std::unique_ptr<CDbStyleObject> owned(style);
    MarkerRecord::instance().log(QStringLiteral("Ajoute_Un_Style(%1 \"%2\")")
                                     .arg(style ? style->kind : 0).arg(style ? style->linkName() : QStringLiteral("null")));
    if (!style)
        return;
    styles.push_back(style);
    owned.release();
}

} // namespace ZelSystem
