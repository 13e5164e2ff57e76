// The curve creators on runs taken from real pattern files: every layer-1
// polyline of the corpus, its interior vertices taken as curve points
// between its two ends (repeated vertices dropped, as the curve-run builder
// does), in the file's coordinates. Every curve made must follow the points it replaces within the
// tolerance.
#include "CurvesTestUtil.h"
#include "BasicProcessor.h"
#include "DXFGrammar.h"
#include "support/Corpus.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace ZelSystem::DXF;
using namespace CurvesTest;

namespace {

// The layer-1 polylines of the file's blocks, as runs of their vertices.
std::vector<std::vector<Point>> layerOneRuns(QString const& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray const bytes = f.readAll();
    BasicProcessor collector;
    Grammar(&collector).parse(bytes.constData(), bytes.constData() + bytes.size());
    std::vector<std::vector<Point>> runs;
    for (Section const& s : collector.sections)
        for (Block const& b : s.blocks)
            for (Polyline const& p : b.polylines) {
                if (p.layer != 1)
                    continue;
                std::vector<Point> run;
                for (Point const& v : p.vertices)
                    if (run.empty() || !(std::fabs(v.x - run.back().x) <= 1e-12 &&
                                         std::fabs(v.y - run.back().y) <= 1e-12))
                        run.push_back(Point(v.x, v.y));
                if (run.size() >= 2)
                    runs.push_back(run);
            }
    return runs;
}

struct Fit {
    double exact;     // kind 4, exact distances
    double polyline;  // kind 4, distances to the sample polyline
    double farthest;  // largest distance of a point to the curve
};

// The curve against the run points from its first end to its second (the
// curves of local sections do not come in run order).
bool fitOf(ZelCurve const& c, PointRun& run, Fit& fit)
{
    std::size_t a = 0;
    while (a < run.size() && !(run[a].x == c.p1()->x && run[a].y == c.p1()->y))
        ++a;
    std::size_t b = a + 1;
    while (b < run.size() && !(run[b].x == c.p2()->x && run[b].y == c.p2()->y))
        ++b;
    if (b >= run.size())
        return false;
    std::vector<Point*> stretch(run.ptrs().begin() + long(a), run.ptrs().begin() + long(b) + 1);
    std::vector<Point> const poly = {Point(c.p1()->x, c.p1()->y), Point(c.control()->x, c.control()->y),
                                     Point(c.p2()->x, c.p2()->y)};
    fit.exact = Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(stretch, poly, 0.0, true,
                                                                         e_Fit_Carres_Liste_Courbe);
    fit.polyline = Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(stretch, poly, 0.0, false,
                                                                            e_Fit_Carres_Liste_Courbe);
    fit.farthest = Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(stretch, poly, 0.0, true,
                                                                            e_Fit_Max_Liste_Courbe);
    return true;
}

} // namespace

// A curve keeps its control only when the fit that placed it (exact
// distances for one fit variant, distances to the samples for the other)
// puts the points within the squared tolerance on average.
TEST(RealRuns, EveryCurveFollowsItsPointsWithinTheTolerance)
{
    RuleTable empty;
    double const tol2 = 0.01 * 0.01;
    std::size_t runs = 0, curves = 0, aboveExact = 0, aboveBoth = 0;
    double farthest = 0.0;
    bool any = false;
    for (char const* name : TrelTest::corpusDxfFiles()) {
        QString const path = TrelTest::corpusFile(name);
        if (path.isEmpty())
            continue;
        any = true;
        for (std::vector<Point> const& points : layerOneRuns(path)) {
            PointRun run(points);
            Curves made;
            Traiter_Points_Inflexion(run.ptrs(), made.list, empty);
            ++runs;
            for (ZelCurve* c : made.list) {
                ++curves;
                Fit fit;
                ASSERT_TRUE(fitOf(*c, run, fit)) << name << ": a curve off its run";
                if (fit.exact > tol2)
                    ++aboveExact;
                if (fit.exact > tol2 && fit.polyline > tol2) {
                    ++aboveBoth;
                    farthest = std::max(farthest, fit.farthest);
                }
            }
        }
    }
    if (!any)
        GTEST_SKIP() << "the shared corpus is absent";
    std::printf("%zu runs, %zu curves; above the squared tolerance: %zu by exact distances, %zu by both "
                "measures (farthest point %.4g)\n",
                runs, curves, aboveExact, aboveBoth, farthest);
    EXPECT_EQ(aboveBoth, 0u);
}
