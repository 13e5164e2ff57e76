#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/t_Point2D.h"

#include <QVector>

namespace ZelSystem {

// One size of a marker piece: its number, whether it is cut down, and its outline.
class TRELDB_API CDbPieceGrandeurObject {
public:
    CDbPieceGrandeurObject(short number, bool cutDown, QVector<t_Point2D> outline);

    short sizeNumber;
    bool cutDown;
    QVector<t_Point2D> outline;
    // A second part that goes with the outline (linked polygon), or empty.
    QVector<t_Point2D> linkedOutline;
};

} // namespace ZelSystem
