#include "CurveTestUtil.h"
#include "Source/CrbeLissagePrive.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

using namespace ZelSystem::DXF;
using CurveTest::LiveHostObjects;
using CurveTest::onCurve;
using CurveTest::PointRun;

namespace {

// Sums the chords between neighbours, so (0,0), (1,1), (2,0) gives about 2.83. Starting at the
// second point makes an empty or single-point run yield 0, a length that the fits reject.
double pathLength(std::vector<Point*> const& pts)
{
    double L = 0.0;
    for (size_t i = 1; i < pts.size(); ++i)
        L += Distance(*pts[i - 1], *pts[i]);
    return L;
}

// The approximation calls take the tolerance squared, 1e-4, whereas the fits are given the plain
// 0.01.
double const kTol2 = 0.01 * 0.01;

} // namespace

TEST(MethodChoice, BentRunByApexShallowRunByLeastSquares)
{
    LiveHostObjects live;
    // Ten points on the curve (0,0) (10,20) (20,0) at t = k/9: the apex
    // methods both find its control up to the single precision of the chord
    // frame (1: (10.0000006, 20.00000025), 2: (10.00000045, 20.00000015)),
    // errors near 1e-14; least squares with chord-length parameters misses
    // it (y 18.47, error 0.21). Both apex methods are within the tolerance,
    // so the one whose control lies nearer the chord midpoint wins: method 2,
    // by 1e-7.
    PointRun bent(onCurve(Point(0, 0), Point(10, 20), Point(20, 0), 10));
    Point control;
    double error = -1.0;
    e_Type_Methode m =
        Approximer_Pt_Controle_Selon_Meilleure_Methode(bent.ptrs(), pathLength(bent.ptrs()), kTol2, &error, &control);
    EXPECT_EQ(m, e_Methode_Bezier);
    EXPECT_NEAR(control.x, 10.0, 1e-6);
    EXPECT_NEAR(control.y, 20.0, 1e-6);
    EXPECT_LT(error, 1e-13);

    // A shallow run: all three methods are within the tolerance, and least
    // squares wins because its control lies nearer the midpoint (10, 0) than
    // the exact one (10, 1). Its y is the least-squares control for the
    // chord-length parameters t_i (cumulative chord / path length), with both
    // ends on y = 0: sum(y_i b_i) / sum(b_i^2), b = 2 t (1 - t); computed
    // here on its own, it is 0.99953.
    std::vector<Point> const shallowPoints = onCurve(Point(0, 0), Point(10, 1), Point(20, 0), 10);
    PointRun shallow(shallowPoints);
    double const length = pathLength(shallow.ptrs());
    double acc = 0.0, sby = 0.0, sbb = 0.0;
    for (std::size_t i = 0; i < shallowPoints.size(); ++i) {
        if (i > 0)
            acc += std::hypot(shallowPoints[i].x - shallowPoints[i - 1].x, shallowPoints[i].y - shallowPoints[i - 1].y);
        double const t = acc / length, b = 2.0 * t * (1.0 - t);
        sby += shallowPoints[i].y * b;
        sbb += b * b;
    }
    double const leastSquaresY = sby / sbb;
    EXPECT_NEAR(leastSquaresY, 0.99953, 5e-6);
    m = Approximer_Pt_Controle_Selon_Meilleure_Methode(shallow.ptrs(), length, kTol2, &error, &control);
    EXPECT_EQ(m, e_Methode_Moindres_Carres);
    EXPECT_NEAR(control.x, 10.0, 1e-9);
    EXPECT_NEAR(control.y, leastSquaresY, 1e-12);
    EXPECT_LT(error, kTol2);
    EXPECT_TRUE(live.unchanged());
}

// Two points leave no interior point to fit, so the control is the midpoint: (0,0) and (4,2) give
// (2,1) with error 0. The length 4.47 is the rounded square root of 20.
TEST(MethodChoice, TwoPointsTakeTheMidpoint)
{
    PointRun two({Point(0, 0), Point(4, 2)});
    for (e_Type_Methode m : {e_Methode_Quadratique, e_Methode_Bezier}) {
        Point control;
        // Starts at an impossible value, so the 0.0 checked below must have been written by the
        // call.
        double error = -1.0;
        Approximer_Pt_Controle_Selon_Une_Methode(two.ptrs(), m, 4.47, &error, &control);
        EXPECT_EQ(control.x, 2.0);
        EXPECT_EQ(control.y, 1.0);
        EXPECT_EQ(error, 0.0);
    }
    Point control;
    EXPECT_EQ(Approximer_Pt_Controle(two.ptrs(), 4.47, kTol2, &control), e_Methode_Quadratique);
    // Equal parameters at both ends cannot pass for a fresh start, so the 0 and 1 below show that
    // the call sets them itself.
    two[0].t = 0.4;
    two[1].t = 0.4;
    EXPECT_EQ(Initialisation_Des_Points(two.ptrs(), 4.47, kTol2), e_Methode_Quadratique);
    EXPECT_NEAR(two[0].t, 0.0, 1e-7);
    EXPECT_NEAR(two[1].t, 1.0, 1e-7);
}

TEST(MethodChoice, NoMethodAccepted)
{
    // Interior points so far off that every squared error is infinite.
    PointRun wild({Point(0, 0), Point(1, 1e200), Point(2, -1e200), Point(3, 0)});
    // A recognisable start value: when no method is accepted, the control must come back untouched
    // while the error is set to DBL_MAX.
    Point control(-7, -7);
    double error = 0.0;
    e_Type_Methode m = Approximer_Pt_Controle_Selon_Meilleure_Methode(wild.ptrs(), 1e201, kTol2, &error, &control);
    EXPECT_EQ(m, e_Methode_Aucune);
    EXPECT_EQ(error, DBL_MAX);
    EXPECT_EQ(control.x, -7.0);
    EXPECT_EQ(control.y, -7.0);

    LiveHostObjects live;
    // The chords add up to about 1e200 + 2e200 + 1e200 = 4e200, so this length matches the run.
    EXPECT_EQ(Initialisation_Des_Points(wild.ptrs(), 4e200, kTol2), e_Methode_Aucune);
    EXPECT_EQ(wild[0].t, 0.0);  // chord-length parameters
    EXPECT_TRUE(live.unchanged());
}

// The first and last points coincide, so the chord has zero length and the apex method raises
// instead of returning a control.
TEST(MethodChoice, ApexOfAClosedRunRaises)
{
    PointRun closed({Point(0, 0), Point(1, 1), Point(2, 0), Point(0, 0)});
    Point control;
    double error;
    EXPECT_THROW(Approximer_Pt_Controle_Selon_Une_Methode(closed.ptrs(), e_Methode_Bezier, 4.0, &error, &control),
                 ZelSystem::AssertionError);
}

// Both fits take the same arguments and must reach the same known control, (10,20), from a start
// value far away from it.
TEST(Fits, BothVariantsFollowASampledCurve)
{
    for (bool byParameters : {false, true}) {
        SCOPED_TRACE(byParameters);
        PointRun run(onCurve(Point(0, 0), Point(10, 20), Point(20, 0), 12));
        Point start = run[0], end = run[11];
        Point control(-1, -1);
        double error = -1.0;
        LiveHostObjects live;
        bool done = byParameters ? Lissage::Fit_Courbe_Selon_t(run.ptrs(), pathLength(run.ptrs()), 0.01, 20,
                                                               e_Fit_Carres_Liste_Courbe, &start, &control, &end, &error)
                                 : Lissage::Fit_Courbe_Exploration(run.ptrs(), pathLength(run.ptrs()), 0.01, 20,
                                                                   e_Fit_Carres_Liste_Courbe, &start, &control, &end,
                                                                   &error);
        // False does not mean failure here: the control and the error checked below are both
        // within their bounds.
        EXPECT_FALSE(done);
        EXPECT_TRUE(live.unchanged());
        EXPECT_NEAR(control.x, 10.0, 0.1);
        EXPECT_NEAR(control.y, 20.0, 0.1);
        EXPECT_LT(error, 0.01);
        EXPECT_TRUE(GeomTest::isFresh(control));
    }
}

TEST(Fits, NoDependenceOnAnEarlierFitsParameters)
{
    // The shallow run is parametrised by chord length; its first t is reset.
    std::vector<Point> pts = onCurve(Point(0, 0), Point(10, 1), Point(20, 0), 10);
    PointRun clean(pts);
    PointRun stale(pts);
    // The only difference between the two runs. The results are compared for exact equality, so
    // any influence of the old t would show.
    stale[0].t = 0.37;
    Point s, e, c1, c2;
    double e1, e2;
    double const L = pathLength(clean.ptrs());
    Lissage::Fit_Courbe_Exploration(clean.ptrs(), L, 0.01, 20, e_Fit_Carres_Liste_Courbe, &s, &c1, &e, &e1);
    Lissage::Fit_Courbe_Exploration(stale.ptrs(), L, 0.01, 20, e_Fit_Carres_Liste_Courbe, &s, &c2, &e, &e2);
    EXPECT_EQ(c1.x, c2.x);
    EXPECT_EQ(c1.y, c2.y);
    EXPECT_EQ(e1, e2);
}

// Two identical runs separate -1 iterations from 0. With -1 the fit returns true without the
// parameter step; with 0 it returns false, and at least one interior t has moved.
TEST(Fits, NegativeIterationsSkipTheStep)
{
    PointRun run(onCurve(Point(0, 0), Point(10, 20), Point(20, 0), 8));
    PointRun again(onCurve(Point(0, 0), Point(10, 20), Point(20, 0), 8));
    double const L = pathLength(run.ptrs());
    Point s, e, c;
    double error;
    EXPECT_TRUE(Lissage::Fit_Courbe_Selon_t(run.ptrs(), L, 0.01, -1, e_Fit_Carres_Liste_Courbe, &s, &c, &e, &error));
    EXPECT_FALSE(Lissage::Fit_Courbe_Selon_t(again.ptrs(), L, 0.01, 0, e_Fit_Carres_Liste_Courbe, &s, &c, &e, &error));
    bool stepped = false;
    // Compares interior points only. Writing i + 1 < size() avoids the wrap-around that size() - 1
    // would give for an empty run.
    for (size_t i = 1; i + 1 < run.size(); ++i)
        stepped = stepped || run[i].t != again[i].t;
    EXPECT_TRUE(stepped);

    // Kind 6 answers whether the error is within the squared tolerance.
    EXPECT_TRUE(Lissage::Fit_Courbe_Selon_t(run.ptrs(), L, 1.0, -1, e_Fit_Carres_Deux_Sens, &s, &c, &e, &error));
    // A quadratic from (0,0) to (20,0) stays on one side of y = 0, so it cannot follow heights of
    // 3, -3 and 3.
    PointRun off({Point(0, 0), Point(5, 3), Point(10, -3), Point(15, 3), Point(20, 0)});
    EXPECT_FALSE(Lissage::Fit_Courbe_Selon_t(off.ptrs(), pathLength(off.ptrs()), 0.01, -1, e_Fit_Carres_Deux_Sens, &s,
                                             &c, &e, &error));
    EXPECT_GT(error, kTol2);
}

// The length is checked before any parameter is written, so the 0.3 set here must survive both
// throws. An empty list raises too, even with a valid length.
TEST(Fits, ZeroLengthIsRejectedFirst)
{
    PointRun run({Point(0, 0), Point(1, 1), Point(2, 0)});
    run[1].t = 0.3;
    Point s, e, c;
    double error;
    LiveHostObjects live;
    EXPECT_THROW(Lissage::Fit_Courbe_Selon_t(run.ptrs(), 0.0, 0.01, 20, e_Fit_Carres_Liste_Courbe, &s, &c, &e, &error),
                 ZelSystem::AssertionError);
    EXPECT_THROW(
        Lissage::Fit_Courbe_Exploration(run.ptrs(), -1.0, 0.01, 20, e_Fit_Carres_Liste_Courbe, &s, &c, &e, &error),
        ZelSystem::AssertionError);
    EXPECT_EQ(run[1].t, 0.3);
    std::vector<Point*> empty;
    EXPECT_THROW(Lissage::Fit_Courbe_Exploration(empty, 1.0, 0.01, 20, e_Fit_Carres_Liste_Courbe, &s, &c, &e, &error),
                 ZelSystem::AssertionError);
    EXPECT_TRUE(live.unchanged());
}

TEST(ExplorationRectangle, FlatOrMovesToTheBestCorner)
{
    // Two points: every corner has error 0.
    PointRun two({Point(0, 0), Point(10, 0)});
    Point const start(0, 0), end(10, 0), centre(5, 0), size(2, 2);
    // The size (2,2) puts the corners 1 away from the centre in x and y. Their errors are equal,
    // which counts as flat at threshold 0, so the centre keeps its place and its error of 1.0
    // although the corners have 0.
    ExplorationRectangle flat(two.ptrs(), start, centre, end, size, 1.0, 0.0, e_Fit_Carres_Liste_Courbe);
    EXPECT_TRUE(flat.flat);
    EXPECT_TRUE(flat.centreUnchanged);
    EXPECT_EQ(flat.centre.x, 5.0);
    EXPECT_EQ(flat.centreError, 1.0);

    // Equal errors do not count as flat against a threshold of -1, so the centre moves to a corner
    // and takes over its error.
    ExplorationRectangle never(two.ptrs(), start, centre, end, size, 1.0, -1.0, e_Fit_Carres_Liste_Courbe);
    EXPECT_FALSE(never.flat);
    EXPECT_FALSE(never.centreUnchanged);
    EXPECT_EQ(never.centreError, 0.0);
    EXPECT_DOUBLE_EQ(never.centre.x, 6.0);  // the first corner, (h, -k)
    EXPECT_DOUBLE_EQ(never.centre.y, -1.0);

    // Points on the curve with control (10, 4): the upper corners of a box
    // around (10, 3) are nearer.
    PointRun run(onCurve(Point(0, 0), Point(10, 4), Point(20, 0), 9));
    // With DBL_MAX as the centre's error, any corner with a finite error is an improvement. The
    // run is symmetric about x = 10, so (11,4) and (9,4) tie.
    ExplorationRectangle step(run.ptrs(), Point(0, 0), Point(10, 3), Point(20, 0), Point(2, 2), DBL_MAX, 0.0,
                              e_Fit_Carres_Liste_Courbe);
    EXPECT_FALSE(step.flat);
    EXPECT_FALSE(step.centreUnchanged);
    EXPECT_DOUBLE_EQ(step.centre.y, 4.0);
    EXPECT_DOUBLE_EQ(step.centre.x, 11.0);  // (h, k) comes before (-h, k) on a tie
    std::vector<Point> const atCentre = {Point(0, 0), Point(10, 3), Point(20, 0)};
    EXPECT_LT(step.centreError, Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(
                                    run.ptrs(), atCentre, 0.0, true, e_Fit_Carres_Liste_Courbe));
}

// The length and pointers are valid, so the kind is what gets rejected: once the named
// e_Fit_Aucun, once the value 7. Neither throw may leave objects behind.
TEST(Fits, RejectedKindLeavesNoTemporaries)
{
    PointRun run(onCurve(Point(0, 0), Point(10, 20), Point(20, 0), 8));
    double const L = pathLength(run.ptrs());
    Point s, e, c;
    double error;
    LiveHostObjects live;
    EXPECT_THROW(Lissage::Fit_Courbe_Exploration(run.ptrs(), L, 0.01, 20, e_Fit_Aucun, &s, &c, &e, &error),
                 ZelSystem::AssertionError);
    EXPECT_THROW(Lissage::Fit_Courbe_Selon_t(run.ptrs(), L, 0.01, 20, static_cast<e_Type_Fit_Courbe>(7), &s, &c, &e,
                                             &error),
                 ZelSystem::AssertionError);
    EXPECT_TRUE(live.unchanged());
}
