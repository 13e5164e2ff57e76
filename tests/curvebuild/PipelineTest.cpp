// The curve creators' entry: runs of curve points become graded curves.
#include "CurvesTestUtil.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cfloat>
#include <stdexcept>

using namespace ZelSystem::DXF;
using namespace CurvesTest;
using ZelSystem::Point2D;

namespace {

Point const A(0, 0), C1(10, 20), B(20, 0), C2(30, -30), E(40, 0);

// The deep arc A-C1-B of ten points.
std::vector<Point> deepArc() { return onArc(A, C1, B, 10); }

// The deep arc followed by B'(k/9), k = 1..9, of B-C2-E: 19 points, one
// inflexion at index 9.
std::vector<Point> sCurve()
{
    std::vector<Point> pts = deepArc();
    std::vector<Point> second = onArc(B, C2, E, 10, 1);
    pts.insert(pts.end(), second.begin(), second.end());
    return pts;
}

void expectCurve(ZelCurve const& c, Point p1, Point control, Point p2)
{
    EXPECT_DOUBLE_EQ(c.p1()->x, p1.x);
    EXPECT_DOUBLE_EQ(c.p1()->y, p1.y);
    EXPECT_DOUBLE_EQ(c.p2()->x, p2.x);
    EXPECT_DOUBLE_EQ(c.p2()->y, p2.y);
    EXPECT_NEAR(c.control()->x, control.x, 1e-3);
    EXPECT_NEAR(c.control()->y, control.y, 1e-3);
}

} // namespace

TEST(Pipeline, DeepArcIsOneCurveAndOneSizeLeavesItUngraded)
{
    PointRun run(deepArc());
    for (size_t i = 0; i < run.size(); ++i)
        run[i].grading = {Point2D(1.0, 2.0)};
    auto table = tableOfSizes("M", "M");
    ASSERT_EQ(table->gradingNest().sizeNumberList().size(), 1);

    Curves curves;
    EXPECT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, *table));
    ASSERT_EQ(curves.size(), 1u);
    expectCurve(curves[0], A, C1, B);
    EXPECT_TRUE(curves[0].control()->gradingOffsets.empty());
    // The ends carry the offsets of the points they were made from.
    ASSERT_EQ(curves[0].p1()->gradingOffsets.size(), 1u);
    EXPECT_EQ(curves[0].p1()->gradingOffsets[0], Point2D(1.0, 2.0));
}

TEST(Pipeline, SCurveIsCutAtItsInflexion)
{
    PointRun run(sCurve());
    RuleTable empty;
    Curves curves;
    EXPECT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, empty));
    ASSERT_EQ(curves.size(), 2u);
    expectCurve(curves[0], A, C1, B);
    expectCurve(curves[1], B, C2, E);
    EXPECT_EQ(curves[0].p2()->x, run[9].x);
    EXPECT_EQ(curves[1].p1()->x, run[9].x);
}

// Each point of the S-curve moved by (0.5 s, s 2t(1-t)) at size s = 1, 2, t
// its own arc's parameter: the graded arcs have their controls moved by
// (0.5 s, s).
TEST(Pipeline, TwoSizesGradeEveryControl)
{
    PointRun run(sCurve());
    for (size_t i = 0; i < run.size(); ++i) {
        double t = (i <= 9 ? i : i - 9) / 9.0;
        double b = 2.0 * t * (1.0 - t);
        run[i].grading = {Point2D(0.5, b), Point2D(1.0, 2.0 * b)};
    }
    auto table = tableOfSizes("1 2", "1");
    Curves curves;
    Traiter_Points_Inflexion(run.ptrs(), curves.list, *table);
    ASSERT_EQ(curves.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        std::vector<Point2D> const& o = curves[c].control()->gradingOffsets;
        ASSERT_EQ(o.size(), 2u) << "curve " << c;
        EXPECT_NEAR(o[0].x, 0.5, 1e-3);
        EXPECT_NEAR(o[0].y, 1.0, 1e-3);
        EXPECT_NEAR(o[1].x, 1.0, 1e-3);
        EXPECT_NEAR(o[1].y, 2.0, 1e-3);
    }
}

TEST(Pipeline, ShortRuns)
{
    RuleTable empty;
    {
        // Turns back: the chord is only 0.2 of the path.
        PointRun run({Point(0, 0), Point(0, 3), Point(0, 1)});
        Curves curves;
        EXPECT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, empty));
        EXPECT_EQ(curves.size(), 0u);
    }
    {
        PointRun run({Point(0, 0), Point(4, 2)});
        Curves curves;
        EXPECT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, empty));
        ASSERT_EQ(curves.size(), 1u);
        expectCurve(curves[0], Point(0, 0), Point(2, 1), Point(4, 2));
    }
    {
        std::vector<Point*> none;
        Curves curves;
        EXPECT_FALSE(Traiter_Points_Inflexion(none, curves.list, empty));
        EXPECT_EQ(curves.size(), 0u);
    }
}

// Runs no curve can follow give none, and the caller falls back.
TEST(Pipeline, DegenerateRunsGiveNoCurve)
{
    RuleTable empty;
    std::vector<Point> circle;
    for (int k = 0; k <= 12; ++k)
        circle.emplace_back(std::cos(k * M_PI / 6.0) * 5.0, std::sin(k * M_PI / 6.0) * 5.0);
    circle.back() = circle.front();
    struct Case {
        char const* what;
        std::vector<Point> pts;
    } const cases[] = {
        {"closed run", circle},
        {"closed triangle", {Point(0, 0), Point(4, 0), Point(2, 3), Point(0, 0)}},
        {"one point", {Point(1, 1)}},
        {"all at one place", {Point(1, 1), Point(1, 1), Point(1, 1), Point(1, 1)}},
        {"two at one place", {Point(1, 1), Point(1, 1)}},
    };
    for (Case const& c : cases) {
        PointRun run(c.pts);
        Curves curves;
        LiveHostObjects live;
        EXPECT_NO_THROW(EXPECT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, empty))) << c.what;
        EXPECT_EQ(curves.size(), 0u) << c.what;
        EXPECT_TRUE(live.unchanged()) << c.what;
    }
}

// Coordinates whose path length overflows: no fit can succeed, no curve.
TEST(Pipeline, OverflowingRunGivesNoCurve)
{
    RuleTable empty;
    PointRun run(onArc(Point(0, 0), Point(1e200, 2e200), Point(2e200, 0), 10));
    Curves curves;
    EXPECT_NO_THROW(EXPECT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, empty)));
    EXPECT_EQ(curves.size(), 0u);
}

// An exception that leaves the pipeline takes the curves made so far with it.
TEST(Pipeline, CurvesAreDeletedWhenAnExceptionPasses)
{
    PointRun run(sCurve());
    // The second arc's points have one offset for a table of two sizes.
    for (size_t i = 0; i < run.size(); ++i)
        run[i].grading = i <= 9 ? std::vector<Point2D>{Point2D(0, 0), Point2D(0, 0)}
                                : std::vector<Point2D>{Point2D(0, 0)};
    auto table = tableOfSizes("1 2", "1");
    LiveHostObjects live;
    std::vector<ZelCurve*> curves;
    EXPECT_THROW(Traiter_Points_Inflexion(run.ptrs(), curves, *table), std::out_of_range);
    EXPECT_TRUE(curves.empty());
    EXPECT_TRUE(live.unchanged());
}

// A wavy arc that no single curve follows within the tolerance is divided
// into local sections.
TEST(Pipeline, WavyArcGivesOrderedLocalCurves)
{
    PointRun run(wavyArc(60));
    RuleTable empty;
    LiveHostObjects live;
    {
        // One section: the wave keeps the run convex.
        std::vector<InfoPoint> infos;
        Calculer_Valeurs(run.ptrs(), &infos);
        std::vector<int> cuts;
        ASSERT_FALSE(Contient_Points_Inflexion(run.ptrs(), infos, &cuts));
    }
    std::vector<std::pair<int, int>> spans;
    std::vector<std::vector<double>> first;
    {
        Curves curves;
        ASSERT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, empty));
        ASSERT_GE(curves.size(), 2u);
        for (ZelCurve* c : curves.list) {
            int a = run.indexOf(c->p1()->x, c->p1()->y);
            int b = run.indexOf(c->p2()->x, c->p2()->y);
            ASSERT_GE(a, 0);
            ASSERT_GT(b, a) << "a curve runs along the run";
            spans.emplace_back(a, b);
            first.push_back({c->p1()->x, c->p1()->y, c->control()->x, c->control()->y, c->p2()->x, c->p2()->y});
        }
        std::vector<std::pair<int, int>> sorted = spans;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i)
            EXPECT_LE(sorted[i - 1].second, sorted[i].first) << "curves overlap";

        // The same records again give the same curves.
        Curves again;
        ASSERT_TRUE(Traiter_Points_Inflexion(run.ptrs(), again.list, empty));
        ASSERT_EQ(again.size(), curves.size());
        for (size_t i = 0; i < again.size(); ++i) {
            ZelCurve const& c = again[i];
            EXPECT_EQ((std::vector<double>{c.p1()->x, c.p1()->y, c.control()->x, c.control()->y, c.p2()->x,
                                           c.p2()->y}),
                      first[i])
                << "curve " << i;
        }
    }
    EXPECT_TRUE(live.unchanged());
}

// Hand-made local sections whose outcome is known without the fitter: on a
// quadratic, the fit finds its control (error near 0); a zigzag of
// amplitude 5 no quadratic follows within 0.01. Five points at x = 0 .. 4
// on y = 0 but the middle one at y = h: the best quadratic with the ends
// fixed (control y 0.94 h) still leaves about 0.25 h^2 summed, 0.05 h^2 per
// point, so h = 0.1 is above the squared tolerance 1e-4 (5e-4) and h = 0.02
// below it (2e-5). The sections outside give no curve, the others a curve
// each, in section order, by either fit variant.
TEST(Pipeline, HandMadeLocalSectionsOutsideTheToleranceGiveNoCurve)
{
    std::vector<Point> const arc = onArc(A, C1, B, 10);
    std::vector<Point> const zigzag = {Point(20, 0), Point(22, 5), Point(24, -5), Point(26, 5), Point(28, -5),
                                       Point(30, 0)};
    std::vector<Point> const secondArc = onArc(Point(30, 0), Point(40, -30), Point(50, 0), 10);
    auto bump = [](double x0, double h) {
        return std::vector<Point>{Point(x0, 0), Point(x0 + 1, 0), Point(x0 + 2, h), Point(x0 + 3, 0), Point(x0 + 4, 0)};
    };
    std::vector<Point> const high = bump(50, 0.1), low = bump(54, 0.02);
    struct Expected {
        Point p1, control, p2;
        double near;  // how close the control must be
    };
    RuleTable empty;
    for (bool byParameters : {false, true}) {
        SCOPED_TRACE(byParameters ? "by parameters" : "by exploration");
        LiveHostObjects live;
        {
            PointRun r1(arc), r2(zigzag), r3(secondArc), r4(high), r5(low);
            Curves curves;
            Construire_Courbes_Locales(0.01, byParameters, {r1.ptrs(), r2.ptrs(), r3.ptrs(), r4.ptrs(), r5.ptrs()},
                                       empty, curves.list);
            std::vector<Expected> const expected = {{A, C1, B, 1e-3},
                                                    {Point(30, 0), Point(40, -30), Point(50, 0), 1e-3},
                                                    {Point(54, 0), Point(56, 0.94 * 0.02), Point(58, 0), 5e-3}};
            ASSERT_EQ(curves.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ZelCurve const& c = curves[i];
                Expected const& x = expected[i];
                EXPECT_EQ(c.p1()->x, x.p1.x) << i;
                EXPECT_EQ(c.p1()->y, x.p1.y) << i;
                EXPECT_EQ(c.p2()->x, x.p2.x) << i;
                EXPECT_EQ(c.p2()->y, x.p2.y) << i;
                EXPECT_NEAR(c.control()->x, x.control.x, x.near) << i;
                EXPECT_NEAR(c.control()->y, x.control.y, x.near) << i;
            }
        }
        EXPECT_TRUE(live.unchanged());
    }
}

// Of the local sections of a run that one curve cannot follow, those whose
// own fit misses their points by more than the tolerance give no curve;
// every other curve is the one their fit gives, to the last bit (a second
// check beside the hand-made sections above).
TEST(Pipeline, LocalSectionsOutsideTheToleranceGiveNoCurve)
{
    RuleTable empty;
    double const tol = 0.01;
    for (auto const& wave : {std::make_pair(60, 0.05), std::make_pair(30, 0.1), std::make_pair(40, 0.1)}) {
        SCOPED_TRACE(testing::Message() << wave.first << " points, wave " << wave.second);
        // What the per-section driver does, step by step.
        PointRun steps(wavyArc(wave.first, wave.second));
        std::vector<Point*>& pts = steps.ptrs();
        std::vector<InfoPoint> infos;
        Calculer_Valeurs(pts, &infos);
        std::vector<int> cuts;
        ASSERT_FALSE(Contient_Points_Inflexion(pts, infos, &cuts));
        Point control;
        double error = 0.0;
        bool byParameters = false;
        Faire_Fits(pts, tol, control, &error, &byParameters);
        std::vector<int> splits;
        Collecter_Intersections(pts, Point(control.x, control.y), &splits);
        std::vector<std::vector<Point*>> local;
        Trouver_Sections_Locales(pts, infos, splits, tol, &local);
        Curves expected;
        std::size_t outside = 0;
        for (std::vector<Point*>& section : local) {
            std::unique_ptr<ZelCurve> c(Construire_Une_Courbe(tol, section, byParameters));
            ASSERT_TRUE(c);
            // the error as the fit that placed the control measures it
            std::vector<Point> const poly = {*section.front(), Point(c->control()->x, c->control()->y),
                                             *section.back()};
            double const e = Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(
                section, poly, 0.0, !byParameters, e_Fit_Carres_Liste_Courbe);
            if (e > tol * tol)
                ++outside;
            else
                expected.list.push_back(c.release());
        }
        EXPECT_GE(outside, 1u) << "the run shows no section outside the tolerance";

        PointRun run(wavyArc(wave.first, wave.second));
        Curves curves;
        ASSERT_TRUE(Traiter_Points_Inflexion(run.ptrs(), curves.list, empty));
        ASSERT_EQ(curves.size(), expected.size());
        for (std::size_t i = 0; i < curves.size(); ++i) {
            ZelCurve const& c = curves[i];
            ZelCurve const& x = expected[i];
            EXPECT_EQ((std::vector<double>{c.p1()->x, c.p1()->y, c.control()->x, c.control()->y, c.p2()->x,
                                           c.p2()->y}),
                      (std::vector<double>{x.p1()->x, x.p1()->y, x.control()->x, x.control()->y, x.p2()->x,
                                           x.p2()->y}))
                << "curve " << i;
        }
    }
}
