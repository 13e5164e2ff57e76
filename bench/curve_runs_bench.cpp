// Time of convertToCurveList on long runs of curve points, for both curve
// methods, apart from the fitting itself:
// - "inflexion": a stand-in fitter gives one curve over every other pair of
//   chain points, n/2 curves in reverse order, so the time is that of
//   ordering the curves and rebuilding them on the contour's points;
// - "chunked": the chunked fit, graded in three sizes.
//
// Usage: curve_runs_bench [n ...]   (default 1000 10000 100000)
#include "Grading/RuleTable.h"
#include "Pieces/CurveRuns.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <QBuffer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

namespace {

using PointHandle = boost::shared_ptr<ZelPoint>;

bool everyOtherPair(std::vector<Point*>& chain, std::vector<ZelCurve*>& curves, RuleTable&)
{
    for (std::size_t i = chain.size() - 1; i >= 2; i -= 2) {
        Point const& a = *chain[i - 2];
        Point const& b = *chain[i];
        curves.push_back(new ZelCurve(PointHandle(new ZelPoint(a.x, a.y, ZelPoint::Corner)),
                                      PointHandle(new ZelPoint(b.x, b.y, ZelPoint::Corner))));
    }
    return true;
}

std::vector<Point> spiral(int n)
{
    std::vector<Point> run;
    for (int k = 1; k <= n; ++k) {
        double const a = 0.01 * k;
        run.emplace_back((1 + 0.001 * k) * std::cos(a), (1 + 0.001 * k) * std::sin(a));
        run.back().grading = {Point2D(0, 0), Point2D(0.1, 0), Point2D(0.2, 0.1)};
    }
    return run;
}

double medianMs(std::vector<Point> const& run, RuleTable& rules, bool inflexion, std::size_t* curveCount)
{
    std::vector<double> times;
    auto begin = std::chrono::steady_clock::now();
    do {
        isoldVersion = inflexion;
        PointHandle start(new ZelPoint(0, -1, ZelPoint::Corner)), end(new ZelPoint(0, -2, ZelPoint::Corner));
        std::vector<PointHandle> points;
        auto t0 = std::chrono::steady_clock::now();
        *curveCount = convertToCurveList(start, end, run, rules, points, &everyOtherPair).size();
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    } while (times.size() < 3 ||
             (times.size() < 50 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(2)));
    isoldVersion = true;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    RuleTable rules;
    QByteArray text("SIZE LIST: S M L\nSAMPLE SIZE: M\n");
    QBuffer buffer(&text);
    rules.parse(buffer, 1.0);
    std::printf("%-10s %8s %10s %12s %8s\n", "method", "points", "median ms", "us per point", "curves");
    for (bool inflexion : {true, false}) {
        for (int n : sizes) {
            if (n < 2)
                continue;
            std::vector<Point> const run = spiral(n);
            std::size_t curves = 0;
            double const ms = medianMs(run, rules, inflexion, &curves);
            std::printf("%-10s %8d %10.2f %12.3f %8zu\n", inflexion ? "inflexion" : "chunked", n, ms,
                        1000.0 * ms / n, curves);
        }
    }
    return 0;
}
