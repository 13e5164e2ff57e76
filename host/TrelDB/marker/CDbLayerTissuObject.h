#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/CDbGrPolysObject.h"

namespace ZelSystem {

// One layer of a fabric: how much of it is occupied, the groups put onto
// it and the groups waiting in its stand-by area.
class TRELDB_API CDbLayerTissuObject {
public:
    CDbLayerTissuObject();
    ~CDbLayerTissuObject();
    CDbLayerTissuObject(CDbLayerTissuObject const&) = delete;
    CDbLayerTissuObject& operator=(CDbLayerTissuObject const&) = delete;

    // Grows as groups are placed; the fabric recomputes it.
    double occupiedLength = 0.0;

    // Host side.
    // Occupied when the marker was opened, before any placement.
    double openedLength = 0.0;
    // Length of the stand-by groups still waiting.
    double standByLength = 0.0;
    // Groups still waiting to be placed.
    int toPlace = 0;
    // The stand-by area, in order: the groups to place (state 0) and those
    // placed from it since (state 1), which stay where they were placed.
    CDbGrPolysList groupsToPlace;
    // Groups put onto the layer, in order.
    CDbGrPolysList placedGroups;

    // Groups placed so far: those put onto the layer and the stand-by groups placed.
    int placedCount() const;
    int waitingCount() const;
    // The right-most x of the placed groups, or openedLength when larger.
    double extent() const;
    double waitingStandByLength() const;
    // The groups of the stand-by area that still wait, listed anew.
    CDbGrPolysView const& listWaiting();

private:
    CDbGrPolysView m_waiting;
};

} // namespace ZelSystem
