// The cut contour: corners, notches, per-size offsets and runs of curve
// points, with the runs that begin before the first corner or close on
// their own start.
#include "AssertionError.h"
#include "Grading/RuleTable.h"
#include "Pieces/Contours.h"
#include "Pieces/CurveRuns.h"
#include "ContourTestUtil.h"
#include "PieceTestUtil.h"
#include "support/LiveHostObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using namespace PieceTest;
using TrelTest::LiveHostObjects;

namespace {

using PointHandle = boost::shared_ptr<ZelPoint>;
using ContourHandle = boost::shared_ptr<ZelContour>;

double const kNaN = std::numeric_limits<double>::quiet_NaN();

ContourHandle outlineOf(std::vector<V> const& vertices)
{
    RuleTable rules;
    return convertToContour(set({line(0, vertices)}), rules);
}

// The contour's elements as "p" (point) and "c" (curve), in order.
std::string elementKinds(ZelContour const& c)
{
    std::string out;
    for (ZelContour::Element const& e : c.elements())
        out += e.curve ? 'c' : 'p';
    return out;
}

// Whether each curve's ends are points of the contour, the curves in a row.
void expectCurvesOnThePoints(ZelContour const& c)
{
    for (std::size_t i = 0; i < c.curves().size(); ++i) {
        auto const& curve = c.curves()[i];
        EXPECT_NE(std::find(c.points.begin(), c.points.end(), curve->p1()), c.points.end()) << "curve " << i;
        EXPECT_NE(std::find(c.points.begin(), c.points.end(), curve->p2()), c.points.end()) << "curve " << i;
        EXPECT_EQ(curve->control()->category(), ZelPoint::ControlPoint);
        if (i > 0) {
            EXPECT_EQ(curve->p1(), c.curves()[i - 1]->p2()) << "curve " << i;
        }
    }
}

// n curve points on the arc from (1, 0) to (9, 0) above the x axis.
std::vector<V> arc(int n, double from = 1.0, double to = 9.0)
{
    std::vector<V> out;
    for (int k = 1; k <= n; ++k) {
        double const t = k / double(n + 1);
        out.push_back({from + (to - from) * t, 4.0 * t * (1.0 - t) * 3.0, 2});
    }
    return out;
}

XY xyOf(std::vector<V> const& vertices)
{
    XY out;
    for (V const& v : vertices)
        out.emplace_back(v.x, v.y);
    return out;
}

std::vector<V> operator+(std::vector<V> a, std::vector<V> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(OutlineContour, CornersOnlyGiveOnePointEachInOrder)
{
    LiveHostObjects const live;
    {
        ContourHandle const c = outlineOf({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
        EXPECT_EQ(xy(*c), (XY{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
        EXPECT_TRUE(c->curves().empty());
        for (PointHandle const& p : c->points) {
            EXPECT_EQ(p->constructedCategory(), ZelPoint::Corner);
            EXPECT_EQ(p->categoryCalls(), 1);
            EXPECT_EQ(p->category(), ZelPoint::Corner);
            EXPECT_FALSE(p->hasNotch());
            EXPECT_TRUE(p->gradingOffsets.empty());
        }
        for (ZelContour::Element const& e : c->elements())
            EXPECT_FALSE(e.second) << "addPoint's second handle stays empty";
        // every kind but 2 and 3 is a plain corner
        for (int kind : {0, 1, 7, -1}) {
            ContourHandle const k = outlineOf({{0, 0}, {10, 0, kind}, {10, 5}});
            ASSERT_EQ(k->points.size(), 3u);
            EXPECT_FALSE(k->points[1]->hasNotch()) << kind;
            EXPECT_EQ(k->points[1]->category(), ZelPoint::Corner) << kind;
        }
    }
    EXPECT_TRUE(live.unchanged());
}

TEST(OutlineContour, NotchEncoding)
{
    double const pi = 3.141592653589793;
    struct Case {
        double thickness, z, angle;
        double dx, dy;
        short form;
    } const cases[] = {
        {0.0, 0.0, 90.0, std::cos(pi * 90.0 / 180.0), 1.0, 2},
        {0.0, 7.0, 45.0, std::cos(pi / 4.0), std::sin(pi / 4.0), 2},
        {1e-12, 0.0, 30.0, std::cos(pi * 30.0 / 180.0), std::sin(pi * 30.0 / 180.0), 2},
        {-1e-12, 0.0, 180.0, -1.0, std::sin(pi), 2},
        {-2.0, 0.5, 90.0, 1.0, 0.5, 4},
        {-2.0, 0.0, 90.0, -1.0, 0.0, 4},
        {2e-12, -0.25, 0.0, -1.0, -0.25, 4},
        {kNaN, 3.0, 0.0, 1.0, 3.0, 4},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(testing::Message() << "thickness " << k.thickness << " z " << k.z << " angle " << k.angle);
        Polyline p = line(0, {{0, 0}, {10, 0, 3}, {10, 5}});
        Point& notch = *std::next(p.vertices.begin());
        notch.thickness = k.thickness;
        notch.z = k.z;
        notch.angle = k.angle;
        RuleTable rules;
        ContourHandle const c = convertToContour(set({p}), rules);
        ASSERT_EQ(c->points.size(), 3u);
        ZelPoint const& q = *c->points[1];
        ASSERT_TRUE(q.hasNotch());
        EXPECT_EQ(q.notchX(), k.dx);
        EXPECT_EQ(q.notchY(), k.dy);
        EXPECT_EQ(q.notchType(), k.form);
        EXPECT_EQ(q.category(), ZelPoint::Corner);
    }
    // the double nearest pi/2 has a cosine just above 0; 45 degrees gives a
    // cosine and a sine that differ in their last bit
    EXPECT_GT(std::cos(pi * 90.0 / 180.0), 0.0);
    EXPECT_NE(std::cos(pi / 4.0), std::sin(pi / 4.0));
    // a z that is no number gives -1
    Polyline p = line(0, {{0, 0}, {10, 0, 3}, {10, 5}});
    std::next(p.vertices.begin())->thickness = 1.0;
    std::next(p.vertices.begin())->z = kNaN;
    RuleTable rules;
    ContourHandle const c = convertToContour(set({p}), rules);
    EXPECT_EQ(c->points[1]->notchX(), -1.0);
    EXPECT_TRUE(std::isnan(c->points[1]->notchY()));
}

TEST(OutlineContour, OffsetsOnlyWhenThereAreSeveral)
{
    Polyline p = line(0, {{0, 0}, {10, 0}, {10, 5}});
    auto v = p.vertices.begin();
    v->grading = {Point2D(1, 2)};
    (++v)->grading = {Point2D(1, 2), Point2D(3, 4)};
    RuleTable rules;
    ContourHandle const c = convertToContour(set({p}), rules);
    ASSERT_EQ(c->points.size(), 3u);
    EXPECT_TRUE(c->points[0]->gradingOffsets.empty());
    ASSERT_EQ(c->points[1]->gradingOffsets.size(), 2u);
    EXPECT_EQ(c->points[1]->gradingOffsets[1].x, 3.0);
    EXPECT_TRUE(c->points[2]->gradingOffsets.empty());
}

TEST(OutlineContour, EmptyOutlineGivesAnEmptyContour)
{
    RuleTable rules;
    ContourHandle const c = convertToContour(PolylineMap(), rules);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->points.empty());
    EXPECT_TRUE(c->curves().empty());
}

// The chunked fit makes one curve per ten chain points, junctions between.
TEST(OutlineContour, RunBetweenTwoCornersBecomesCurvesAfterThePoints)
{
    CurveMethod const chunked(false);
    LiveHostObjects const live;
    {
        ContourHandle const c = outlineOf(std::vector<V>{{0, 0}} + arc(12) + std::vector<V>{{10, 0}, {5, -5}});
        // A, the one junction of the two chunks, B, the third corner
        ASSERT_EQ(c->points.size(), 4u);
        EXPECT_EQ(categories(*c), (std::vector<int>{1, 2, 1, 1}));
        EXPECT_EQ(elementKinds(*c), "ppppcc");
        ASSERT_EQ(c->curves().size(), 2u);
        EXPECT_EQ(c->curves()[0]->p1(), c->points[0]);
        EXPECT_EQ(c->curves()[0]->p2(), c->points[1]);
        EXPECT_EQ(c->curves()[1]->p2(), c->points[2]);
        expectCurvesOnThePoints(*c);
    }
    EXPECT_TRUE(live.unchanged());
}

TEST(OutlineContour, TrailingRunClosesOnTheFirstPoint)
{
    CurveMethod const chunked(false);
    ContourHandle const c = outlineOf(std::vector<V>{{5, -5}, {0, 0}} + arc(3, 0.0, 10.0));
    // the run from (0,0) back to (5,-5): A is not added again
    EXPECT_EQ(xy(*c), (XY{{5, -5}, {0, 0}}));
    ASSERT_EQ(c->curves().size(), 1u);
    EXPECT_EQ(c->curves()[0]->p1(), c->points[1]);
    EXPECT_EQ(c->curves()[0]->p2(), c->points[0]);
}

TEST(OutlineContour, ChainOfCurvePointsOnlyIsAnOpenRun)
{
    CurveMethod const chunked(false);
    {
        ContourHandle const c = outlineOf(arc(5));
        ASSERT_EQ(c->points.size(), 2u);  // first and last; one chunk, no junction
        EXPECT_EQ(categories(*c), (std::vector<int>{2, 2}));
        ASSERT_EQ(c->curves().size(), 1u);
        EXPECT_EQ(c->curves()[0]->p1(), c->points.front());
        EXPECT_EQ(c->curves()[0]->p2(), c->points.back());
        EXPECT_EQ(elementKinds(*c), "ppc");
    }
    {
        ContourHandle const c = outlineOf({{0, 0, 2}, {10, 0, 2}});
        EXPECT_EQ(categories(*c), (std::vector<int>{2, 2}));
        ASSERT_EQ(c->curves().size(), 1u);
        EXPECT_EQ(c->curves()[0]->p1(), c->points[0]);
        EXPECT_EQ(c->curves()[0]->p2(), c->points[1]);
    }
}

// Curve points before the first corner: the chain is walked from that
// corner, so they close the contour on it.
TEST(OutlineContour, LeadingRunClosesOnTheFirstCorner)
{
    for (bool inflexion : {false, true}) {
        CurveMethod const method(inflexion);
        LiveHostObjects const live;
        {
            std::vector<V> const leading = arc(4, 0.0, 10.0);
            ContourHandle c;
            ASSERT_NO_THROW(c = outlineOf(leading + std::vector<V>{{10, 0}, {10, -5}, {0, -5}, {0, 0}}));
            XY const points = xy(*c);
            ASSERT_GE(points.size(), 4u);
            EXPECT_EQ(XY(points.begin(), points.begin() + 4), (XY{{10, 0}, {10, -5}, {0, -5}, {0, 0}}));
            ASSERT_FALSE(c->curves().empty());
            EXPECT_EQ(c->curves().front()->p1(), c->points[3]);
            EXPECT_EQ(c->curves().back()->p2(), c->points[0]) << "the run ends on the first corner";
            for (std::size_t i = 4; i < c->points.size(); ++i)
                EXPECT_EQ(c->points[i]->category(), ZelPoint::CurvePoint);
            expectCurvesOnThePoints(*c);
        }
        EXPECT_TRUE(live.unchanged());
    }
}

// A run whose corners coincide makes no curve: its vertices are plain points.
TEST(OutlineContour, RunClosingOnItsOwnStartGivesPlainPoints)
{
    for (bool inflexion : {false, true}) {
        CurveMethod const method(inflexion);
        // one corner: the trailing run starts and ends on it
        std::vector<V> const single = std::vector<V>{{0, 0}} + arc(3, 0.0, 10.0);
        ContourHandle const one = outlineOf(single);
        EXPECT_EQ(xy(*one), xyOf(single));
        EXPECT_EQ(categories(*one), (std::vector<int>{1, 1, 1, 1}));
        EXPECT_TRUE(one->curves().empty());
        // a run between two corners at one position
        std::vector<V> const around = std::vector<V>{{0, 0}} + arc(2, 0.0, 10.0) + std::vector<V>{{0, 0}, {-5, -5}};
        ContourHandle const loop = outlineOf(around);
        EXPECT_EQ(xy(*loop), xyOf(around));
        EXPECT_EQ(categories(*loop), (std::vector<int>{1, 1, 1, 1, 1}));
        EXPECT_TRUE(loop->curves().empty());
        EXPECT_EQ(loop->points[1]->categoryCalls(), 1);
    }
}

// One curve point alone: a single point of category 2.
TEST(OutlineContour, SingleCurvePointIsOnePoint)
{
    // a closed entry of two vertices loses its closing copy
    ContourHandle const c = outlineOf({{3, 4, 2}, {3, 4, 2}});
    EXPECT_EQ(xy(*c), (XY{{3, 4}}));
    EXPECT_EQ(categories(*c), (std::vector<int>{2}));
    EXPECT_TRUE(c->curves().empty());
}

TEST(OutlineContour, RealFitterOnAnArc)
{
    CurveMethod const inflexion(true);
    LiveHostObjects const live;
    {
        ContourHandle const c =
            outlineOf(std::vector<V>{{0, 0}} + arc(8, 0.0, 10.0) + std::vector<V>{{10, 0}, {5, -5}});
        ASSERT_FALSE(c->curves().empty());
        EXPECT_EQ(c->points.front()->x, 0.0);
        EXPECT_EQ(c->curves().front()->p1(), c->points.front());
        EXPECT_EQ(c->curves().back()->p2()->x, 10.0);
        for (std::size_t i = 1; i + 2 < c->points.size(); ++i)
            EXPECT_NE(c->points[i]->category(), ZelPoint::Corner);
        expectCurvesOnThePoints(*c);
    }
    EXPECT_TRUE(live.unchanged());
}
