/*
 * Checks the quadratic Bezier arithmetic, from the stored weights up to the two vertex estimators.
 * Valid curves come from makeCurve, which sets the control point, allocates the inner samples and
 * computes them, so a test that moves the control afterwards has to recompute before it reads
 * bezier(). The sample checks compare those ten points with values known for t = k/9. The two
 * Calculer_Sommet tests carry a running maximum m from call to call, so the order of their steps
 * matters.
 */
#include "CurveTestUtil.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace ZelSystem::DXF;
using CurveTest::makeCurve;
using ZelSystem::ZelCurve;
using ZelSystem::ZelPoint;

TEST(BezierFactorr, WeightsOfTheNinths)
{
    BezierFactorr const& w = BezierFactorr::instance();
    EXPECT_EQ(&w, &BezierFactorr::instance());
    // Entry k - 1 belongs to t = k/9. At t = 1/9 the weights are (8/9)^2, 2 * 1/9 * 8/9 and
    // (1/9)^2, and the stored values must equal these fractions exactly.
    EXPECT_EQ(w.poidsDebut[0], 64.0 / 81.0);
    EXPECT_EQ(w.poidsControle[0], 16.0 / 81.0);
    EXPECT_EQ(w.poidsFin[0], 1.0 / 81.0);
    for (int k = 2; k <= 8; ++k) {
        double t = k * 0.1111111111111111;
        EXPECT_EQ(w.poidsDebut[k - 1], (1.0 - t) * (1.0 - t));
        EXPECT_EQ(w.poidsControle[k - 1], (t + t) * (1.0 - t));
        EXPECT_EQ(w.poidsFin[k - 1], t * t);
        EXPECT_NEAR(w.poidsDebut[k - 1] + w.poidsControle[k - 1] + w.poidsFin[k - 1], 1.0, 1e-15);
    }
    // t is the product by the double nearest 1/9, not k / 9.
    EXPECT_EQ(w.poidsFin[6], (7 * 0.1111111111111111) * (7 * 0.1111111111111111));
}

TEST(Calcule_Courbe, SamplesFollowTheControlPoint)
{
    // With the control at the midpoint the curve runs at constant speed, B(t) = 18t, so sample k
    // lies at x = 2k.
    auto curve = makeCurve(Point(0, 0), Point(9, 0), Point(18, 0));  // control at the midpoint
    auto s = curve->bezier();
    ASSERT_EQ(s.size(), 10u);
    for (int k = 0; k <= 9; ++k) {
        EXPECT_NEAR(s[k]->x, 2.0 * k, 1e-12);
        EXPECT_EQ(s[k]->y, 0.0);
    }
    auto bent = makeCurve(Point(0, 0), Point(10, 20), Point(20, 0));
    s = bent->bezier();
    for (int k = 0; k <= 9; ++k) {
        Point b = Bezier_Quadratique(k / 9.0, Point(0, 0), Point(10, 20), Point(20, 0));
        EXPECT_NEAR(s[k]->x, b.x, 1e-12);
        EXPECT_NEAR(s[k]->y, b.y, 1e-12);
    }
    // These compare pointers, not coordinates: samples 0 and 9 have to be the end point objects
    // themselves.
    EXPECT_EQ(s[0], bent->p1());
    EXPECT_EQ(s[9], bent->p2());
    EXPECT_EQ(bent->control()->x, 10.0);
}

TEST(Calcule_Courbe, MissingSampleWritesNothing)
{
    boost::shared_ptr<ZelPoint> p2(new ZelPoint(9, 9, ZelPoint::Corner));
    ZelCurve curve(boost::shared_ptr<ZelPoint>(), p2);  // sample 0 will be null
    // Raising the control makes a write visible: it alone adds 50 * 40/81, about 24.7, to the y of
    // sample 4. The unchanged value after the throw shows that the null end is noticed before that
    // sample is written.
    curve.control()->y = 50.0;
    curve.Allouer_Points_Internes();
    double const before = curve.bezier()[4]->y;
    EXPECT_THROW(Calcule_Courbe(&curve), ZelSystem::AssertionError);
    EXPECT_EQ(curve.bezier()[4]->y, before);

    ZelCurve bare(p2, p2);  // no samples yet
    EXPECT_THROW(Calcule_Courbe(&bare), ZelSystem::AssertionError);
}

TEST(Recalcule_Courbe, FlagHasNoEffect)
{
    auto a = makeCurve(Point(0, 0), Point(0, 0), Point(18, 0));
    auto b = makeCurve(Point(0, 0), Point(0, 0), Point(18, 0));
    // The samples stay at y = 0, as makeCurve computed them, until Recalcule_Courbe runs. Sample 4
    // then gets y = 7 * 40/81, about 3.46, so the final check rules out two curves that agree only
    // because neither was recomputed.
    a->control()->y = 7.0;
    b->control()->y = 7.0;
    Recalcule_Courbe(a.get(), true);
    Recalcule_Courbe(b.get(), false);
    for (int k = 0; k <= 9; ++k) {
        EXPECT_EQ(a->bezier()[k]->x, b->bezier()[k]->x);
        EXPECT_EQ(a->bezier()[k]->y, b->bezier()[k]->y);
    }
    EXPECT_GT(a->bezier()[4]->y, 3.0);
}

TEST(Bezier_Quadratique, EndsExactAndExtrapolates)
{
    Point p0(1.1, 2.3), c(5.7, 9.1), p2(-3.3, 4.4);
    Point b0 = Bezier_Quadratique(0.0, p0, c, p2);
    Point b1 = Bezier_Quadratique(1.0, p0, c, p2);
    // At either end the other two weights are exactly 0, so the end point must come back without
    // rounding error.
    EXPECT_EQ(b0.x, p0.x);
    EXPECT_EQ(b0.y, p0.y);
    EXPECT_EQ(b1.x, p2.x);
    EXPECT_EQ(b1.y, p2.y);
    Point half = Bezier_Quadratique(0.5, Point(0, 0), Point(1, 2), Point(2, 0));
    EXPECT_EQ(half.x, 1.0);
    EXPECT_EQ(half.y, 1.0);
    // The parameter is not clamped to 0..1. At t = 2 the weights are 1, -4 and 4, giving x = -4 *
    // 1 + 4 * 2 = 4 and y = -4 * 2 = -8.
    Point beyond = Bezier_Quadratique(2.0, Point(0, 0), Point(1, 2), Point(2, 0));
    EXPECT_EQ(beyond.x, 4.0);
    EXPECT_EQ(beyond.y, -8.0);
    EXPECT_TRUE(GeomTest::isFresh(beyond));
}

TEST(SmallPrimitives, CollinearityAtTheThreshold)
{
    Point a(0, 0), b(1, 0), c(0, 1e-12);  // cross product exactly 1e-12
    // The two functions differ at the limit itself: Colin already answers 0.0 while Colineaire
    // still accepts.
    EXPECT_EQ(Colin(a, b, c), 0.0);
    EXPECT_TRUE(Colineaire(a, b, c));
    EXPECT_EQ(Colin(Point(0, 0), Point(1, 1), Point(2, 2)), 1.0);
    EXPECT_FALSE(Colineaire(Point(0, 0), Point(1, 1), Point(2, 2.1)));
    // The NaN makes the cross product NaN, and an ordered comparison with NaN is false, so both
    // functions must answer "not collinear".
    EXPECT_FALSE(Colineaire(Point(0, 0), Point(NAN, 1), Point(2, 2)));
    EXPECT_EQ(Colin(Point(0, 0), Point(NAN, 1), Point(2, 2)), 0.0);

    EXPECT_EQ(ProdVect(Point(1, 2), Point(3, 4)), -2.0);
    EXPECT_EQ(ProdScal(Point(1, 2), Point(3, 4)), 11.0);
    EXPECT_EQ(Distance(Point(1, 1), Point(4, 5)), 5.0);

    // The foot is taken on the infinite line: x = 5 lies past the second point at x = 2 and is not
    // pulled back to it.
    Point f = Projection_Import_Courbes(Point(0, 0), Point(2, 0), Point(5, 3));
    EXPECT_EQ(f.x, 5.0);
    EXPECT_EQ(f.y, 0.0);
}

TEST(SmallPrimitives, InclusivelyBetween)
{
    Point a(0, 0), c(4, 0), mid(1, 0), off(1, 0.1), out(5, 0);
    // Both ends count as between, even when the three points coincide. Being on the line is not
    // enough, as out shows, and neither is having x within range, as off shows.
    EXPECT_TRUE(Inclusivement_Entre(&a, &a, &c));
    EXPECT_TRUE(Inclusivement_Entre(&a, &c, &c));
    EXPECT_TRUE(Inclusivement_Entre(&a, &mid, &c));
    EXPECT_TRUE(Inclusivement_Entre(&a, &a, &a));
    EXPECT_FALSE(Inclusivement_Entre(&a, &off, &c));
    EXPECT_FALSE(Inclusivement_Entre(&a, &out, &c));
    Point nan(NAN, 0);
    EXPECT_FALSE(Inclusivement_Entre(&a, &nan, &c));
}

TEST(Maximum_Fct_Quadratique, VertexAndFallbacks)
{
    struct Case {
        char const* what;
        Point a, b, c;
        double x, y;
    } const cases[] = {
        {"parabola (x-1)^2 + 2", Point(0, 3), Point(2, 3), Point(3, 6), 1, 2},
        {"same x for a and b", Point(1, 5), Point(1, 7), Point(9, 1), 5, 4},
        {"collinear", Point(0, 0), Point(1, 1), Point(3, 3), 1.5, 1.5},
        // a.x = -b.x with three distinct x: y = x^2 has its vertex at 0.
        {"a.x = -b.x", Point(-1, 1), Point(1, 1), Point(2, 4), 0, 0},
        {"a.x = -b.x, shifted", Point(-2, 10), Point(2, 2), Point(3, 5), 1, 1},
    };
    // The result is the turning point whether it is a maximum or a minimum: the first case opens
    // upwards and yields its lowest point, (1, 2). Without a usable parabola a midpoint is
    // expected: of b and c for equal x, (5, 4), and of a and c for collinear points, (1.5, 1.5).
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Point v = Maximum_Fct_Quadratique(c.a, c.b, c.c);
        EXPECT_NEAR(v.x, c.x, 1e-12);
        EXPECT_NEAR(v.y, c.y, 1e-12);
        EXPECT_TRUE(GeomTest::isFresh(v));
    }
}

TEST(Calculer_Sommet_Selon_Quadratique, Steps)
{
    Point out(0, 0);
    double m = -1.0;
    // m takes |b.y| = 3, the height of the middle point, and not the 2 of the vertex written to
    // out.
    Calculer_Sommet_Selon_Quadratique(Point(0, 3), Point(2, 3), Point(3, 6), &m, &out);
    EXPECT_EQ(m, 3.0);
    EXPECT_NEAR(out.x, 1.0, 1e-12);
    EXPECT_NEAR(out.y, 2.0, 1e-12);

    // Equal |y|: replaced only by a vertex of larger |y|.
    Point kept(7, 9);
    m = 3.0;
    // m now equals |b.y|, so the vertex competes with the point already held: 2 does not beat the
    // 9 of kept, but it beats the 1 of small below. m stays 3 either way.
    Calculer_Sommet_Selon_Quadratique(Point(0, 3), Point(2, 3), Point(3, 6), &m, &kept);
    EXPECT_EQ(kept.x, 7.0);
    Point small(7, 1);
    Calculer_Sommet_Selon_Quadratique(Point(0, 3), Point(2, 3), Point(3, 6), &m, &small);
    EXPECT_NEAR(small.y, 2.0, 1e-12);
    EXPECT_EQ(m, 3.0);

    // Below the running maximum: nothing.
    Point same(7, 9);
    Calculer_Sommet_Selon_Quadratique(Point(0, 3), Point(2, 1), Point(3, 6), &m, &same);
    EXPECT_EQ(same.x, 7.0);

    // Middle point beyond the third along the chord: b itself, whole.
    Point b = GeomTest::fullPoint(5, 4);
    Point est;
    m = 0.0;
    // Along the chord from (1, 0) to (3, 1), b projects to 12/5 = 2.4 chord lengths, past the
    // third point.
    Calculer_Sommet_Selon_Quadratique(Point(1, 0), b, Point(3, 1), &m, &est);
    EXPECT_TRUE(GeomTest::isWholeCopy(est, b));
    EXPECT_EQ(m, 4.0);
}

TEST(Calculer_Sommet_Selon_Bezier, Steps)
{
    // a, b, c on y = 1 - (x - 1)^2 at t = 0, 0.5, 1 of its quadratic.
    Point out(-9, -9);
    double m = -1.0;
    Calculer_Sommet_Selon_Bezier(Point(0, 0), Point(1, 1), Point(2, 0), &m, &out);
    EXPECT_EQ(m, 1.0);
    EXPECT_DOUBLE_EQ(out.x, 1.0);
    EXPECT_DOUBLE_EQ(out.y, 1.0);

    Point kept(-9, -9);
    // Here a tie leaves the output alone without comparing heights, unlike the quadratic
    // estimator: the vertex at y = 1 is not written.
    Calculer_Sommet_Selon_Bezier(Point(0, 0), Point(1, 1), Point(2, 0), &m, &kept);  // equal: nothing
    EXPECT_EQ(kept.x, -9.0);

    m = -1.0;
    Calculer_Sommet_Selon_Bezier(Point(0, 0), Point(1, 1), Point(2, 2), &m, &out);  // collinear
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.y, 1.0);

    // b.y the mean of a.y and c.y, not collinear: no stationary parameter.
    m = -1.0;
    // a.y - 2 * b.y + c.y is 0 - 2 + 2 = 0, so the result falls back to b, and m still rises to
    // |b.y| = 1.
    Point b(0.5, 1.0);
    Calculer_Sommet_Selon_Bezier(Point(0, 0), b, Point(2, 2), &m, &out);
    EXPECT_EQ(out.x, 0.5);
    EXPECT_EQ(out.y, 1.0);
    EXPECT_EQ(m, 1.0);
}
