/*
 * Builds one size of a piece, moving the outline in; the linked outline starts empty.
 */
#include "TrelDB/marker/CDbPieceGrandeurObject.h"

#include <utility>

namespace ZelSystem {

CDbPieceGrandeurObject::CDbPieceGrandeurObject(short number, bool down, QVector<t_Point2D> points)
    : sizeNumber(number), cutDown(down), outline(std::move(points))
{
}

} // namespace ZelSystem
