/*
 * Checks the plane geometry of segments, lines and angles: slopes and sides, projections,
 * distances, intersections and the tolerances at which each answer changes. Segments mostly come
 * from seg(), whose ends carry only coordinates. Where it matters whether a result is computed or
 * copied, the inputs come from fullPoint() instead; isFresh() then recognises a computed point and
 * isWholeCopy() one handed on with its other fields. The last test changes a global threshold and
 * has to put it back for the tests that run after it.
 */
#include "Source/Geometries2D.h"
#include "GeometryTestUtil.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

using namespace ZelSystem::DXF;
using GeomTest::fullPoint;
using GeomTest::isFresh;
using GeomTest::isWholeCopy;

namespace {

Segment seg(double x1, double y1, double x2, double y2)
{
    return Segment(Point(x1, y1), Point(x2, y2));
}

} // namespace

TEST(Segment, VerticalSegmentHasTheSentinelSlopeAndNoSide)
{
    // The ends differ by 1e-6 in x, which already counts as vertical: slope and intercept are both
    // DBL_MAX, and a point is neither above nor below such a line.
    Segment s = seg(0, 0, 1e-6, 5);
    EXPECT_EQ(s.Pente(), DBL_MAX);
    EXPECT_EQ(s.Ordonnee(), DBL_MAX);
    for (Point p : {Point(-3, 100), Point(3, -100), Point(0, 0)}) {
        EXPECT_FALSE(s.Point_Au_Dessous_Droite(p));
        EXPECT_FALSE(s.Point_Au_Dessus_Droite(p));
    }
    Segment d = seg(0, 1, 2, 5);  // y = 2x + 1
    EXPECT_EQ(d.Pente(), 2.0);
    EXPECT_EQ(d.Ordonnee(), 1.0);
    EXPECT_TRUE(d.Point_Au_Dessous_Droite(Point(1, 2)));
    EXPECT_TRUE(d.Point_Au_Dessus_Droite(Point(1, 4)));
    EXPECT_FALSE(d.Point_Au_Dessus_Droite(Point(1, 3)));  // on the line: strict
}

TEST(Segment, PointRightOfSegment)
{
    Segment h = seg(0, 2, 10, 2);
    // A horizontal segment has no right side, even for points beyond its ends on the same line.
    EXPECT_FALSE(h.Point_A_Droite_Du_Segment(Point(20, 2)));
    EXPECT_FALSE(h.Point_A_Droite_Du_Segment(Point(-20, 2)));

    Segment v = seg(0, 0, 0, 10);
    EXPECT_TRUE(v.Point_A_Droite_Du_Segment(Point(1, 5)));
    // The height range includes the end at y = 10; a point at y = 11 is outside it although its x
    // is larger.
    EXPECT_TRUE(v.Point_A_Droite_Du_Segment(Point(1, 10)));
    EXPECT_FALSE(v.Point_A_Droite_Du_Segment(Point(1, 11)));
    EXPECT_FALSE(v.Point_A_Droite_Du_Segment(Point(-1, 5)));

    // At y = 5 both sloped segments pass through x = 5, so x = 8 is to the right and x = 2 is not.
    // Right means below a rising line but above a falling one, hence a case for each sign of the
    // slope.
    Segment up = seg(0, 0, 10, 10);  // m > 0
    EXPECT_TRUE(up.Point_A_Droite_Du_Segment(Point(8, 5)));
    EXPECT_FALSE(up.Point_A_Droite_Du_Segment(Point(2, 5)));
    Segment down = seg(0, 10, 10, 0);  // m < 0
    EXPECT_TRUE(down.Point_A_Droite_Du_Segment(Point(8, 5)));
    EXPECT_FALSE(down.Point_A_Droite_Du_Segment(Point(2, 5)));
}

TEST(Segment, ParametreIsSinglePrecision)
{
    EXPECT_EQ(seg(0, 0, 1, 0).Parametre(Point(0.5, 3)), 0.5f);
    // Over a length of 1e-6 the parameter is 0 instead of the 0.5 that plain division would give.
    EXPECT_EQ(seg(0, 0, 1e-6, 0).Parametre(Point(5e-7, 0)), 0.0f);
    // The parameter is not clamped to the segment: 5 / 2 gives 2.5, and a point before P1 gives a
    // negative value.
    EXPECT_EQ(seg(0, 0, 2, 0).Parametre(Point(5, 0)), 2.5f);
    EXPECT_EQ(seg(0, 0, 2, 0).Parametre(Point(-1, 0)), -0.5f);

    float third = seg(0, 0, 3, 0).Parametre(Point(1, 0));
    EXPECT_EQ(third, static_cast<float>(1.0 / 3.0));
    EXPECT_NE(static_cast<double>(third), 1.0 / 3.0);
}

TEST(Segment, MeasuresAndFreshResults)
{
    Segment s(fullPoint(1, 2), fullPoint(4, 6));
    EXPECT_EQ(s.Longueur(), 5.0);
    Point v = s.Vect();
    EXPECT_EQ(v.x, 3.0);
    EXPECT_EQ(v.y, 4.0);
    EXPECT_TRUE(isFresh(v));
    Point c = s.Centre();
    EXPECT_EQ(c.x, 2.5);
    EXPECT_EQ(c.y, 4.0);
    EXPECT_TRUE(isFresh(c));
    // U(t) is P1 + t * (P2 - P1), here (1, 2) + 2 * (3, 4), so values above 1 go past P2.
    Point u = s.U(2.0);
    EXPECT_EQ(u.x, 7.0);
    EXPECT_EQ(u.y, 10.0);
    EXPECT_TRUE(isFresh(u));
    EXPECT_TRUE(s.Point_Colineaire(Point(7, 10), 1e-9));
    // The tolerance is held against the raw cross product, 3 * 9 - 4 * 6 = 3, and not against the
    // distance from the line, which is 3 / 5 = 0.6. It therefore grows stricter with longer
    // segments.
    EXPECT_FALSE(s.Point_Colineaire(Point(7, 11), 2.9));  // cross product 3
    EXPECT_TRUE(s.Point_Colineaire(Point(7, 11), 3.1));
    EXPECT_FALSE(s.Degenere());
    // Only the coordinates decide: the ends differ in their other fields and the segment is still
    // degenerate.
    EXPECT_TRUE(Segment(fullPoint(1, 2), Point(1, 2)).Degenere());
}

TEST(Segment, MovesAndScalesWithFreshEnds)
{
    Segment s(fullPoint(0, 0), fullPoint(2, 0));
    Segment& r = (s += Point(1, 1));
    EXPECT_EQ(&r, &s);
    EXPECT_EQ(s.P1.x, 1.0);
    EXPECT_EQ(s.P2.y, 1.0);
    EXPECT_TRUE(isFresh(s.P1));
    EXPECT_TRUE(isFresh(s.P2));

    Segment t(fullPoint(0, 0), fullPoint(2, 0));
    // Scaling is about the centre (1, 0): the half length 1 becomes 3, giving ends at -2 and 4.
    t.Scale(3.0);
    EXPECT_EQ(t.P1.x, -2.0);
    EXPECT_EQ(t.P2.x, 4.0);
    EXPECT_TRUE(isFresh(t.P1));
    EXPECT_TRUE(isFresh(t.P2));

    Segment p(fullPoint(0, 0), Point(2, 0));
    p.Permute_Points();
    EXPECT_EQ(p.P1.x, 2.0);
    // Unlike moving and scaling, swapping the ends keeps all their fields.
    EXPECT_TRUE(isWholeCopy(p.P2, fullPoint(0, 0)));
}

TEST(Segment, NearerEnd)
{
    Segment s = seg(0, 0, 10, 0);
    // Addresses are compared because the result refers to the segment's own end, not to a copy of
    // it.
    EXPECT_EQ(&s.Extremite_Proche(Point(5, 3)), &s.P1);  // equal distances
    EXPECT_EQ(&s.Extremite_Proche(Point(6, 3)), &s.P2);
    EXPECT_EQ(&s.Extremite_Proche(Point(4, 3)), &s.P1);
    // Comparisons with NaN are false, so a point without a usable distance ends up at P2, while a
    // tie goes to P1.
    EXPECT_EQ(&s.Extremite_Proche(Point(NAN, 0)), &s.P2);
}

TEST(Segment, ContainsPoint)
{
    Segment s = seg(0, 0, 10, 0);
    EXPECT_TRUE(s.Contient_Point(Point(5, 0), 1e-5));
    EXPECT_TRUE(s.Contient_Point(Point(10, 0), 1e-5));
    EXPECT_FALSE(s.Contient_Point(Point(10.001, 0), 1e-5));
    // Loose across the line: about 2h^2/L.
    EXPECT_TRUE(s.Contient_Point(Point(5, 0.001), 1e-5));
    // For h = 0.01 and L = 10 the two distances to the ends exceed L by about 2e-5, above the
    // tolerance of 1e-5; for h = 0.001 the excess is only 2e-7.
    EXPECT_FALSE(s.Contient_Point(Point(5, 0.01), 1e-5));
}

TEST(Segment, LineExtendsBothWaysAlongItsDirection)
{
    Segment d = seg(0, 0, 1, 0).Droite();
    EXPECT_EQ(d.P1.x, -1e6);
    EXPECT_EQ(d.P1.y, 0.0);
    EXPECT_EQ(d.P2.x, 1e6 + 1);
    EXPECT_EQ(d.P2.y, 0.0);
    EXPECT_TRUE(isFresh(d.P1));

    Segment diag = seg(1, 1, 4, 5).Droite();
    // The direction (3, 4) / 5 = (0.6, 0.8) is followed for 1e6 from each end, backwards from P1
    // and forwards from P2.
    EXPECT_DOUBLE_EQ(diag.P1.x, 1 - 0.6e6);
    EXPECT_DOUBLE_EQ(diag.P1.y, 1 - 0.8e6);
    EXPECT_DOUBLE_EQ(diag.P2.x, 4 + 0.6e6);
    EXPECT_DOUBLE_EQ(diag.P2.y, 5 + 0.8e6);

    Segment ray = Segment(fullPoint(1, 1), Point(4, 5)).Demi_Droite();
    EXPECT_TRUE(isWholeCopy(ray.P1, fullPoint(1, 1)));
    // The ray's far end is measured from P1, not from P2, so x is 1 + 0.6e6 and not 4 + 0.6e6.
    EXPECT_DOUBLE_EQ(ray.P2.x, 1 + 0.6e6);
    EXPECT_DOUBLE_EQ(ray.P2.y, 1 + 0.8e6);
}

TEST(Segment, ZeroLengthExtensionsAreZeroLength)
{
    // A segment without length has no direction to extend along; its ends stay in place instead of
    // becoming NaN.
    Segment z(fullPoint(2, 3), Point(2, 3));
    for (Segment e : {z.Droite(), z.Demi_Droite()}) {
        EXPECT_EQ(e.P1.x, 2.0);
        EXPECT_EQ(e.P1.y, 3.0);
        EXPECT_EQ(e.P2.x, 2.0);
        EXPECT_EQ(e.P2.y, 3.0);
    }
}

TEST(Projection, FootOnTheLineAndSinglePointLine)
{
    Point f = Projection(Point(0, 0), Point(10, 0), fullPoint(3, 4));
    EXPECT_EQ(f.x, 3.0);
    EXPECT_EQ(f.y, 0.0);
    EXPECT_TRUE(isFresh(f));
    // The foot (3, 3) lies beyond (1, 1): projection is onto the whole line, whereas dist() stops
    // at the ends.
    Point beyond = Projection(Point(0, 0), Point(1, 1), Point(4, 2));
    EXPECT_EQ(beyond.x, 3.0);
    EXPECT_EQ(beyond.y, 3.0);

    Point a = fullPoint(1, 2);
    Point same = Projection(a, Point(1, 2), Point(5, 5));
    EXPECT_TRUE(isWholeCopy(same, a));

    Segment deg(a, Point(1, 2));
    EXPECT_TRUE(isWholeCopy(deg.Projette(Point(7, 7)), a));
}

TEST(Segment, DistanceToSegment)
{
    Point a = fullPoint(0, 0);
    Point b = fullPoint(10, 0);
    b.kind = 3;
    Segment s(a, b);
    Point out;
    EXPECT_EQ(s.dist(Point(5, 3), out), 3.0);
    EXPECT_EQ(out.x, 5.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_TRUE(isFresh(out));

    EXPECT_EQ(s.dist(Point(-4, 3), out), 5.0);
    // Past an end the nearest point is that end with all its fields, while a foot inside the
    // segment is a fresh point.
    EXPECT_TRUE(isWholeCopy(out, a));
    EXPECT_EQ(s.dist(Point(13, 4), out), 5.0);
    EXPECT_TRUE(isWholeCopy(out, b));
    EXPECT_EQ(s.dist(Point(13, 4)), 5.0);

    Segment deg(a, Point(0, 0));
    EXPECT_EQ(deg.dist(Point(3, 4), out), 5.0);
    EXPECT_TRUE(isWholeCopy(out, a));
}

TEST(Intersecte_Droites, Cases)
{
    struct Case {
        Segment s1, s2;
        int answer;
        double x, y;
    } const cases[] = {
        {seg(0, 0, 2, 2), seg(0, 2, 2, 0), 1, 1, 1},
        {seg(0, 0, 1, 0), seg(0, 0.005, 1, 0.005), 2, 0, 0},
        {seg(0, 0, 1, 0), seg(0, 0.006, 1, 0.006), 0, 0, 0},
        {seg(1, 0, 1, 5), seg(0, 0, 2, 4), 1, 1, 2},
        {seg(0, 0, 2, 4), seg(1, 0, 1, 5), 1, 1, 2},
        {seg(1, 0, 1, 5), seg(1.000001, 0, 1.000001, 3), 2, 0, 0},
        {seg(1, 0, 1, 5), seg(2, 0, 2, 3), 0, 0, 0},
    };
    for (Case const& c : cases) {
        Point out(-99, -99);
        EXPECT_EQ(Intersecte_Droites(c.s1, c.s2, out), c.answer);
        if (c.answer == 1) {
            EXPECT_DOUBLE_EQ(out.x, c.x);
            EXPECT_DOUBLE_EQ(out.y, c.y);
        } else {
            EXPECT_EQ(out.x, -99.0);  // written only for one point
        }
    }
}

TEST(Intersecte_En_Un_Point, Cases)
{
    Point out;
    EXPECT_EQ(Intersecte_En_Un_Point(seg(0, 0, 1, 0), seg(1, 0, 2, 0), out), 1);
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.y, 0.0);

    out = Point(-99, -99);
    EXPECT_EQ(Intersecte_En_Un_Point(seg(0, 0, 2, 0), seg(1, 0, 3, 0), out), 0);
    EXPECT_EQ(out.x, -99.0);

    EXPECT_EQ(Intersecte_En_Un_Point(seg(0, 0, 1, 0), seg(2, 1, 2, 2), out), 0);
    // The lines meet at (2, 0), outside both segments: the answer is 0 and yet the output is
    // written, so the return value has to be checked before the point is used.
    EXPECT_EQ(out.x, 2.0);
    EXPECT_EQ(out.y, 0.0);

    EXPECT_EQ(Intersecte_En_Un_Point(seg(0, 0, 2, 2), seg(0, 2, 2, 0), out), 1);
    EXPECT_DOUBLE_EQ(out.x, 1.0);
}

TEST(Intersection, PointLists)
{
    std::vector<Point> r = Intersection(seg(0, 0, 4, 0), seg(1, 0, 3, 0));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].x, 1.0);
    EXPECT_EQ(r[1].x, 3.0);

    r = Intersection(seg(0, 0, 2, 0), seg(1, 0, 3, 0));
    ASSERT_EQ(r.size(), 2u);
    // The ends of the overlap are not sorted along the line: here 2, an end of the first segment,
    // comes before 1, an end of the second.
    EXPECT_EQ(r[0].x, 2.0);
    EXPECT_EQ(r[1].x, 1.0);

    r = Intersection(seg(0, 0, 2, 2), seg(0, 2, 2, 0));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].x, 1.0);

    EXPECT_TRUE(Intersection(seg(0, 0, 1, 0), seg(0, 1, 1, 1)).empty());
}

TEST(Angles, UnsignedAndSigned)
{
    EXPECT_DOUBLE_EQ(Angle_Vecteurs(Point(1, 0), Point(0, 1e-9)), M_PI / 2);
    EXPECT_DOUBLE_EQ(Angle_Vecteurs(Point(1, 0), Point(-1, 0)), M_PI);
    EXPECT_DOUBLE_EQ(Angle_Vecteurs(Point(2, 2), Point(3, 3)), 0.0);

    EXPECT_DOUBLE_EQ(angle_signe(seg(0, 0, 1, 0), seg(0, 0, 0, 1)), M_PI / 2);
    EXPECT_DOUBLE_EQ(angle_signe(seg(0, 0, 0, 1), seg(0, 0, 1, 0)), -M_PI / 2);
    EXPECT_DOUBLE_EQ(angle_signe(seg(0, 0, 1, 0), seg(0, 0, -2, 0)), M_PI);
    EXPECT_EQ(angle_signe(seg(0, 0, 1, 0), seg(0, 0, 3, 0)), 0.0);
    EXPECT_DOUBLE_EQ(Angle_Segments(seg(0, 0, 1, 0), seg(5, 5, 5, 9)), M_PI / 2);
}

TEST(Angles, ThresholdIsWritable)
{
    double const saved = kEpsilon_Point2D;
    // The checks below are EXPECT and not ASSERT, so a failed one still reaches the line that
    // restores the threshold.
    kEpsilon_Point2D = 1e-12;
    // Not scaled any more, the answer is the same: the angle has no length.
    EXPECT_DOUBLE_EQ(Angle_Vecteurs(Point(1, 0), Point(1e-9, 1e-9)), M_PI / 4);
    kEpsilon_Point2D = saved;
    EXPECT_EQ(kEpsilon_Point2D, 1e-4);
}
