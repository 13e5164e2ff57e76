/*
 * Checks the error measures of a fit, starting with the exact distance from a point to a quadratic
 * curve and ending with the combined error selected by kind. The exact distance is tested against
 * known values, against bounds on a grid and on straight or closed curves. The folds then apply it
 * to a run of points, and the combined measure joins that direction with the one from curve
 * samples to points. Expected values for the combined kinds are built from the single-direction
 * results.
 */
#include "CurveTestUtil.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace ZelSystem::DXF;
using CurveTest::LiveHostObjects;
using CurveTest::makeCurve;
using CurveTest::PointRun;

namespace {

// Builds a new curve for each query and frees it on return. p is a by-value parameter, so its
// address stays valid during the call.
double exactDistance(Point a, Point c, Point e, Point p)
{
    auto curve = makeCurve(a, c, e);
    return Distance_Vecteur_A_Courbe_Ideale(&p, curve.get());
}

} // namespace

TEST(Distance_Vecteur_A_Courbe_Ideale, GoldenDistances)
{
    // This curve is y = 1 - (x - 1)^2 for x from 0 to 2. From (1, 0) the squared distance with u =
    // x - 1 is u^4 - u^2 + 1, smallest at u^2 = 1/2, which gives sqrt(3/4) = 0.866. That is nearer
    // than the apex or either end, each at distance 1.
    Point const A(0, 0), C(1, 2), E(2, 0);  // apex (1, 1)
    struct Case {
        char const* what;
        Point p;
        double d;
        double tolerance;
    } const cases[] = {
        {"above the apex, one real root", Point(1, 2), 1.0, 0.0},
        {"below the apex, double root", Point(1, 0.5), 0.5, 0.0},
        {"on the chord, three real roots", Point(1, 0), 0.8660254037844386, 0.0},
        {"before the start", Point(-1, 0), 1.0, 0.0},
        {"beyond the end", Point(3, 0), 1.0, 0.0},
        {"on the curve", Point(0.5, 0.75), 0.0, 1e-15},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(exactDistance(A, C, E, c.p), c.d, c.tolerance);
    }
}

TEST(Distance_Vecteur_A_Courbe_Ideale, NeverBeyondTheNearerEnd)
{
    Point const A(0, 0), C(3, 5), E(7, 1);
    for (double x = -3; x <= 10; x += 0.5)
        for (double y = -3; y <= 6; y += 0.5) {
            Point p(x, y);
            double d = exactDistance(A, C, E, p);
            // Both ends belong to the curve, so its distance cannot exceed the distance to the
            // nearer one.
            EXPECT_LE(d, std::min(Distance(p, A), Distance(p, E)) + 1e-12) << x << ", " << y;
            // The sample polyline lies within the curve's sagitta of it.
            auto curve = makeCurve(A, C, E);
            // The gap between curve and polyline is at most |A - 2C + E| / (4 * 81). Here the
            // vector is (1, -9), of length about 9.06, which gives about 0.028, well inside the
            // 0.1 allowed.
            EXPECT_NEAR(d, Distance_Vecteur_A_Courbe2(&p, curve.get()), 0.1) << x << ", " << y;
        }
}

TEST(Distance_Vecteur_A_Courbe_Ideale, StraightAndClosedCurves)
{
    // Control on the chord, at its midpoint: the polyline A - M - E.
    EXPECT_EQ(exactDistance(Point(0, 0), Point(1, 0), Point(2, 0), Point(1, 3)), 3.0);
    EXPECT_EQ(exactDistance(Point(0, 0), Point(1, 0), Point(2, 0), Point(4, 0)), 2.0);
    // Control beyond the end on the line: M at (2.5, 0), past E.
    EXPECT_EQ(exactDistance(Point(0, 0), Point(4, 0), Point(2, 0), Point(2.5, 1)), 1.0);
    // Closed curve: the early test at its end, the straight case elsewhere.
    EXPECT_EQ(exactDistance(Point(1, 1), Point(5, 5), Point(1, 1), Point(1, 1)), 0.0);
    // M is (1, 0), halfway to the control, so the polyline goes out to M and back, and (1, 1) is 1
    // above it.
    EXPECT_NEAR(exactDistance(Point(0, 0), Point(2, 0), Point(0, 0), Point(1, 1)), 1.0, 1e-15);
}

TEST(Distance_Vecteur_A_Courbe_Ideale, ControlAtTheMidpointOfALongChord)
{
    // The control is the midpoint, so the curve is its chord, but the cross
    // product of the three points comes out at about 1e-12, not below it.
    Point const A(0.2, 0.2), E(128.5, 33.8);
    Point const C(0.5 * (A.x + E.x), 0.5 * (A.y + E.y));
    // Guards the premise: if Colin accepted these points, the checks below would no longer cover a
    // straight curve that is not recognised as collinear.
    ASSERT_EQ(Colin(A, C, E), 0.0);
    EXPECT_NEAR(exactDistance(A, C, E, C), 0.0, 1e-9);
    // Moving up by 1 from a sloping chord gives a perpendicular distance of 128.3 / sqrt(128.3^2 +
    // 33.6^2), about 0.967.
    EXPECT_NEAR(exactDistance(A, C, E, Point(C.x, C.y + 1.0)), 0.9673766232099117, 1e-9);
}

TEST(Calcule_Distance_Maximale_A_La_Courbe, FoldOverInteriorPoints)
{
    auto curve = makeCurve(Point(0, 0), Point(1, 2), Point(2, 0));
    // The first and last points are not measured. The three between them lie at distances 1, 0.5
    // and 1, so the maximum is 1 and the sum of squares is 1 + 0.25 + 1 = 2.25.
    PointRun run({Point(0, 5), Point(1, 2), Point(1, 0.5), Point(3, 0), Point(9, 9)});
    EXPECT_NEAR(Calcule_Distance_Maximale_A_La_Courbe(curve.get(), run.ptrs(), 0.0, true, Plus_Grande_Distance), 1.0,
                1e-15);
    EXPECT_NEAR(Calcule_Distance_Maximale_A_La_Courbe(curve.get(), run.ptrs(), -1.0, true, Somme_Carre_Distance),
                2.25, 1e-15);
    // Stops after the first point that passes the limit.
    EXPECT_NEAR(Calcule_Distance_Maximale_A_La_Courbe(curve.get(), run.ptrs(), 0.5, true, Somme_Carre_Distance), 1.0,
                1e-15);
    PointRun two({Point(0, 5), Point(9, 9)});
    EXPECT_EQ(Calcule_Distance_Maximale_A_La_Courbe(curve.get(), two.ptrs(), 0.0, true, Plus_Grande_Distance), 0.0);
    // The polyline measure instead of the exact one.
    double polyline = Calcule_Distance_Maximale_A_La_Courbe(curve.get(), run.ptrs(), 0.0, false, Plus_Grande_Distance);
    // The apex falls between samples 4 and 5, both at y = 80/81, so the polyline passes 1/81 below
    // it and (1, 2) measures about 1.012 instead of 1.
    EXPECT_NEAR(polyline, 1.0, 0.02);
}

TEST(Calcule_Distance_Effective, KindsOfError)
{
    PointRun run({Point(0, 0), Point(1, 2), Point(1, 0.5), Point(2, 0)});
    std::vector<Point> poly = {Point(0, 0), Point(1, 2), Point(2, 0)};
    auto curve = makeCurve(poly[0], poly[1], poly[2]);
    double const maxL = 1.0;                                  // interior points: 1 and 0.5
    double const sumL = 1.25;
    double const maxC = Calcule_Distance_Courbe_A_Liste(curve.get(), run.ptrs(), 0.0, Plus_Grande_Distance);
    double const sumC = Calcule_Distance_Courbe_A_Liste(curve.get(), run.ptrs(), 0.0, Somme_Carre_Distance);
    struct Case {
        e_Type_Fit_Courbe kind;
        double value;
    } const cases[] = {
        {e_Fit_Max_Liste_Courbe, maxL},
        {e_Fit_Max_Courbe_Liste, maxC},
        {e_Fit_Max_Deux_Sens, std::max(maxL, maxC)},
        {e_Fit_Carres_Liste_Courbe, sumL / 4.0},
        {e_Fit_Carres_Courbe_Liste, sumC / 10.0},
        {e_Fit_Carres_Deux_Sens, std::max(sumL / 4.0, sumC / 10.0)},
    };
    // Created after curve, so the test's own curve belongs to the starting state and unchanged()
    // concerns what the calls leave behind.
    LiveHostObjects live;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_NEAR(Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(run.ptrs(), poly, 0.0, true, c.kind),
                    c.value, 1e-14);
    }
    EXPECT_TRUE(live.unchanged());

    // One or two points: no interior point, kind 4 is 0.
    PointRun two({Point(0, 0), Point(2, 0)});
    EXPECT_EQ(Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(two.ptrs(), poly, 0.0, true,
                                                                         e_Fit_Carres_Liste_Courbe),
              0.0);
}

TEST(Calcule_Distance_Effective, RejectedKindLeavesNoCurve)
{
    PointRun run({Point(0, 0), Point(1, 1), Point(2, 0)});
    std::vector<Point> poly = {Point(0, 0), Point(1, 2), Point(2, 0)};
    LiveHostObjects live;
    // These values lie just outside the accepted kinds 1 to 6. The check inside the loop ties
    // leftover objects to the kind that caused them.
    for (int kind : {0, 7}) {
        EXPECT_THROW(Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(run.ptrs(), poly, 0.0, true,
                                                                               static_cast<e_Type_Fit_Courbe>(kind)),
                     ZelSystem::AssertionError);
        EXPECT_TRUE(live.unchanged());
    }
}

TEST(Determiner_Seuil_Tolerance, SquaresForSquaredKinds)
{
    for (int kind = 0; kind <= 6; ++kind) {
        double tol = 0.01;
        Determiner_Seuil_Tolerance(static_cast<e_Type_Fit_Courbe>(kind), &tol);
        // Kinds 4 to 6 yield sums of squares, so their tolerance is squared as well, 0.01 becoming
        // 0.0001. Kind 0 leaves it unchanged and does not throw here, unlike in the distance
        // calculation.
        EXPECT_EQ(tol, kind >= 4 ? 0.01 * 0.01 : 0.01) << kind;
    }
}
