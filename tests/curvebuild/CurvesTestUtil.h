#pragma once
// Helpers of the curve-creator tests.
#include "support/LiveHostObjects.h"
#include "support/PointRun.h"
#include "support/SizeTables.h"
#include "Grading/RuleTable.h"
#include "Source/CrbeCreateurs.h"
#include "Source/CrbeLissage.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <cmath>
#include <memory>
#include <vector>

namespace CurvesTest {

using ZelSystem::ZelCurve;
using ZelSystem::ZelPoint;
using ZelSystem::DXF::Point;
using ZelSystem::DXF::RuleTable;

using TrelTest::PointRun;
using TrelTest::tableOfSizes;

// The curves of one call; deleted with the list.
struct Curves {
    std::vector<ZelCurve*> list;
    Curves() = default;
    Curves(Curves const&) = delete;
    Curves& operator=(Curves const&) = delete;
    ~Curves() { clear(); }
    void clear()
    {
        for (ZelCurve* c : list)
            delete c;
        list.clear();
    }
    size_t size() const { return list.size(); }
    ZelCurve& operator[](size_t i) const { return *list[i]; }
};

// Points B(k/(n-1)), k = from .. n-1, of the quadratic a, c, e.
inline std::vector<Point> onArc(Point a, Point c, Point e, int n, int from = 0)
{
    std::vector<Point> pts;
    for (int k = from; k < n; ++k)
        pts.push_back(ZelSystem::DXF::Bezier_Quadratique(k / double(n - 1), a, c, e));
    return pts;
}

// The deep arc (0,0),(10,20),(20,0) of n points, moved off the curve along
// its normal by amp * sin(6 pi k / (n-1)): a wave of three periods that
// keeps the run convex.
inline std::vector<Point> wavyArc(int n, double amp = 0.05)
{
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        double t = k / double(n - 1);
        double x = 20.0 * t, y = 40.0 * t * (1.0 - t);
        double dx = 20.0, dy = 40.0 - 80.0 * t;  // tangent
        double len = std::sqrt(dx * dx + dy * dy);
        double w = amp * std::sin(6.0 * M_PI * t);
        pts.emplace_back(x - dy / len * w, y + dx / len * w);
    }
    return pts;
}

using TrelTest::LiveHostObjects;

} // namespace CurvesTest
