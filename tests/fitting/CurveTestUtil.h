#pragma once
// Helpers of the curve-fitting tests.
#include "support/LiveHostObjects.h"
#include "support/PointRun.h"
#include "../geometry/GeometryTestUtil.h"
#include "Source/CrbeLissage.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

namespace CurveTest {

using ZelSystem::ZelCurve;
using ZelSystem::ZelPoint;
using ZelSystem::DXF::Point;

// A host curve from a through control c to e, its samples computed.
inline std::unique_ptr<ZelCurve> makeCurve(Point a, Point c, Point e)
{
    boost::shared_ptr<ZelPoint> p1(new ZelPoint(a.x, a.y, ZelPoint::Corner));
    boost::shared_ptr<ZelPoint> p2(new ZelPoint(e.x, e.y, ZelPoint::Corner));
    std::unique_ptr<ZelCurve> curve(new ZelCurve(p1, p2));
    curve->control()->x = c.x;
    curve->control()->y = c.y;
    curve->Allouer_Points_Internes();
    ZelSystem::DXF::Calcule_Courbe(curve.get());
    return curve;
}

using TrelTest::PointRun;

// Points B(k/(n-1)) of the quadratic a, c, e.
inline std::vector<Point> onCurve(Point a, Point c, Point e, int n)
{
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k)
        pts.push_back(ZelSystem::DXF::Bezier_Quadratique(k / double(n - 1), a, c, e));
    return pts;
}

using TrelTest::LiveHostObjects;

} // namespace CurveTest
