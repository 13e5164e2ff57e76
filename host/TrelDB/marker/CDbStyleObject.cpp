/*
 * Holds a style's link name and logs each read or change made through the two Nom_Fichier calls to
 * the shared MarkerRecord; linkName() and setLinkName() leave no such trace.
 */
#include "TrelDB/marker/CDbStyleObject.h"

#include "TrelDB/marker/MarkerRecord.h"

namespace ZelSystem {

CDbStyleObject::CDbStyleObject(short k) : kind(k) {}

QString CDbStyleObject::Nom_Fichier_Original_Link_Info() const
{
    MarkerRecord::instance().log(QStringLiteral("Nom_Fichier_Original_Link_Info() -> \"%1\"").arg(m_linkName));
    return m_linkName;
}

void CDbStyleObject::Set_Nom_Fichier_Original_Link_Info(QString const& name)
{
    m_linkName = name;
    MarkerRecord::instance().log(QStringLiteral("Set_Nom_Fichier_Original_Link_Info(\"%1\")").arg(name));
}

} // namespace ZelSystem
