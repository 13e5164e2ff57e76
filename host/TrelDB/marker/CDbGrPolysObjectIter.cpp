#include "TrelDB/marker/CDbGrPolysObjectIter.h"

#include "TrelDB/marker/MarkerRecord.h"

namespace ZelSystem {

CDbGrPolysObjectIter::CDbGrPolysObjectIter(CDbGrPolysView const* list) : m_list(list) {}

bool CDbGrPolysObjectIter::Suivant(CDbGrPolysObject** group)
{
    CDbGrPolysObject* next = nullptr;
    if (m_list && m_next < m_list->size())
        next = (*m_list)[m_next++];
    if (group)
        *group = next;
    MarkerRecord::instance().log(QStringLiteral("Suivant() -> %1").arg(next ? next->label() : QStringLiteral("end")));
    return next != nullptr;
}

} // namespace ZelSystem
