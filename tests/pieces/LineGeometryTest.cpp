// The plane tests and distances of piece construction, and the record
// contracts they rest on.
#include "Pieces/LineGeometry.h"
#include "AssertionError.h"
#include "PieceTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZelSystem::DXF;

namespace {

// Pins down the numeric behaviour of line predicates, intersections, feet and distances with
// inputs small enough to work by hand. Some tests run a table of points through one function and
// print the coordinates of a failing row. NaN inputs recur because ordered comparisons with NaN
// are false, so the result shows which way a condition falls when nothing can be compared.
double const kNaN = std::numeric_limits<double>::quiet_NaN();

Point P(double x, double y)
{
    return Point(x, y);
}

} // namespace

TEST(Records, LineStartsWithoutIndexAndZeroEnds)
{
    Line l;
    EXPECT_EQ(l.index, -1);
    EXPECT_EQ(l.layer, 0);
    EXPECT_EQ(l.rule, 0);
    EXPECT_FALSE(l.flag);
    for (Point const* p : {&l.start, &l.end}) {
        EXPECT_EQ(p->kind, 0);
        EXPECT_EQ(p->x, 0.0);
        EXPECT_EQ(p->y, 0.0);
        EXPECT_TRUE(p->grading.empty());
    }
}

struct Four {
    Point a, b, c, d;
    bool expected;
};

TEST(LineGeometry, ParallelCollinearAndBoxes)
{
    // The cross product of B-A and D-C decides. With B-A = (1, 0) it is just the rise of CD, so
    // 2e-12 is refused and 5e-13 accepted, which brackets the tolerance.
    Four const parallel[] = {
        {P(0, 0), P(1, 0), P(3, 3), P(3, 3), true},                  // a point segment
        {P(0, 0), P(1, 0), P(0, 1), P(1, 1.000000000002), false},    // cross product 2e-12
        {P(0, 0), P(1, 0), P(0, 1), P(1, 1.0000000000005), true},
        {P(0, 0), P(2, 2), P(5, 0), P(6, 1), true},
        {P(0, 0), P(kNaN, 0), P(0, 1), P(1, 1), false},
    };
    for (Four const& c : parallel)
        EXPECT_EQ(Para_Ligne(c.a, c.b, c.c, c.d), c.expected) << c.d.y;

    EXPECT_TRUE(Colineaire(P(1, 1), P(1, 1), P(5, 7)));
    EXPECT_TRUE(Colineaire(P(0, 0), P(1, 1), P(3, 3)));
    EXPECT_FALSE(Colineaire(P(0, 0), P(1, 1), P(3, 3.001)));

    // Boxes count as apart only when a strict comparison says so. NaN in x can't separate them, so
    // the last row is possible while the row before it is still refused by y.
    Four const boxes[] = {
        {P(0, 0), P(1, 1), P(1, 0), P(2, 1), true},    // C.x equals B.x: no strict separation
        {P(0, 0), P(1, 1), P(1.5, 0), P(2, 1), false},
        {P(0, 0), P(1, 1), P(-2, 0), P(-1, 1), false},
        {P(0, 0), P(1, 1), P(0, 2), P(1, 3), false},
        {P(0, 0), P(1, 1), P(0, -3), P(1, -2), false},
        {P(0, 0), P(1, 1), P(kNaN, 5), P(kNaN, 6), false},  // y still separates
        {P(0, 0), P(1, 1), P(kNaN, 0.5), P(kNaN, 0.5), true},
    };
    for (Four const& c : boxes)
        EXPECT_EQ(Inter_Possible(c.a, c.b, c.c, c.d), c.expected) << c.c.x << "," << c.c.y;
}

TEST(LineGeometry, MeetingPointWritesOnlyXAndY)
{
    // The target starts with values of its own, so a call that replaced the whole point instead of
    // two coordinates would show up in kind, z or layer.
    Point r(7, 7);
    r.kind = 3;
    r.z = 4;
    r.layer = 8;
    Inter_Ligne(P(0, 0), P(1, 0), P(0.5, 1), P(0.5, -1), r);
    EXPECT_EQ(r.x, 0.5);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.z, 4.0);
    EXPECT_EQ(r.layer, 8);
    // Beyond both segments: the lines still meet.
    Inter_Ligne(P(0, 0), P(1, 1), P(5, 0), P(6, -1), r);
    // The lines are y = x and x + y = 5, which meet at (2.5, 2.5).
    EXPECT_DOUBLE_EQ(r.x, 2.5);
    EXPECT_DOUBLE_EQ(r.y, 2.5);
}

TEST(LineGeometry, SameLineEitherDirection)
{
    EXPECT_TRUE(isSameLine(P(0, 0), P(1, 0), P(1, 0), P(0, 0)));
    EXPECT_TRUE(isSameLine(P(0, 0), P(1, 0), P(1e-13, 0), P(1, 0)));
    EXPECT_FALSE(isSameLine(P(0, 0), P(1, 0), P(0, 0), P(2, 0)));
    EXPECT_FALSE(isSameLine(P(0, 0), P(1, 0), P(0, 0), P(0, 1)));
    // Identical NaN coordinates still don't match, because the closeness test fails on them.
    EXPECT_FALSE(isSameLine(P(kNaN, 0), P(1, 0), P(kNaN, 0), P(1, 0)));
}

TEST(LineGeometry, FootIsComputedWithASinglePrecisionParameter)
{
    Point a(0, 0);
    // A carries a kind and offsets to show that the foot is a fresh point and inherits neither.
    a.kind = 3;
    a.grading.resize(2);
    Point f = droopPointInLine(a, P(3, 0), P(1, 5));
    EXPECT_EQ(f.x, 1.0000000298023224);  // t = 1/3 in single precision
    EXPECT_EQ(f.y, 0.0);
    EXPECT_EQ(f.kind, 0);
    EXPECT_TRUE(f.grading.empty());
    // Here t = 8/10, whose nearest float is 0.800000011920929; times 10 this gives the expected x.
    EXPECT_EQ(droopPointInLine(P(0, 0), P(10, 0), P(8, 0.5)).x, 8.00000011920929);
    EXPECT_NEAR(droopPointInLine(P(0, 0), P(3, 0), P(4, 1)).x, 4.0, 1e-6);  // beyond B
    // With A equal to B the parameter is 0/0, so the foot is NaN rather than A.
    Point same = droopPointInLine(P(2, 2), P(2, 2), P(4, 1));
    EXPECT_TRUE(std::isnan(same.x));
}

TEST(LineGeometry, StrictlyBetweenWithAnAbsoluteSlack)
{
    struct Case {
        Point p;
        bool inside;
    } const cases[] = {
        {P(1, 0), true},
        {P(0, 0), false},      // an end
        {P(2, 0), false},
        {P(3, 0), false},      // on the line, beyond B
        {P(1, 0.001), false},
        {P(1, 1e-7), true},    // the detour is below 1e-12
        {P(kNaN, 0), false},
    };
    // The detour is AP + PB - AB. At a height of 1e-7 it is about 1e-14 and passes; at 0.001 it is
    // about 1e-6 and fails.
    for (Case const& c : cases)
        EXPECT_EQ(Exclusivement_Entre(P(0, 0), c.p, P(2, 0)), c.inside) << c.p.x << "," << c.p.y;
}

TEST(LineGeometry, Distances)
{
    Point p(0, 5), a(-1, 0), b(1, 0);
    EXPECT_EQ(distancePoint2Line(&p, &a, &b), 5.0);
    EXPECT_EQ(distancePoint2Line(&p, &b, &a), 5.0);
    Point far(40, 5);
    EXPECT_EQ(distancePoint2Line(&far, &a, &b), 5.0);  // to the infinite line
    // A line of zero length has no direction: the result is NaN, while a null pointer throws.
    EXPECT_TRUE(std::isnan(distancePoint2Line(&p, &a, &a)));
    Point q(3, 4), o(0, 0);
    EXPECT_EQ(distancePoint2Point(&q, &o), 5.0);
    EXPECT_EQ(squareDistancePoint(q, o), 25.0);
    EXPECT_THROW(distancePoint2Point(nullptr, &o), ZelSystem::AssertionError);
    EXPECT_THROW(distancePoint2Line(&p, nullptr, &b), ZelSystem::AssertionError);
}
