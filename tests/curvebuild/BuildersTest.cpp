// Curve builders, the fit choice and the grading of a curve's control.
#include "CurvesTestUtil.h"

#include "AssertionError.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <stdexcept>

using namespace ZelSystem::DXF;
using namespace CurvesTest;
using ZelSystem::Point2D;

namespace {

// A deep arc so large that its length overflows: both fits fail, the
// exploration with a NaN error, the other variant with an infinite one.
std::vector<Point> overflowingArc() { return onArc(Point(0, 0), Point(1e155, 2e155), Point(2e155, 0), 10); }

// NaN compares unequal to itself, so a plain == would reject two results that are both NaN.
bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

} // namespace

TEST(FitChoice, ErrorAndControlComeFromOneVariant)
{
    double errorA = 0.0, errorB = 0.0;
    Point controlA, controlB;
    {
        PointRun run(overflowingArc());
        // Neighbouring points are about 2.2e154 apart in x, which squares to about 4.9e308, beyond
        // the largest double.
        double len = Longueur_Du_Chemin(run.ptrs());
        Lissage::Fit_Courbe_Exploration(run.ptrs(), len, 0.01, 20, e_Fit_Carres_Liste_Courbe, &run[0], &controlA,
                                        &run[9], &errorA);
        PointRun again(overflowingArc());
        Lissage::Fit_Courbe_Selon_t(again.ptrs(), len, 0.01, 20, e_Fit_Carres_Liste_Courbe, &again[0], &controlB,
                                    &again[9], &errorB);
    }
    // These two checks guard the fixture: only while the variants fail with different errors can a
    // mix of one's error and the other's control be noticed.
    ASSERT_TRUE(std::isnan(errorA));
    ASSERT_FALSE(std::isnan(errorB));

    PointRun run(overflowingArc());
    Point control;
    double error = 0.0;
    // Starts as true so that the false expected below must have been written by the call.
    bool byParameters = true;
    Faire_Fits(run.ptrs(), 0.01, control, &error, &byParameters);
    EXPECT_TRUE(std::isnan(error));
    EXPECT_FALSE(byParameters);
    EXPECT_TRUE(sameValue(control.x, controlA.x) && sameValue(control.y, controlA.y))
        << control.x << " " << control.y;
}

TEST(FitChoice, TiesGoToTheExploration)
{
    // The starting values of -1 and true are both wrong answers, so the call has to set each of
    // them.
    PointRun run({Point(0, 0), Point(4, 2)});  // both errors 0
    Point control;
    double error = -1.0;
    bool byParameters = true;
    Faire_Fits(run.ptrs(), 0.01, control, &error, &byParameters);
    EXPECT_EQ(error, 0.0);
    EXPECT_FALSE(byParameters);
}

TEST(Builders, CurvesForAList)
{
    // The inner scope ends before the final check, so that the points and curves made by the test
    // itself are gone when the objects are compared.
    LiveHostObjects live;
    {
        PointRun arc(onArc(Point(0, 0), Point(10, 20), Point(20, 0), 10));
        std::unique_ptr<ZelCurve> c(Construire_Une_Courbe(0.01, arc.ptrs(), false));
        ASSERT_TRUE(c);
        EXPECT_NEAR(c->control()->x, 10.0, 1e-3);
        EXPECT_NEAR(c->control()->y, 20.0, 1e-3);
        EXPECT_EQ(c->p1()->category(), ZelPoint::Corner);
        EXPECT_NEAR(c->bezier()[4]->y, arc[4].y, 1e-3);  // samples follow the control

        PointRun two({Point(0, 0), Point(4, 2)});
        two[0].grading = {Point2D(1, 1)};
        // For two points the control is the middle of the chord, ((0+4)/2, (0+2)/2) = (2,1), and
        // the one passed in, arc[3], is ignored. The caller owns each curve returned.
        for (ZelCurve* made : {Construire_Une_Courbe(0.01, two.ptrs(), true),
                               Construire_La_Courbe1(&two[0], &arc[3], &two[1], two.ptrs())}) {
            std::unique_ptr<ZelCurve> m(made);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->control()->x, 2.0);
            EXPECT_EQ(m->control()->y, 1.0);
            EXPECT_EQ(m->p1()->gradingOffsets, two[0].grading);
        }
        // Unlike its sibling above, this builder refuses a list of two points.
        EXPECT_EQ(Construire_La_Courbe(&two[0], &arc[3], &two[1], two.ptrs()), nullptr);

        // First and last point coincide, so there is no chord to build on and the result is null.
        PointRun closed({Point(0, 0), Point(1, 1), Point(2, 0), Point(0, 0)});
        EXPECT_EQ(Construire_Une_Courbe(0.01, closed.ptrs(), false), nullptr);
    }
    EXPECT_TRUE(live.unchanged());
}

// A fit that fails, or the marker of one, never becomes a curve.
TEST(Builders, FailedFitsMakeNoCurve)
{
    LiveHostObjects live;
    PointRun run(overflowingArc());
    EXPECT_EQ(Construire_Une_Courbe(0.01, run.ptrs(), true), nullptr);
    EXPECT_EQ(Construire_Une_Courbe(0.01, run.ptrs(), false), nullptr);

    PointRun arc(onArc(Point(0, 0), Point(10, 20), Point(20, 0), 10));
    // The first is the marker; the other two show that one coordinate that is not finite is enough
    // to refuse the control.
    for (Point bad : {Point(-DBL_MAX, -DBL_MAX), Point(NAN, 1.0), Point(1.0, INFINITY)}) {
        EXPECT_EQ(Construire_La_Courbe1(&arc[0], &bad, &arc[9], arc.ptrs()), nullptr);
        EXPECT_EQ(Construire_La_Courbe(&arc[0], &bad, &arc[9], arc.ptrs()), nullptr);
    }
    EXPECT_TRUE(live.unchanged());
}

// With the middle at 3 the path is 3 + 2 = 5 and the chord 1, exactly a fifth, which is not
// enough. At 2.9 the path is 2.9 + 1.9 = 4.8, a fifth is 0.96, and the chord of 1 passes.
TEST(Builders, ThreePointsNeedAChordAboveAFifthOfThePath)
{
    struct Case {
        double middle;
        bool curve;
    } const cases[] = {{3.0, false}, {2.9, true}};
    for (Case const& c : cases) {
        PointRun run({Point(0, 0), Point(0, c.middle), Point(0, 1)});
        Point control(1, 1);
        std::unique_ptr<ZelCurve> made(Construire_La_Courbe1(&run[0], &control, &run[2], run.ptrs()));
        EXPECT_EQ(bool(made), c.curve) << c.middle;
    }
}

TEST(Builders, CurveLeavingThePointsBox)
{
    // Four points of a deep arc: its samples at 4/9 and 5/9 rise above them.
    std::vector<Point> arc;
    // The height is 40t(1-t): the points reach 8.4 at t = 0.3 and 0.7, while the sample at 4/9
    // reaches about 9.88, far more than the 0.01 allowed.
    for (double t : {0.0, 0.3, 0.7, 1.0})
        arc.push_back(Bezier_Quadratique(t, Point(0, 0), Point(10, 20), Point(20, 0)));
    PointRun bulging(arc);
    EXPECT_TRUE(Courbe_Deborde_Rect(bulging.ptrs(), 0.01, false));
    PointRun straight({Point(0, 0), Point(1, 0.5), Point(2, 1), Point(3, 1.5)});
    EXPECT_FALSE(Courbe_Deborde_Rect(straight.ptrs(), 0.01, false));
}

TEST(Grading, TwoPointCurveMovesWithTheMeanOfItsEnds)
{
    PointRun run({Point(0, 0), Point(4, 2)});
    run[0].grading = {Point2D(1, 0), Point2D(0, 2)};
    run[1].grading = {Point2D(3, 2), Point2D(2, 0)};
    auto table = tableOfSizes("1 2", "1");
    Point unused;
    std::unique_ptr<ZelCurve> curve(Construire_La_Courbe1(&run[0], &unused, &run[1], run.ptrs()));
    ASSERT_TRUE(curve);
    Grader_Cette_Courbe(run.ptrs(), curve.get(), 0.01, *table);
    // Means are taken size by size: (1,0) and (3,2) give (2,1), (0,2) and (2,0) give (1,1).
    EXPECT_EQ(curve->control()->gradingOffsets, (std::vector<Point2D>{Point2D(2, 1), Point2D(1, 1)}));

    // The same through the pipeline.
    Curves curves;
    Traiter_Points_Inflexion(run.ptrs(), curves.list, *table);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].control()->gradingOffsets, (std::vector<Point2D>{Point2D(2, 1), Point2D(1, 1)}));
}

TEST(Grading, UngradedOrBadlyGradedPointsLeaveTheControl)
{
    auto table = tableOfSizes("1 2", "1");
    PointRun run(onArc(Point(0, 0), Point(10, 20), Point(20, 0), 10));
    std::unique_ptr<ZelCurve> curve(Construire_Une_Courbe(0.01, run.ptrs(), false));
    ASSERT_TRUE(curve);
    // A recognisable value: with no graded point in the run it must survive the call untouched.
    curve->control()->gradingOffsets = {Point2D(7, 7)};
    Grader_Cette_Courbe(run.ptrs(), curve.get(), 0.01, *table);
    EXPECT_EQ(curve->control()->gradingOffsets, (std::vector<Point2D>{Point2D(7, 7)}));

    // One graded point: the others count as not moved.
    run[5].grading = {Point2D(0, 0), Point2D(0, 0)};
    Grader_Cette_Courbe(run.ptrs(), curve.get(), 0.01, *table);
    ASSERT_EQ(curve->control()->gradingOffsets.size(), 2u);
    EXPECT_NEAR(curve->control()->gradingOffsets[1].y, 0.0, 1e-6);

    // An offset missing for the second size.
    LiveHostObjects live;
    curve->control()->gradingOffsets.clear();
    run[5].grading = {Point2D(1, 1)};
    // The table has two sizes but the point only one offset. The throw must come before the
    // control is written and must leave no object behind.
    EXPECT_THROW(Grader_Cette_Courbe(run.ptrs(), curve.get(), 0.01, *table), std::out_of_range);
    EXPECT_TRUE(curve->control()->gradingOffsets.empty());
    EXPECT_TRUE(live.unchanged());

    EXPECT_THROW(Grader_Cette_Courbe(run.ptrs(), nullptr, 0.01, *table), ZelSystem::AssertionError);
}

TEST(ListOperations, SubSectionsAndInflexions)
{
    std::vector<Point> pts;
    for (int k = 0; k < 8; ++k)
        pts.emplace_back(k, 0);
    PointRun run(pts);
    std::vector<std::vector<Point*>> sections;
    // Points 3 and 4 alone are too few for a section when the flag is false; 3 to 5 gives three
    // points and is taken.
    Ajouter_Sous_Section(run.ptrs(), 3, 4, &sections, false);
    EXPECT_TRUE(sections.empty());
    Ajouter_Sous_Section(run.ptrs(), 3, 5, &sections, false);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0], (std::vector<Point*>{&run[3], &run[4], &run[5]}));
    Ajouter_Sous_Section(run.ptrs(), 3, 7, &sections, true);  // starts where one starts
    Ajouter_Sous_Section(run.ptrs(), 0, 5, &sections, true);  // ends where one ends
    EXPECT_EQ(sections.size(), 1u);
    // Starting where another section ends is allowed, since neighbours share their joint point.
    Ajouter_Sous_Section(run.ptrs(), 5, 7, &sections, true);
    EXPECT_EQ(sections.size(), 2u);

    EXPECT_DOUBLE_EQ(Longueur_Du_Chemin(run.ptrs()), 7.0);
    EXPECT_EQ(Longueur_Du_Chemin({&run[2]}), 0.0);
    // A single point has length 0, but an empty list is an error and not a length of 0.
    EXPECT_THROW(Longueur_Du_Chemin({}), std::out_of_range);

    std::vector<InfoPoint> infos(5);
    infos[1].turnAngle = 1;
    infos[2].turnAngle = -1;
    infos[3].turnAngle = 1;
    infos[4].turnAngle = -1;  // the pair (3, 4) is never tested
    std::vector<int> cuts;
    // The signs change between 1 and 2 and between 2 and 3; each cut is the first index of its
    // pair.
    EXPECT_TRUE(Contient_Points_Inflexion(run.ptrs(), infos, &cuts));
    EXPECT_EQ(cuts, (std::vector<int>{1, 2}));
}
