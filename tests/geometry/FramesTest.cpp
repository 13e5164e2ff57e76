/*
 * Checks coordinate frames and triangle measures on figures small enough to work out by hand. A
 * CoordAffine is built from a segment or from three points; Relative takes a point into the frame
 * and Universelle brings it back. Position_Relative carries a point from the frame of one segment
 * to that of another. Many comparisons are exact, so even a harmless reordering of the arithmetic
 * can make a test fail.
 */
#include "Source/Geometries2D.h"
#include "GeometryTestUtil.h"

#include <gtest/gtest.h>

using namespace ZelSystem::DXF;
using GeomTest::fullPoint;
using GeomTest::isFresh;
using GeomTest::isWholeCopy;

TEST(CoordAffine, UnitFrameOfASegment)
{
    Point o = fullPoint(1, 1);
    CoordAffine f(Segment(o, Point(4, 5)), true);
    EXPECT_TRUE(isWholeCopy(f.Origine, o));
    // The segment is (3,4) with length 5. Multiplying 3 by 0.2 gives this value, while dividing 3
    // by 5 gives 0.6.
    EXPECT_EQ(f.Axe_U.x, 0.6000000000000001);
    EXPECT_EQ(f.Axe_U.y, 0.8);
    EXPECT_EQ(f.Axe_V.x, -0.8);
    EXPECT_EQ(f.Axe_V.y, 0.6000000000000001);
    EXPECT_EQ(f.Vecteur_Dual.x, 0.0);
    EXPECT_EQ(f.Vecteur_Dual.y, 0.0);
    EXPECT_TRUE(f.b_est_orthogonal);

    Point r = f.Relative(Point(4, 5));
    EXPECT_EQ(r.x, 5.0);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_TRUE(isFresh(r));
    // Five units along the first axis from the origin: (1,1) + 5 * (0.6, 0.8) = (4,5).
    Point w = f.Universelle(Point(5, 0));
    EXPECT_EQ(w.x, 4.0);
    EXPECT_EQ(w.y, 5.0);
    EXPECT_TRUE(isFresh(w));

    Point back = f.Universelle(f.Relative(Point(-2, 7)));
    EXPECT_NEAR(back.x, -2.0, 1e-5);
    EXPECT_NEAR(back.y, 7.0, 1e-5);
}

// Without unit axes, coordinates count in segment lengths: the segment's end is (1,0), and (-3,4),
// offset by (-4,3) from the origin, is (0,1).
TEST(CoordAffine, FrameAsLongAsTheSegment)
{
    CoordAffine f(Segment(Point(1, 1), Point(4, 5)), false);
    EXPECT_EQ(f.Axe_U.x, 3.0);
    EXPECT_EQ(f.Axe_U.y, 4.0);
    EXPECT_EQ(f.Axe_V.x, -4.0);
    EXPECT_EQ(f.Axe_V.y, 3.0);
    Point r = f.Relative(Point(4, 5));
    EXPECT_EQ(r.x, 1.0);
    EXPECT_EQ(r.y, 0.0);
    r = f.Relative(Point(-3, 4));
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 1.0);
}

TEST(CoordAffine, ZeroSegmentRaisesAndATinyOneWorks)
{
    EXPECT_THROW(CoordAffine(Segment(Point(2, 3), Point(2, 3)), true), ZelSystem::AssertionError);
    EXPECT_THROW(Position_Relative(Point(1, 1), Segment(Point(0, 0), Point(1, 0)),
                                   Segment(Point(5, 5), Point(5, 5)), false),
                 ZelSystem::AssertionError);

    // Only a segment without length is refused; one of 1e-9 still gives full unit axes.
    CoordAffine tiny(Segment(Point(0, 0), Point(1e-9, 0)), true);
    EXPECT_DOUBLE_EQ(tiny.Axe_U.x, 1.0);
    Point w = tiny.Universelle(Point(3, 2));
    EXPECT_DOUBLE_EQ(w.x, 3.0);
    EXPECT_DOUBLE_EQ(w.y, 2.0);
    Point r = tiny.Relative(Point(0.5, -0.25));
    EXPECT_DOUBLE_EQ(r.x, 0.5);
    EXPECT_DOUBLE_EQ(r.y, -0.25);
}

TEST(CoordAffine, FrameOfThreePoints)
{
    struct Case {
        Point U, V;
        double ux, uy, vx, vy, dx, dy;
        bool orthogonal;
    } const cases[] = {
        {Point(0, 0), Point(0, 2), 2, 0, 0, 2, 0.5, 0, true},   // zero first axis
        {Point(1, 0), Point(2, 0), 1, 0, 0, -1, 1, 0, true},    // parallel axes
        {Point(1, 0), Point(1, 1), 1, 0, 1, 1, 1, -1, false},
    };
    for (Case const& c : cases) {
        CoordAffine f(Point(0, 0), c.U, c.V);
        EXPECT_EQ(f.Axe_U.x, c.ux);
        EXPECT_EQ(f.Axe_U.y, c.uy);
        EXPECT_EQ(f.Axe_V.x, c.vx);
        EXPECT_EQ(f.Axe_V.y, c.vy);
        EXPECT_EQ(f.Vecteur_Dual.x, c.dx);
        EXPECT_EQ(f.Vecteur_Dual.y, c.dy);
        EXPECT_EQ(f.b_est_orthogonal, c.orthogonal);
    }
    CoordAffine skew(Point(0, 0), Point(1, 0), Point(1, 1));
    // (3,2) is 1 * (1,0) + 2 * (1,1). The dual (1,-1) yields the first coordinate as 3 - 2 = 1.
    Point r = skew.Relative(Point(3, 2));
    EXPECT_EQ(r.x, 1.0);
    EXPECT_EQ(r.y, 2.000000238418579);  // single precision along the second axis
    // Two zero axes divide by zero but come back.
    CoordAffine none(Point(0, 0), Point(0, 0), Point(0, 0));
    (void)none.Relative(Point(1, 1));
}

// The point lies 1 along and 1 to the left of s1. Rigidly that gives (9,11) from s2; with scaling,
// s2 is twice as long, so both offsets double to (8,12).
TEST(Position_Relative, RigidAndScaled)
{
    Segment s1(Point(0, 0), Point(2, 0));
    Segment s2(Point(10, 10), Point(10, 14));
    Point p = Position_Relative(Point(1, 1), s1, s2, false);
    EXPECT_EQ(p.x, 9.0);
    EXPECT_EQ(p.y, 11.0);
    p = Position_Relative(Point(1, 1), s1, s2, true);
    EXPECT_EQ(p.x, 8.0);
    EXPECT_EQ(p.y, 12.0);
}

TEST(Triangle, RadiiCentreAndWeights)
{
    // A right triangle with sides 3, 4 and 5: the outer radius is half the longest side, and the
    // inner one is area 6 over half-perimeter 6.
    Triangle t(Point(0, 0), Point(4, 0), Point(0, 3));
    EXPECT_EQ(t.Rayon_Circonscrit(), 2.5);
    EXPECT_EQ(t.Rayon_Inscrit(), 1.0);

    Point c = Triangle(Point(0, 0), Point(3, 0), Point(0, 3)).Center();
    EXPECT_EQ(c.x, 0.9999999999999001);
    EXPECT_EQ(c.y, 0.9999999999999001);

    Triangle w(fullPoint(1, 2), Point(3, 5), Point(-1, 7));
    Point p = w.Calc_Point2D({1, 0, 0});
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_TRUE(isFresh(p));
    // The weights are not divided by their sum, so 1, 1, 1 adds the corners: 1 + 3 - 1 = 3 and 2 +
    // 5 + 7 = 14.
    p = w.Calc_Point2D({1, 1, 1});
    EXPECT_EQ(p.x, 3.0);
    EXPECT_EQ(p.y, 14.0);

    // A corner of the triangle does not count as contained, and a false answer leaves the caller's
    // weights as they were.
    Triplet_Reel kept{0.2, 0.3, 0.5};
    EXPECT_FALSE(w.Contient_Point(Point(1, 2), kept));
    EXPECT_EQ(kept.w1, 0.2);
    EXPECT_EQ(kept.w3, 0.5);
    Triplet_Reel zero = w.Coords_Bary(Point(1, 2));
    EXPECT_EQ(zero.w1 + zero.w2 + zero.w3, 0.0);
    EXPECT_FALSE(w.Contient_Coords_Bary_Point({1, 0, 0}));
}
