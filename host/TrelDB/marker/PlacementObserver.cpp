/*
 * Logs each group handed to groupPlaced and copies its values into a Placement, so a stored entry
 * does not change when the group is altered later.
 */
#include "TrelDB/marker/PlacementObserver.h"

#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/MarkerRecord.h"

namespace ZelSystem {

PlacementObserver::PlacementObserver() = default;
PlacementObserver::~PlacementObserver() = default;

void PlacementObserver::groupPlaced(CDbGrPolysObject* group)
{
    MarkerRecord::instance().log(
        QStringLiteral("groupPlaced(%1)").arg(group ? group->label() : QStringLiteral("null")));
    // A null group is logged but adds no placement, so the log can show more calls than the list
    // has entries.
    if (!group)
        return;
    Placement p;
    p.group = group->id;
    p.standBy = group->type() == CDbGrPolysObject::StandByGroup;
    p.piece = group->name;
    // Piece, size, preflip and fold come from the first polygon alone; without one, or without a
    // piece on it, the group's own name and size 0 remain.
    CDbPolygone const* first = group->polygons.empty() ? nullptr : group->polygons.front();
    if (first && first->piece) {
        p.piece = first->piece->name;
        p.sizeIndex = first->sizeIndex;
        p.preflip = first->preflipped;
        p.fold = first->fold;
    }
    p.x = group->movedTo.x;
    p.y = group->movedTo.y;
    p.angle = group->wholeAngle;
    p.rotationBase = group->rotationBase;
    p.rotationFine = group->rotationFine;
    p.symmetryX = group->symX;
    p.symmetryY = group->symY;
    m_placements.push_back(p);
}

} // namespace ZelSystem
