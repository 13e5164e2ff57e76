#pragma once
#include "TrelDB/Export.h"

#include <QString>

namespace ZelSystem {

// A style of the marker, known by the file name it was linked from.
class TRELDB_API CDbStyleObject {
public:
    explicit CDbStyleObject(short kind);

    QString Nom_Fichier_Original_Link_Info() const;
    void Set_Nom_Fichier_Original_Link_Info(QString const& name);

    short kind;
    // Host side: the name, without a logged call.
    QString const& linkName() const { return m_linkName; }
    void setLinkName(QString const& name) { m_linkName = name; }

private:
    QString m_linkName;
};

} // namespace ZelSystem
