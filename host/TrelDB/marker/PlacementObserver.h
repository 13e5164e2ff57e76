#pragma once
#include "TrelDB/Export.h"

#include <QString>
#include <vector>

namespace ZelSystem {

class CDbGrPolysObject;

// Hears of every group placed onto a fabric, and keeps what each placement
// made of its group, in order.
class TRELDB_API PlacementObserver {
public:
    struct Placement {
        int group = 0;          // the group's number
        QString piece;          // piece name, or the stand-by group's name
        short sizeIndex = 0;    // 1-based; 0 for a stand-by group
        bool standBy = false;
        double x = 0.0;         // lower-left corner of the group's rectangle after its move
        double y = 0.0;
        double angle = 0.0;     // whole turn, degrees
        short rotationBase = 0;
        double rotationFine = 0.0;
        bool symmetryX = false;
        bool symmetryY = false;
        bool preflip = false;
        int fold = 0;           // 0 none, 1 up, 2 down
    };

    PlacementObserver();
    virtual ~PlacementObserver();

    virtual void groupPlaced(CDbGrPolysObject* group);

    std::vector<Placement> const& placements() const { return m_placements; }

private:
    std::vector<Placement> m_placements;
};

} // namespace ZelSystem
