// Offsets of vertices along polylines, their blends and the closing pass;
// per-size positions of curve points; new rules for vertices between rule
// points.
#include "Grading/PointGrading.h"

#include "AssertionError.h"
#include "GradingTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using GradingTest::logTexts;
using GradingTest::parseText;

namespace {

// Two sizes S, L. Rule 1 moves along x, rule 2 along y, rule 3 not at all.
char const* const twoSizes =
    "SIZE LIST: S L\nSAMPLE SIZE: S\n"
    "RULE: DELTA 1 1 0 2 0\nRULE: DELTA 2 0 4 0 8\nRULE: DELTA 3 0 0 0 0\n"
    "RULE: DELTA -1 1 0 2 0\nRULE: DELTA 4 1 1 2 2\nRULE: DELTA 5 0 1 0 2\n";

// By default a vertex has no rule and is of kind 1; the closing pass tests use kind 2 for a curve
// point.
Point vertex(double x, double y, int rule = 0, int kind = 1)
{
    Point p(x, y);
    p.rule = rule;
    p.kind = kind;
    return p;
}

Polyline polyline(std::initializer_list<Point> vertices)
{
    Polyline p;
    p.vertices = vertices;
    return p;
}

// Walks the list from its start without a bounds check, so i has to be below the number of
// vertices. The reference is into p and lives no longer than p does.
Point const& at(Polyline const& p, std::size_t i) { return *std::next(p.vertices.begin(), long(i)); }

void expectOffsets(Point const& p, std::vector<Point2D> const& expected, double tolerance = 1e-6)
{
    // Stops before the loop could index past the shorter list. The ASSERT leaves only this helper,
    // so the calling test goes on. An empty expected list means that the vertex has no offsets at
    // all, which differs from offsets of zero.
    ASSERT_EQ(p.grading.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(p.grading[i].x, expected[i].x, tolerance) << "size " << i;
        EXPECT_NEAR(p.grading[i].y, expected[i].y, tolerance) << "size " << i;
    }
}

class PointGrading : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a half-read
    // table. Each test gets its own fixture and may change its table freely.
    void SetUp() override { ASSERT_TRUE(parseText(table, twoSizes)); }
    RuleTable table;
};

TEST_F(PointGrading, TableWithoutRulesGradesNothing)
{
    // This table has read nothing, so the rule numbers and the flag set below have nothing to
    // refer to and are expected to be cleared.
    RuleTable empty;
    Point flagged = vertex(0, 0, 1);
    flagged.flag = true;
    std::vector<Polyline> lines{polyline({flagged, vertex(5, 0), vertex(10, 0, 2, 2)})};
    setPointGrand(empty, lines);
    for (Point const& p : lines[0].vertices) {
        EXPECT_EQ(p.rule, 0);
        EXPECT_FALSE(p.flag);
        EXPECT_TRUE(p.grading.empty());
    }
}

TEST_F(PointGrading, BlendsBetweenGradedNeighbours)
{
    struct BlendCase {
        char const* what;
        Point a, middle, b;
        std::vector<Point2D> expected;  // of the middle vertex; empty: no offsets
    };
    // At a quarter of the chord the weights are 0.75 and 0.25: size S gets 0.75 * (1, 0) + 0.25 *
    // (0, 4) = (0.75, 1), and L twice that. The vertex beside the chord is weighted by its foot at
    // (5, 0). Without any movement, or without a chord between the neighbours, no offsets are
    // stored.
    BlendCase const cases[] = {
        {"on the chord at a quarter", vertex(0, 0, 1), vertex(2.5, 0), vertex(10, 0, 2), {{0.75, 1}, {1.5, 2}}},
        {"beside the chord", vertex(0, 0, 1), vertex(5, 5), vertex(10, 0, 1), {{1, 0}, {2, 0}}},
        {"both neighbours unmoved", vertex(0, 0, 3), vertex(5, 0), vertex(10, 0, 3), {}},
        {"neighbours at one place", vertex(0, 0, 1), vertex(3, 3), vertex(0, 0, 2), {}},
    };
    for (BlendCase const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Polyline> lines{polyline({c.a, c.middle, c.b})};
        setPointGrand(table, lines);
        expectOffsets(at(lines[0], 1), c.expected);
        // A graded vertex has one offset per size even under rule 3, whose offsets are all zero.
        EXPECT_EQ(at(lines[0], 0).grading.size(), 2u);
    }
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST_F(PointGrading, AdjacentGradedVerticesInterpolateNothing)
{
    std::vector<Polyline> lines{polyline({vertex(0, 0, 1), vertex(10, 0, 2), vertex(20, 0)})};
    setPointGrand(table, lines);
    expectOffsets(at(lines[0], 0), {{1, 0}, {2, 0}});
    expectOffsets(at(lines[0], 1), {{0, 4}, {0, 8}});
    // No graded vertex follows this one, and the polyline ends in kind 1, so nothing closes the
    // run.
    EXPECT_TRUE(at(lines[0], 2).grading.empty());
}

TEST_F(PointGrading, RunStopsAtAVertexOnTheClosingGradedVertex)
{
    std::vector<Polyline> lines{polyline({vertex(0, 0, 1), vertex(10, 0), vertex(5, 0), vertex(10, 0, 2)})};
    setPointGrand(table, lines);
    // The vertex at (10, 0) coincides with the graded vertex that ends the run. That stops the
    // blending there, so (5, 0) behind it stays without offsets too, although it is halfway along
    // the chord.
    EXPECT_TRUE(at(lines[0], 1).grading.empty());
    EXPECT_TRUE(at(lines[0], 2).grading.empty());
}

TEST_F(PointGrading, ClosingPassOnlyForAPolylineEndingInACurvePoint)
{
    for (int lastKind : {1, 2}) {
        SCOPED_TRACE(lastKind);
        // (2.5, 0) comes before the first graded vertex and lies on the
        // chord from the last graded vertex (10, 0) back to it.
        std::vector<Polyline> lines{polyline(
            {vertex(2.5, 0), vertex(0, 0, 1), vertex(5, 0), vertex(10, 0, 2), vertex(10, 10, 0, lastKind)})};
        setPointGrand(table, lines);
        Point const& before = at(lines[0], 0);
        Point const& after = at(lines[0], 4);
        if (lastKind == 2) {
            // Seen from the last graded vertex (10, 0), this vertex is at 0.75 of the chord to (0,
            // 0): 0.25 * (0, 4) + 0.75 * (1, 0) = (0.75, 1).
            expectOffsets(before, {{0.75, 1}, {1.5, 2}});
            EXPECT_EQ(after.grading.size(), 2u);
        } else {
            EXPECT_TRUE(before.grading.empty());
            EXPECT_TRUE(after.grading.empty());
        }
    }
}

TEST_F(PointGrading, ClosingPassLeavesNegativeRuleVerticesAlone)
{
    std::vector<Polyline> lines{polyline({vertex(0, 0, -1), vertex(5, 0), vertex(10, 0, 5), vertex(10, 5),
                                          vertex(5, 10, 4), vertex(0, 5, 0, 2)})};
    setPointGrand(table, lines);
    // These are still the offsets of rule -1 itself, (1, 0) and (2, 0), after the closing pass has
    // gone round the polyline's end.
    expectOffsets(at(lines[0], 0), {{1, 0}, {2, 0}});
    // Halfway between rule -1 and rule 5: the mean of (1, 0) and (0, 1), then of (2, 0) and (0,
    // 2).
    expectOffsets(at(lines[0], 1), {{0.5, 0.5}, {1, 1}});
    EXPECT_EQ(at(lines[0], 3).grading.size(), 2u);
    EXPECT_EQ(at(lines[0], 5).grading.size(), 2u);
}

TEST_F(PointGrading, SinglePolylineWithOneGradedVertexClosesNothing)
{
    // The polyline ends in a curve point, but with a single graded vertex there is no second one
    // to blend with, so both ungraded vertices stay empty.
    std::vector<Polyline> lines{polyline({vertex(0, 0), vertex(0, 0, 1), vertex(5, 0, 0, 2)})};
    setPointGrand(table, lines);
    EXPECT_TRUE(at(lines[0], 0).grading.empty());
    EXPECT_TRUE(at(lines[0], 2).grading.empty());
}

TEST_F(PointGrading, NonFiniteVertexDoesNotRunTheWalkPastItself)
{
    // NaN is unequal even to itself, and the difference of two infinities is NaN, so the end of a
    // run cannot be recognised by comparing positions here. The graded vertex still gets its own
    // offsets and the one behind it none.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        std::vector<Polyline> lines{polyline({vertex(0, 0, 1), vertex(1, 0), vertex(bad, 0, 2), vertex(3, 0)})};
        setPointGrand(table, lines);
        expectOffsets(at(lines[0], 2), {{0, 4}, {0, 8}});
        EXPECT_TRUE(at(lines[0], 3).grading.empty());
    }
}

// A separate suite name is needed here, since GoogleTest does not allow TEST and TEST_F under the
// same one.
TEST(PointGradingOffsets, ProjectionRatioUsesASinglePrecisionLength)
{
    Point v(3, 4);
    // The ratio is the dot product over the squared length of the first vector: (3 * 6 + 4 * 8) /
    // 25 = 2. A first vector as short as 1e-6 gives 0 instead of a huge ratio.
    EXPECT_DOUBLE_EQ(getOneOffset(v, Point(6, 8)), 2.0);
    EXPECT_EQ(getOneOffset(Point(1e-6, 0), Point(1, 0)), 0.0);
    // |(0.1, 0.2)|^2 in single precision differs from the double value.
    Point w(0.1, 0.2);
    float const length = float(std::sqrt(0.1 * 0.1 + 0.2 * 0.2));
    // The length is rounded to float before it is squared, and only then widened, so the exact
    // comparison fails if the rounding is moved or dropped.
    EXPECT_EQ(getOneOffset(w, Point(1, 0)), 0.1 / double(length * length));
}

TEST(PointGradingOffsets, ShortFirstEndRaisesTheRangeError)
{
    Point a = vertex(0, 0);
    // One offset against two at the other end: the lists have to cover the same sizes, and the
    // missing second entry raises the error instead of being read.
    a.grading = {{1, 0}};
    Point b = vertex(10, 0);
    b.grading = {{1, 0}, {2, 0}};
    Point c = vertex(5, 0);
    EXPECT_THROW(Calcule_Gradation_Intermediaire(a, b, c), std::out_of_range);
}

TEST_F(PointGrading, CurvePointsGetOnePositionPerSizeFromTheirOwnOffsets)
{
    RuleTable three;
    ASSERT_TRUE(parseText(three, "SIZE LIST: S M L\nSAMPLE SIZE: M\n"));
    Point p0 = vertex(0, 0);
    Point p1 = vertex(1, 0);
    p1.grading = {{-1, 0}, {0, 0}, {1, 2}};
    Point p2 = vertex(2, 0);
    Point p3 = vertex(3, 0);
    // Only the first size has an offset, so the point moves to (3, 5) for S and stays at (3, 0)
    // for M and L.
    p3.grading = {{0, 5}};
    std::vector<Point*> const points{&p0, &p1, &p2, &p3};

    std::map<int, std::vector<Point*>> copies;
    // The copies are keyed by the point's index in the run, with one per size. They are new
    // objects owned by the caller, to be released with deletePointCopies(), which also empties the
    // map.
    EXPECT_TRUE(setPoint(three, points, copies));
    ASSERT_EQ(copies.size(), 4u);
    std::vector<std::vector<Point2D>> const expected = {
        {{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {1, 0}, {2, 2}}, {{2, 0}, {2, 0}, {2, 0}}, {{3, 5}, {3, 0}, {3, 0}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(copies[i].size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            Point const* copy = copies[i][k];
            for (Point* input : points)
                EXPECT_NE(copy, input);
            EXPECT_EQ(copy->x, expected[std::size_t(i)][k].x);
            EXPECT_EQ(copy->y, expected[std::size_t(i)][k].y);
            EXPECT_TRUE(copy->grading.empty());
        }
    }
    deletePointCopies(copies);
    EXPECT_TRUE(copies.empty());

    // No offsets on the first two points: the run cannot be graded.
    EXPECT_FALSE(setPoint(three, {&p0, &p2, &p1}, copies));
    // A false answer still leaves copies in the map, so they have to be released in this case as
    // well.
    EXPECT_EQ(copies.size(), 3u);
    deletePointCopies(copies);

    EXPECT_THROW(setPoint(three, {&p0, nullptr}, copies), AssertionError);
    deletePointCopies(copies);
}

TEST_F(PointGrading, DeleteNoPointInRuleKeepsKnownRules)
{
    PointList none;
    EXPECT_FALSE(deleteNoPointInRule(table, none));
    // Rule 7 is not in the table, so its point is removed while the points around it keep their
    // order.
    PointList points{vertex(0, 0, 1), vertex(1, 0, 7), vertex(2, 0, 2)};
    EXPECT_TRUE(deleteNoPointInRule(table, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.front().rule, 1);
    EXPECT_EQ(points.back().rule, 2);
}

TEST_F(PointGrading, AddPointInRuleStoresBlendedRulesForVerticesBetween)
{
    PointList rulePoints{vertex(0, 0, 1), vertex(10, 0, 2)};
    // Only (2.5, 0) lies between the two rule points without being one itself; (12, 0) is past the
    // last and gets no rule.
    std::vector<Polyline> const lines{polyline({vertex(0, 0), vertex(2.5, 0), vertex(10, 0), vertex(12, 0)})};
    AddPointInRule(table, rulePoints, lines);

    EXPECT_EQ(at(lines[0], 1).rule, 0);  // the caller's polylines stay
    ASSERT_EQ(rulePoints.size(), 3u);
    Point const& added = rulePoints.back();
    EXPECT_EQ(added.x, 2.5);
    // The table's highest rule number is 5, so the new rule is 6. Its offsets are the blend at a
    // quarter of the chord.
    ASSERT_EQ(added.rule, 6);
    QList<SizeNumber> const sizes = table.gradingNest().sizeNumberList();
    Point2D const s = table.offset(6, sizes[0]);
    Point2D const l = table.offset(6, sizes[1]);
    EXPECT_NEAR(s.x, 0.75, 1e-6);
    EXPECT_NEAR(s.y, 1.0, 1e-6);
    EXPECT_NEAR(l.x, 1.5, 1e-6);
    EXPECT_NEAR(l.y, 2.0, 1e-6);
}

TEST(PointGradingRules, AddPointInRuleTakesNoRuleWhenNumbersRunOut)
{
    RuleTable table;
    // 32767 is already taken and no higher number is given out. Number 2 is free but is not used
    // instead, so neither the table nor the point list grows, and one line is logged.
    ASSERT_TRUE(parseText(table, "SIZE LIST: S L\nRULE: DELTA 1 1 0 2 0\nRULE: DELTA 32767 0 4 0 8\n"));
    PointList rulePoints{vertex(0, 0, 1), vertex(10, 0, 32767)};
    AddPointInRule(table, rulePoints, {polyline({vertex(0, 0), vertex(2.5, 0), vertex(10, 0)})});
    EXPECT_EQ(rulePoints.size(), 2u);
    EXPECT_EQ(table.parser().rules.size(), 2u);
    EXPECT_EQ(logTexts().size(), 1);
}

} // namespace
