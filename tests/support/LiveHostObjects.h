#pragma once
// Counts the host curves and points alive, to find leaked temporaries.
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

namespace TrelTest {

struct LiveHostObjects {
    long curves = ZelSystem::ZelCurve::liveCount();
    long points = ZelSystem::ZelPoint::liveCount();
    bool unchanged() const
    {
        return curves == ZelSystem::ZelCurve::liveCount() && points == ZelSystem::ZelPoint::liveCount();
    }
};

} // namespace TrelTest
