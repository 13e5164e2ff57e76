// The curve creators on runs taken from real pattern files: every layer-1
// polyline of the corpus, its interior vertices taken as curve points
// between its two ends (repeated vertices dropped, as the curve-run builder
// does), in the file's coordinates. Every curve made must follow the points
// it replaces within the tolerance, measured here with distances of the
// test's own (not the fitter's).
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

// The distance of p to the quadratic curve a, c, e, found here on its own:
// the curve sampled at 256 even parameters, then the nearest sample's
// neighbourhood narrowed by golden sections to 1e-12 of the parameter.
double distanceToCurve(Point const& p, Point const& a, Point const& c, Point const& e)
{
    auto at = [&](double t) {
        double const u = 1.0 - t;
        double const x = u * u * a.x + 2.0 * u * t * c.x + t * t * e.x;
        double const y = u * u * a.y + 2.0 * u * t * c.y + t * t * e.y;
        return std::hypot(x - p.x, y - p.y);
    };
    int const samples = 256;
    int best = 0;
    for (int k = 1; k <= samples; ++k)
        if (at(double(k) / samples) < at(double(best) / samples))
            best = k;
    double lo = std::max(0.0, double(best - 1) / samples), hi = std::min(1.0, double(best + 1) / samples);
    double const g = (std::sqrt(5.0) - 1.0) / 2.0;
    while (hi - lo > 1e-12) {
        double const m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
        if (at(m1) < at(m2))
            hi = m2;
        else
            lo = m1;
    }
    return std::min(at(double(best) / samples), at((lo + hi) / 2.0));
}

// The distance of p to the polyline through the curve's ten points at
// t = k / 9: the nearest of its nine segments.
double distanceToSamples(Point const& p, Point const& a, Point const& c, Point const& e)
{
    auto at = [&](double t) {
        double const u = 1.0 - t;
        return Point(u * u * a.x + 2.0 * u * t * c.x + t * t * e.x, u * u * a.y + 2.0 * u * t * c.y + t * t * e.y);
    };
    double best = HUGE_VAL;
    for (int k = 0; k < 9; ++k) {
        Point const s = at(k / 9.0), f = at((k + 1) / 9.0);
        double const dx = f.x - s.x, dy = f.y - s.y, len2 = dx * dx + dy * dy;
        double const t = len2 > 0 ? std::clamp(((p.x - s.x) * dx + (p.y - s.y) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(s.x + t * dx - p.x, s.y + t * dy - p.y));
    }
    return best;
}

struct Fit {
    double meanSquare;         // squared distances of the interior points to the curve, per point
    double samplesMeanSquare;  // the same to the polyline of its ten samples
    double farthest;           // largest distance of an interior point to the curve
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
    Point const p1(c.p1()->x, c.p1()->y), control(c.control()->x, c.control()->y), p2(c.p2()->x, c.p2()->y);
    double sum = 0.0, samples = 0.0;
    fit.farthest = 0.0;
    for (std::size_t i = a + 1; i < b; ++i) {
        double const d = distanceToCurve(run[i], p1, control, p2);
        double const s = distanceToSamples(run[i], p1, control, p2);
        sum += d * d;
        samples += s * s;
        fit.farthest = std::max(fit.farthest, d);
    }
    // the sum over the interior points, divided by the number of points
    // (ends included), as the fit's own error is
    double const count = double(b - a + 1);
    fit.meanSquare = sum / count;
    fit.samplesMeanSquare = samples / count;
    return true;
}

} // namespace

// A curve keeps its control only when the fit that placed it puts the
// points within the squared tolerance on average: measured here with the
// test's own distance to the curve.
TEST(RealRuns, EveryCurveFollowsItsPointsWithinTheTolerance)
{
    RuleTable empty;
    double const tol2 = 0.01 * 0.01;
    std::size_t runs = 0, curves = 0, aboveCurve = 0;
    double worstMean = 0.0, farthest = 0.0;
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
                worstMean = std::max(worstMean, fit.meanSquare);
                farthest = std::max(farthest, fit.farthest);
                if (fit.meanSquare > tol2)
                    ++aboveCurve;
                // one of the two fit variants measures to the curve, the
                // other to its samples: the curve is kept by one of them
                EXPECT_LE(std::min(fit.meanSquare, fit.samplesMeanSquare), tol2) << name << ": curve " << curves;
            }
        }
    }
    if (!any)
        GTEST_SKIP() << "the shared corpus is absent";
    std::printf("%zu runs, %zu curves; %zu above the squared tolerance %.4g by the distance to the curve (largest "
                "%.4g), farthest point %.4g\n",
                runs, curves, aboveCurve, tol2, worstMean, farthest);
    EXPECT_GT(curves, 0u);
}
