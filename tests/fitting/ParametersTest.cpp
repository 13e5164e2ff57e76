/*
 * Checks the steps that give each point a parameter t, compute a control point from those
 * parameters, and refine them against that control. The parameters come first, from chord lengths
 * or from a sampled curve; Calculer_Point_Controle then reads them, and Reevaluer_Ui moves them in
 * place. The t stored in the points is the state these steps share, so many tests set it by hand
 * to isolate one step.
 */
#include "CurveTestUtil.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace ZelSystem::DXF;
using CurveTest::makeCurve;
using CurveTest::PointRun;

namespace {

// The golden run: B(t) of (0,0), (1,2), (2,0) at t = 0, 1/4, 1/2, 3/4, 1.
std::vector<Point> goldenRun()
{
    std::vector<Point> pts = {Point(0, 0), Point(0.5, 0.75), Point(1, 1), Point(1.5, 0.75), Point(2, 0)};
    // Multiples of 0.25 are exact in binary, as are the coordinates, which lets the tests using
    // this run compare with EXPECT_EQ.
    for (int i = 0; i < 5; ++i)
        pts[i].t = 0.25 * i;
    return pts;
}

} // namespace

// Each t is the distance travelled so far divided by the given length: chords of 1 and 2 over 3
// give 0, 1/3 and 1. A single point gets 0.
TEST(Initialiser_t_Selon_Points, ChordLengthFromAFreshStart)
{
    PointRun run({Point(0, 0), Point(1, 0), Point(3, 0)});
    run[0].t = 0.7;  // left by an earlier fit
    Initialiser_t_Selon_Points(run.ptrs(), 3.0);
    EXPECT_EQ(run[0].t, 0.0);
    EXPECT_EQ(run[1].t, 1.0 / 3.0);
    EXPECT_EQ(run[2].t, 1.0);

    PointRun single({Point(4, 4)});
    single[0].t = 0.3;
    Initialiser_t_Selon_Points(single.ptrs(), 1.0);
    EXPECT_EQ(single[0].t, 0.0);
}

TEST(Initialiser_t, FromASampleSegment)
{
    Point a(8, 0), b(10, 0);
    // The result is (index + fraction along the segment) / 9. The foot of (8,3) is at a, giving
    // 4/9; the foot of (9,1) is halfway, giving 4.5/9.
    EXPECT_DOUBLE_EQ(Initialiser_t(a, b, Point(8, 3), 4), 4.0 / 9.0);
    EXPECT_DOUBLE_EQ(Initialiser_t(a, b, Point(10, -3), 4), 5.0 / 9.0);
    EXPECT_DOUBLE_EQ(Initialiser_t(a, b, Point(9, 1), 4), 4.5 / 9.0);
    // Unsigned: a foot before a mirrors one beyond it.
    EXPECT_DOUBLE_EQ(Initialiser_t(a, b, Point(7, 0), 4), Initialiser_t(a, b, Point(9, 0), 4));
    // A segment of zero length has no direction to project on, so it raises.
    EXPECT_THROW(Initialiser_t(a, a, Point(1, 1), 0), ZelSystem::AssertionError);
}

TEST(Initialiser_t_Selon_Courbe, EveryPointFromItsNearestSegment)
{
    // Evenly spaced controls on a line make x = 18t, so the expected parameter of each point is
    // simply its x / 18.
    auto curve = makeCurve(Point(0, 0), Point(9, 0), Point(18, 0));
    PointRun run({Point(0, 0), Point(3, 1), Point(9, -2), Point(18, 0)});
    for (size_t i = 0; i < run.size(); ++i)
        run[i].t = -5.0;
    Initialiser_t_Selon_Courbe(curve.get(), run.ptrs());
    EXPECT_NEAR(run[0].t, 0.0, 1e-7);
    EXPECT_NEAR(run[1].t, 3.0 / 18.0, 1e-7);
    EXPECT_NEAR(run[2].t, 0.5, 1e-7);
    EXPECT_NEAR(run[3].t, 1.0, 1e-7);
}

TEST(Calculer_Point_Controle, GoldenLeastSquares)
{
    PointRun run(goldenRun());
    Point c = Calculer_Point_Controle(run.ptrs());
    EXPECT_EQ(c.x, 1.0);
    EXPECT_EQ(c.y, 2.0);
    EXPECT_TRUE(GeomTest::isFresh(c));
}

TEST(Calculer_Point_Controle, RecoversTheControlOfSampledCurve)
{
    // The parameters are uneven but exact, so the least-squares residual is zero and the control
    // is recovered up to rounding.
    Point a(1, 1), c(4, 9), e(11, -2);
    std::vector<Point> pts;
    for (double t : {0.0, 0.1, 0.3, 0.45, 0.7, 0.85, 1.0}) {
        Point p = Bezier_Quadratique(t, a, c, e);
        p.t = t;
        pts.push_back(p);
    }
    PointRun run(pts);
    Point got = Calculer_Point_Controle(run.ptrs());
    EXPECT_NEAR(got.x, 4.0, 1e-12);
    EXPECT_NEAR(got.y, 9.0, 1e-12);

    // The control's weight 2t(1 - t) is 0 at both t = 0 and t = 1, so nothing determines it and
    // the result is not finite. Callers must treat two points separately.
    PointRun two({Point(0, 0), Point(1, 0)});
    two[1].t = 1.0;
    Point none = Calculer_Point_Controle(two.ptrs());
    EXPECT_FALSE(std::isfinite(none.x));
    EXPECT_FALSE(std::isfinite(none.y));
}

// With t = 0.01 for the middle point, the first case would compute x = (1 - 0.0002) / 0.0198,
// about 50.5, far past the largest x of 2. On a straight run such a value is replaced.
TEST(Calculer_Point_Controle, StraightRunRule)
{
    struct Case {
        char const* what;
        std::vector<Point> pts;
        double t1;
        double x;
    };
    Case const cases[] = {
        {"far beyond the largest x", {Point(0, 0), Point(1, 0), Point(2, 0)}, 0.01, -3.0},
        {"all x negative: beyond 0", {Point(-10, 0), Point(-9, 0), Point(-8, 0)}, 0.01, -5.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PointRun run(c.pts);
        run[1].t = c.t1;
        run[2].t = 1.0;
        Point got = Calculer_Point_Controle(run.ptrs());
        EXPECT_EQ(got.x, c.x);
        EXPECT_EQ(got.y, 0.0);
    }
    // A bent run keeps its computed x.
    PointRun bent({Point(0, 0), Point(1, 0.5), Point(2, 0)});
    bent[1].t = 0.01;
    bent[2].t = 1.0;
    EXPECT_GT(Calculer_Point_Controle(bent.ptrs()).x, 40.0);
}

// Every point already lies on the curve at its own t, so the Newton step is exactly zero.
TEST(Reevaluer_Ui, StationaryParametersStay)
{
    PointRun run(goldenRun());
    Point control(1, 2);
    Reevaluer_Ui(run.ptrs(), &control);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(run[i].t, 0.25 * i);
}

TEST(Reevaluer_Ui, NewtonStepAndRenormalisation)
{
    // Points on the line y = 0 with a straight curve: each t moves to x / 2.
    PointRun run({Point(0, 0), Point(0.5, 0), Point(1.5, 0), Point(2, 0)});
    run[1].t = 0.5;
    run[2].t = 0.5;
    run[3].t = 1.0;
    Point control(1, 0);
    Reevaluer_Ui(run.ptrs(), &control);
    EXPECT_DOUBLE_EQ(run[1].t, 0.25);
    EXPECT_DOUBLE_EQ(run[2].t, 0.75);
    EXPECT_EQ(run[3].t, 1.0);

    // Steps to -0.5 and 0.5 are renormalised over that span; the ends never are.
    PointRun back({Point(0, 0), Point(-1, 0), Point(1, 0), Point(2, 0)});
    back[1].t = 0.1;
    back[2].t = 0.5;
    back[3].t = 1.0;
    Reevaluer_Ui(back.ptrs(), &control);
    // The span runs from -0.5 to 0.5 and has length 1, so the two values become (-0.5 + 0.5) / 1 =
    // 0 and (0.5 + 0.5) / 1 = 1.
    EXPECT_DOUBLE_EQ(back[1].t, 0.0);
    EXPECT_DOUBLE_EQ(back[2].t, 1.0);
    EXPECT_EQ(back[0].t, 0.0);
    EXPECT_EQ(back[3].t, 1.0);
}

// When the first and last points coincide, the interior parameters must come back exactly as they
// were set.
TEST(Reevaluer_Ui, ClosedRunStepsNothing)
{
    PointRun run({Point(0, 0), Point(1, 1), Point(2, 0), Point(0, 0)});
    run[1].t = 0.3;
    run[2].t = 0.6;
    run[3].t = 1.0;
    Point control(1, 3);
    Reevaluer_Ui(run.ptrs(), &control);
    EXPECT_EQ(run[1].t, 0.3);
    EXPECT_EQ(run[2].t, 0.6);
}

TEST(Reevaluer_Ui, ZeroDenominatorSkipsThePoint)
{
    // Control on the first point: no Newton step is defined there.
    PointRun run({Point(0, 0), Point(1, 1), Point(2, 0)});
    run[1].t = 0.5;
    run[2].t = 1.0;
    // This makes the curve's derivative zero at t = 0, where the distance to the first point is
    // zero too, so a step there would be 0 / 0. The middle point may move but must stay finite.
    Point control(0, 0);
    Reevaluer_Ui(run.ptrs(), &control);
    EXPECT_EQ(run[0].t, 0.0);
    EXPECT_TRUE(std::isfinite(run[1].t));
}
