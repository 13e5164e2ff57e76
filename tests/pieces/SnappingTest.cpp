// Bringing sewing-line ends onto the outline: on the square (0,0), (10,0),
// (10,10), (0,10), each case drawn both ways.
#include "AssertionError.h"
#include "Pieces/LineGeometry.h"
#include "Pieces/Snapping.h"
#include "PieceTestUtil.h"

#include <gtest/gtest.h>
#include <boost/exception/get_error_info.hpp>

#include <cfloat>

using namespace ZelSystem::DXF;
using namespace PieceTest;

namespace {

double const kFoot8 = 8.00000011920929;  // the foot of (8, y) on the bottom edge: t = 0.8 in single precision

XY reversedXY(XY v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

XY squareWith(XY bottom)
{
    XY out{{0, 0}};
    out.insert(out.end(), bottom.begin(), bottom.end());
    XY const rest{{10, 0}, {10, 10}, {0, 10}, {0, 0}};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

struct SnapCase {
    char const* name;
    double tolerance;
    XY sewing;
    XY outline;       // after
    XY sewingAfter;   // drawn as given
};

void snapBothWays(SnapCase const& c, PolylineMap const& outline = square())
{
    for (bool back : {false, true}) {
        PolylineMap o = outline;
        PolylineMap s = set({poly(5, back ? reversedXY(c.sewing) : c.sewing, 14)});
        sewPointToBorderPoint(o, s, c.tolerance, false);
        std::string const what = std::string(c.name) + (back ? ", drawn back" : "");
        ASSERT_EQ(o.size(), 1u) << what;
        EXPECT_EQ(xy(o.begin()->second), c.outline) << what;
        ASSERT_EQ(s.size(), 1u) << what;
        EXPECT_EQ(xy(s.begin()->second), back ? reversedXY(c.sewingAfter) : c.sewingAfter) << what;
    }
}

} // namespace

TEST(Snapping, OneSewingLineOnTheSquare)
{
    XY const corner = {{0, 0}, {5, 5}, {6, 5}};
    SnapCase const cases[] = {
        {"snap and extension", 1.0, {{2, 0.001}, {2, 5}, {8, 5}, {8, 0.5}},
         squareWith({{2, 0.001}, {kFoot8, 0}}), {{2, 0.001}, {2, 5}, {8, 5}, {8, 0.5}, {kFoot8, 0}}},
        {"foot within 0.1 of the end", 1.0, {{5, 0.05}, {5, 5}, {6, 5}}, squareWith({{5, 0.05}}),
         {{5, 0.05}, {5, 5}, {6, 5}}},
        {"beyond the reach", 1.0, {{5, 1.2}, {5, 5}, {6, 5}}, squareWith({}), {{5, 1.2}, {5, 5}, {6, 5}}},
        {"end on a corner", 1.0, corner, squareWith({}), corner},
        {"closed line near the outline", 1.0, {{5, 0.001}, {5, 5}, {5.02, 0.001}}, squareWith({}),
         {{5, 0.001}, {5, 5}, {5.02, 0.001}}},
        {"both ends on one edge", 1.0, {{7, 0.005}, {7, 5}, {3, 5}, {3, 0.005}}, squareWith({{3, 0.005}, {7, 0.005}}),
         {{7, 0.005}, {7, 5}, {3, 5}, {3, 0.005}}},
        // Beside a corner: just outside it the segment test misses both edges.
        {"beside a corner, outside", 1.0, {{-0.005, -0.003}, {5, 5}, {6, 5}}, squareWith({}), corner},
        {"beside a corner, inside", 1.0, {{0.005, 0.001}, {5, 5}, {6, 5}}, squareWith({}), corner},
        {"nearest vertex wins", 1.0, {{9.996, 0.004}, {5, 5}, {6, 5}}, squareWith({}), {{10, 0}, {5, 5}, {6, 5}}},
        // The first end's extension would cross the line: refused; the other
        // end's snap goes in all the same, whichever end is drawn first.
        {"refused extension, kept snap", 1.0, {{5, 0.5}, {5.5, 0.6}, {4.5, 0.2}, {2, 0.005}}, squareWith({{2, 0.005}}),
         {{5, 0.5}, {5.5, 0.6}, {4.5, 0.2}, {2, 0.005}}},
        // At the snapping distance an end is extended, so the guard refuses
        // it on a line that crosses itself; just inside it is snapped.
        {"extension at the snapping distance", 1.0, {{5, 0.01}, {5, 3}, {6, 2}, {4, 2}, {4, 6}}, squareWith({}),
         {{5, 0.01}, {5, 3}, {6, 2}, {4, 2}, {4, 6}}},
        {"snap inside the snapping distance", 1.0, {{5, 0.0099}, {5, 3}, {6, 2}, {4, 2}, {4, 6}},
         squareWith({{5, 0.0099}}), {{5, 0.0099}, {5, 3}, {6, 2}, {4, 2}, {4, 6}}},
        {"tolerance 0.1: reach 0.1", 0.1, {{5, 0.5}, {5, 5}, {6, 5}}, squareWith({}), {{5, 0.5}, {5, 5}, {6, 5}}},
        {"tolerance 0.1: snapping 0.01", 0.1, {{5, 0.009}, {5, 5}, {6, 5}}, squareWith({{5, 0.009}}),
         {{5, 0.009}, {5, 5}, {6, 5}}},
        {"tolerance 10: snapping 0.1", 10.0, {{5, 0.09}, {0, 10}}, squareWith({{5, 0.09}}), {{5, 0.09}, {0, 10}}},
        // An end segment crossing the outline: cut back to the crossing
        // nearest its inner vertex, which goes into the outline.
        {"overshooting both ends", 1.0, {{2, -0.5}, {2, 5}, {8, 5}, {8, -0.5}}, squareWith({{2, 0}, {8, 0}}),
         {{2, 0}, {2, 5}, {8, 5}, {8, 0}}},
        {"overshooting by less than the snapping distance", 1.0, {{3, -0.004}, {3, 5}, {6, 5}}, squareWith({{3, 0}}),
         {{3, 0}, {3, 5}, {6, 5}}},
        {"overshooting through a corner", 1.0, {{10.2, -0.2}, {5, 5}, {2, 5}}, squareWith({}),
         {{10, 0}, {5, 5}, {2, 5}}},
        // Beyond a convex corner: the corner becomes the new end (the end
        // segment runs outside the piece, so it crosses nothing).
        {"beyond a corner", 1.0, {{10.2, -0.2}, {10.5, 3}, {12, 3}}, squareWith({}),
         {{10, 0}, {10.2, -0.2}, {10.5, 3}, {12, 3}}},
        {"beyond a corner, out of reach", 1.0, {{10.8, -0.8}, {10.5, 3}, {12, 3}}, squareWith({}),
         {{10.8, -0.8}, {10.5, 3}, {12, 3}}},
        // A line of two vertices crossing near a corner gets no spike.
        {"two vertices across a corner", 1.0, {{10.2, -0.1}, {5, 5}}, squareWith({}), {{10.2, -0.1}, {5, 5}}},
        {"tolerance 10: reach 10", 10.0, {{5, 3}, {5, 5}, {6, 5}},
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, {{5, 0}, {5, 3}, {5, 5}, {6, 5}, {10, 5}}},
    };
    for (SnapCase const& c : cases)
        snapBothWays(c);
}

TEST(Snapping, OvershootingEndIsCutAtTheCrossingNearestItsInnerVertex)
{
    // A U-shaped piece: the end segment crosses the left arm's inner edge,
    // then the right arm's; it ends at the first crossing.
    PolylineMap const u = set({poly(0, {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}})});
    snapBothWays({"two crossings", 1.0, {{2, 8}, {2, 6}, {8, 6}},
                  {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 6}, {4, 10}, {0, 10}, {0, 0}},
                  {{2, 8}, {2, 6}, {4, 6}}},
                 u);
}

TEST(Snapping, EndOnAnOutlineVertexMakesACornerAndKeepsANotch)
{
    struct Case {
        int kind, after;
    } const cases[] = {{0, 1}, {2, 1}, {1, 1}, {3, 3}};
    for (Case const& c : cases) {
        for (bool back : {false, true}) {
            PolylineMap o = square();
            o[0].vertices.front().kind = c.kind;
            o[0].vertices.back().kind = c.kind;
            std::next(o[0].vertices.begin())->kind = c.kind;
            XY const s = {{0, 0}, {5, 5}, {9.998, 0.001}};  // on (0,0), beside (10,0)
            PolylineMap sewing = set({poly(5, back ? reversedXY(s) : s)});
            sewPointToBorderPoint(o, sewing, 1.0, false);
            EXPECT_EQ(xy(o[0]), squareWith({}));
            EXPECT_EQ(kinds(o[0].vertices), (std::vector<int>{c.after, c.after, 0, 0, c.after})) << c.kind;
        }
    }
}

TEST(Snapping, NearestSegmentTiesAndCornerMarks)
{
    PolylineMap o = set({poly(2, {{0, 0}, {10, 0}, {10, 10}})});
    double d1 = DBL_MAX, d2 = DBL_MAX;
    sewPTobordP r1, r2;
    // (9,1) lies 1 from both lines: p1 takes the later segment, p2 the earlier.
    linePoints(o, Point(9, 1), Point(9, 1), d1, d2, r1, r2);
    EXPECT_EQ(d1, 1.0);
    EXPECT_EQ(d2, 1.0);
    EXPECT_EQ(r1.segmentStart, 1);
    EXPECT_EQ(r1.segmentEnd, 2);
    EXPECT_EQ(r2.segmentStart, 0);
    EXPECT_EQ(r2.segmentEnd, 1);
    EXPECT_EQ(r1.polylineKey, 2);
    EXPECT_FALSE(r1.onVertex);

    // An end on a vertex: both segments around it are skipped, the vertex
    // becomes a corner; segments whose ends are not both nearer than the
    // segment is long never count.
    PolylineMap p = set({poly(0, {{0, 0}, {10, 0}, {10, 10}, {30, 5}, {-20, 5}})});
    double e1 = DBL_MAX, e2 = 7.0;
    sewPTobordP s1, s2;
    linePoints(p, Point(10, 0), Point(31, 5), e1, e2, s1, s2);
    EXPECT_TRUE(s1.onVertex);
    EXPECT_EQ(s1.segmentStart, 3);  // the long segment, 5 off its line
    EXPECT_EQ(s1.segmentEnd, 4);
    EXPECT_EQ(e1, 5.0);
    EXPECT_EQ(kinds(p[0].vertices), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_FALSE(s2.onVertex);
    EXPECT_EQ(s2.segmentEnd, -1);
    EXPECT_EQ(e2, 7.0);
}

TEST(Snapping, ExtensionsAllowedAloneButCrossingTogetherAreBothRefused)
{
    // A notch in the bottom edge; with tolerance 20 the reach is 20. (5,2)
    // drops onto the notch's upper edge and (5,3) onto the bottom edge, its
    // extension running through (5,2): each alone leaves the line whole,
    // both together do not.
    XY const notched = {{0, 0}, {10, 0}, {5, 1}, {10, 2}, {10, 10}, {0, 10}, {0, 0}};
    PolylineMap o = set({poly(0, notched)});
    PolylineMap s = set({poly(5, {{5, 2}, {5, 3}})});
    sewPointToBorderPoint(o, s, 20.0, false);
    EXPECT_EQ(xy(o[0]), notched);
    EXPECT_EQ(xy(s[5]), (XY{{5, 2}, {5, 3}}));
}

TEST(Snapping, EndAtTheSnappingDistanceIsExtendedLikeAnyOther)
{
    // (2,1.5) lies 0.83205029433784372 off the edge (2,3)-(0,0), which with
    // this tolerance is the snapping distance: it is extended, and its
    // extension crosses that of (1.75,4), which runs to the bottom edge:
    // neither is made. Just below the distance it is snapped, and the other
    // extension, which alone leaves the line whole, is made.
    XY const triangle = {{0, 0}, {10, 0}, {2, 3}, {0, 0}};
    PolylineMap o = set({poly(0, triangle)});
    PolylineMap s = set({poly(5, {{1.75, 4}, {2, 1.5}})});
    sewPointToBorderPoint(o, s, 83.205029433784375, false);
    EXPECT_EQ(xy(o[0]), triangle);
    EXPECT_EQ(xy(s[5]), (XY{{1.75, 4}, {2, 1.5}}));

    double const foot = 1.7499999701976776;
    PolylineMap o2 = set({poly(0, triangle)});
    PolylineMap s2 = set({poly(5, {{1.75, 4}, {2, 1.5}})});
    sewPointToBorderPoint(o2, s2, 84.0, false);
    EXPECT_EQ(xy(o2[0]), (XY{{0, 0}, {foot, 0}, {10, 0}, {2, 3}, {2, 1.5}, {0, 0}}));
    EXPECT_EQ(xy(s2[5]), (XY{{foot, 0}, {1.75, 4}, {2, 1.5}}));
}

TEST(Snapping, ClosingOneClosedSewingLine)
{
    for (bool closeOne : {false, true}) {
        PolylineMap o = square();
        PolylineMap s = set({poly(5, {{5, 0.005}, {5, 5}, {6, 5}, {5, 0.005}})});
        std::next(s[5].vertices.begin(), 2)->kind = 2;
        sewPointToBorderPoint(o, s, 1.0, closeOne);
        if (closeOne) {
            EXPECT_EQ(xy(o[0]), squareWith({{5, 0.005}}));
            EXPECT_EQ(xy(s[5]), (XY{{5, 0.005}, {5, 5}, {6, 5}}));
            EXPECT_EQ(s[5].vertices.back().kind, 0);
        } else {
            EXPECT_EQ(xy(o[0]), squareWith({}));
            EXPECT_EQ(s[5].vertices.size(), 4u);
        }
    }
}

TEST(Snapping, SeveralSewingLinesAreOnlySnapped)
{
    PolylineMap o = square();
    PolylineMap s = set({poly(1, {{3, 3}, {4, 4}, {3, 3}}), poly(2, {{2, 0.005}, {2, 5}, {4, 5}, {4, 0.5}}),
                         poly(3, {{10.004, 6}, {7, 6}, {7, 9.995}}), poly(4, {{9.997, 9.995}, {8, 8}})});
    sewPointToBorderPoint(o, s, 1.0, false);
    // The closed line is left alone, the end 0.5 off is not extended; the
    // end beside (10,10) takes its place; the end just beyond the right
    // edge is cut back to it.
    EXPECT_EQ(xy(o[0]), (XY{{0, 0}, {2, 0.005}, {10, 0}, {10, 6}, {10, 10}, {7, 9.995}, {0, 10}, {0, 0}}));
    EXPECT_EQ(xy(s[1]), (XY{{3, 3}, {4, 4}, {3, 3}}));
    EXPECT_EQ(xy(s[2]), (XY{{2, 0.005}, {2, 5}, {4, 5}, {4, 0.5}}));
    EXPECT_EQ(xy(s[3]), (XY{{10, 6}, {7, 6}, {7, 9.995}}));
    EXPECT_EQ(xy(s[4]), (XY{{10, 10}, {8, 8}}));
    EXPECT_EQ(o[0].vertices.begin()->kind, 0);
    EXPECT_EQ(std::next(o[0].vertices.begin(), 4)->kind, 1);
}

TEST(Snapping, OutlineAloneIsChainedAndClosed)
{
    PolylineMap o = set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 10}}), poly(2, {{10, 10}, {0, 10}}),
                         poly(3, {{0, 10}, {0, 0}})});
    PolylineMap s;
    sewPointToBorderPoint(o, s, 1.0, false);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o.begin()->first, 3);
    EXPECT_EQ(xy(o[3]), (XY{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    EXPECT_TRUE(s.empty());
}

TEST(Snapping, OutlineThatDoesNotChainLeavesBothSetsAlone)
{
    for (bool empty : {false, true}) {
        PolylineMap o = empty ? PolylineMap() : set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{20, 0}, {30, 0}})});
        PolylineMap const outlineBefore = o;
        PolylineMap s = set({poly(1, {{1, 0.001}, {5, 5}}), poly(2, {{5, 5}, {6, 6}})});
        PolylineMap const sewingBefore = s;
        try {
            sewPointToBorderPoint(o, s, 1.0, false);
            FAIL() << "no error";
        } catch (ZelSystem::AssertionError const& e) {
            if (empty) {
                EXPECT_STREQ(*boost::get_error_info<boost::throw_function>(e),
                             "void ZelSystem::DXF::sewPointToBorderPoint(ZelSystem::DXF::PolylineMap&, "
                             "ZelSystem::DXF::PolylineMap&, double, bool)");
                EXPECT_STREQ(*boost::get_error_info<boost::throw_file>(e), "src/Pieces/Snapping");
            }
        }
        EXPECT_EQ(view(o), view(outlineBefore));
        EXPECT_EQ(view(s), view(sewingBefore));
    }
}

struct GuardCase {
    char const* name;
    XY line;
    Point first, last;
    bool accepted;
};

TEST(Snapping, CrossingGuard)
{
    GuardCase const cases[] = {
        {"two vertices", {{0, 0}, {5, 0}}, Point(0, 0), Point(5, 0), true},
        {"open zigzag", {{0, 0}, {2, 2}, {4, 0}, {6, 2}}, Point(0, 0), Point(6, 2), true},
        {"crossing", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, Point(0, 0), Point(0, 4), false},
        {"new first point crossing", {{0, 0}, {4, 4}, {4, 0}}, Point(5, 2), Point(4, 0), false},
        {"touching a vertex", {{0, 0}, {4, 0}, {4, 4}, {2, 0}}, Point(0, 0), Point(2, 0), false},
        {"folding back over a segment", {{0, 0}, {4, 0}, {2, 0}}, Point(0, 0), Point(2, 0), false},
        {"revisiting a vertex", {{0, 0}, {4, 0}, {4, 4}, {6, 6}, {4, 4}}, Point(0, 0), Point(4, 4), false},
        {"collinear overlap", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 0}, {3, 0}}, Point(0, 0), Point(3, 0), false},
        // Past its first return to the start the line is not looked at.
        {"crossing after the return", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {3, -1}, {3, 5}}, Point(0, 0), Point(3, 5), true},
        {"closed square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, Point(0, 0), Point(0, 0), true},
        {"added last point crossing", {{0, 0}, {4, 0}, {4, 4}}, Point(0, 0), Point(2, -1), false},
    };
    for (GuardCase const& c : cases)
        EXPECT_EQ(isPolygone(set({poly(1, c.line)}), c.first, c.last), c.accepted) << c.name;
    EXPECT_TRUE(isPolygone(PolylineMap(), Point(0, 0), Point(1, 1)));
}
