/*
 * Checks the distance functions in layers: point to segment, point to polyline, point to sampled
 * curve, and finally a fold of the sample distances over a whole curve. The curve used throughout
 * is straight, with samples at x = 0, 2, ..., 18 on y = 0, so the expected distances can be worked
 * out by hand. The fold receives its combining function as an argument, and the last test pins
 * down the argument order that this function relies on.
 */
#include "CurveTestUtil.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

using namespace ZelSystem::DXF;
using CurveTest::makeCurve;
using CurveTest::PointRun;

TEST(Distance_Vecteur_Segment, FootOnOrBeyond)
{
    Point a(0, 0), b(10, 0);
    Point atEnd(10, 3), beyond(13, 4), inside(4, -2);
    // Past an end the distance goes to that end: (13, 4) is 3 across and 4 up from (10, 0), hence
    // 5. A segment of zero length acts as a single point.
    EXPECT_EQ(Distance_Vecteur_Segment(&atEnd, &a, &b), 3.0);
    EXPECT_EQ(Distance_Vecteur_Segment(&beyond, &a, &b), 5.0);
    EXPECT_EQ(Distance_Vecteur_Segment(&inside, &a, &b), 2.0);
    Point p(3, 4), same(0, 0);
    EXPECT_EQ(Distance_Vecteur_Segment(&p, &same, &a), 5.0);

    // This variant takes the segment first and the point last, the reverse of the calls above.
    EXPECT_EQ(Dist_Point_Segment_Grade(a, b, beyond), 5.0);
    EXPECT_EQ(Dist_Point_Segment_Grade(same, a, p), 5.0);
}

TEST(Trouver_Segment_Le_Plus_Proche, NearestSampleSegment)
{
    auto curve = makeCurve(Point(0, 0), Point(9, 0), Point(18, 0));  // samples at x = 0, 2, ..., 18
    Point start(-1, -1), end(-1, -1);
    // Equally near segments 2 and 3 (their shared sample 3 at x = 6): the later one.
    EXPECT_EQ(Trouver_Segment_Le_Plus_Proche(curve.get(), Point(6, 5), &start, &end), 3);
    EXPECT_NEAR(start.x, 6.0, 1e-12);
    EXPECT_NEAR(end.x, 8.0, 1e-12);
    EXPECT_TRUE(GeomTest::isFresh(start));
    EXPECT_EQ(Trouver_Segment_Le_Plus_Proche(curve.get(), Point(8, 0), &start, &end), 4);
    EXPECT_EQ(Trouver_Segment_Le_Plus_Proche(curve.get(), Point(1, 1), &start, &end), 0);
    EXPECT_EQ(Trouver_Segment_Le_Plus_Proche(curve.get(), Point(30, 1), &start, &end), 8);
    EXPECT_NEAR(end.x, 18.0, 1e-12);
}

TEST(Distance_Vecteur_A_Liste_Segments_Implicites, Polyline)
{
    Point p(5, 3);
    PointRun none({});
    PointRun one({Point(0, 0)});
    PointRun two({Point(0, 0), Point(10, 0)});
    PointRun three({Point(0, 0), Point(10, 0), Point(10, 10)});
    // Fewer than two points form no segment, so the minimum keeps its starting value DBL_MAX.
    EXPECT_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(&p, none.ptrs()), DBL_MAX);
    EXPECT_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(&p, one.ptrs()), DBL_MAX);
    EXPECT_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(&p, two.ptrs()), 3.0);
    Point q(9, 5);
    // The smallest distance wins: 5 to the first segment, 1 to the second.
    EXPECT_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(&q, three.ptrs()), 1.0);
}

TEST(Distance_Vecteur_A_Courbe2, SamplePolyline)
{
    auto curve = makeCurve(Point(0, 0), Point(9, 0), Point(18, 0));
    Point above(7, 2), onIt(3, 0), beyond(21, 4);
    EXPECT_NEAR(Distance_Vecteur_A_Courbe2(&above, curve.get()), 2.0, 1e-12);
    EXPECT_EQ(Distance_Vecteur_A_Courbe2(&onIt, curve.get()), 0.0);
    EXPECT_NEAR(Distance_Vecteur_A_Courbe2(&beyond, curve.get()), 5.0, 1e-12);
}

TEST(Calcule_Distance_Courbe_A_Liste, FoldOverSamples1To9)
{
    // Samples at x = 0, 2, ..., 18 on y = 0; the points' polyline at y = 1 up to x = 18.
    auto curve = makeCurve(Point(0, 0), Point(9, 0), Point(18, 0));
    PointRun line({Point(0, 1), Point(18, 1)});
    // Nine samples at distance 1 give a sum of 9. A limit of 0 or below does not stop the fold;
    // with 2.5 it runs 1, 2, 3 and ends at 3.
    EXPECT_NEAR(Calcule_Distance_Courbe_A_Liste(curve.get(), line.ptrs(), 0.0, Somme_Carre_Distance), 9.0, 1e-12);
    EXPECT_NEAR(Calcule_Distance_Courbe_A_Liste(curve.get(), line.ptrs(), -1.0, Plus_Grande_Distance), 1.0, 1e-12);
    // Stops after the sample that passes the limit.
    EXPECT_NEAR(Calcule_Distance_Courbe_A_Liste(curve.get(), line.ptrs(), 2.5, Somme_Carre_Distance), 3.0, 1e-12);
    // With a NaN limit no distance enters the sum, and the result is 0.
    EXPECT_EQ(Calcule_Distance_Courbe_A_Liste(curve.get(), line.ptrs(), NAN, Somme_Carre_Distance), 0.0);

    // Sample 0 is never measured, sample 9 is.
    PointRun fromSample1({Point(2, 0), Point(18, 0)});
    // Sample 0 lies 2 away from this polyline, so a result of 0 shows that it was skipped.
    EXPECT_EQ(Calcule_Distance_Courbe_A_Liste(curve.get(), fromSample1.ptrs(), 0.0, Plus_Grande_Distance), 0.0);
    PointRun toSample8({Point(0, 0), Point(16, 0)});
    EXPECT_NEAR(Calcule_Distance_Courbe_A_Liste(curve.get(), toSample8.ptrs(), 0.0, Plus_Grande_Distance), 2.0,
                1e-12);
}

TEST(CombineFunctions, Values)
{
    // The new distance comes first and is squared, the running total second: 3 * 3 + 1 = 10.
    // Swapping them would square the total at each step.
    EXPECT_EQ(Somme_Carre_Distance(3.0, 1.0), 10.0);
    EXPECT_EQ(Plus_Grande_Distance(2.0, 5.0), 5.0);
    EXPECT_EQ(Plus_Grande_Distance(6.0, 5.0), 6.0);
    // A NaN distance does not displace the running maximum.
    EXPECT_EQ(Plus_Grande_Distance(NAN, 5.0), 5.0);
}
