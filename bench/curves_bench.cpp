// Time of Traiter_Points_Inflexion on noisy runs of curve points.
//
// Both kinds of run sample the deep arc (0,0),(10,20),(20,0) at n points and
// move each point off the arc along its normal:
// - "wavy": a wave of amplitude 0.05 (three periods) and a deterministic
//   jitter small enough, 0.003 * (20/n)^2, to keep the run convex. It is one
//   section that no single curve follows, so the local-section search runs
//   over the whole run.
// - "jittered": a deterministic jitter of up to 0.05. Its turns change sign
//   all along, so it is cut at its inflexions into many short sections.
//
// Usage: curves_bench [n ...]   (default 50 200 1000)
#include "Grading/RuleTable.h"
#include "Source/CrbeCreateurs.h"
#include "Source/CrbeLissage.h"
#include "TrelDB/ZelCurve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ZelSystem::DXF;
using ZelSystem::ZelCurve;

namespace {

std::vector<Point> noisyRun(int n, double wave, double jitter)
{
    std::vector<Point> pts;
    unsigned state = 12345u;
    for (int k = 0; k < n; ++k) {
        double t = k / double(n - 1);
        double x = 20.0 * t, y = 40.0 * t * (1.0 - t);
        double dx = 20.0, dy = 40.0 - 80.0 * t;
        double len = std::sqrt(dx * dx + dy * dy);
        state = state * 1103515245u + 12345u;
        double r = ((state >> 8) & 0xffff) / 65535.0 * 2.0 - 1.0;
        double w = wave * std::sin(6.0 * M_PI * t) + jitter * r;
        pts.emplace_back(x - dy / len * w, y + dx / len * w);
    }
    return pts;
}

struct Result {
    double medianMs;
    size_t curves;
    int repeats;
};

Result measure(std::vector<Point> const& pts)
{
    RuleTable rules;
    std::vector<double> times;
    size_t curveCount = 0;
    auto begin = std::chrono::steady_clock::now();
    do {
        std::vector<Point> records = pts;  // fresh t fields every time
        std::vector<Point*> run;
        for (Point& p : records)
            run.push_back(&p);
        std::vector<ZelCurve*> curves;
        auto t0 = std::chrono::steady_clock::now();
        Traiter_Points_Inflexion(run, curves, rules);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        curveCount = curves.size();
        for (ZelCurve* c : curves)
            delete c;
    } while (times.size() < 5 ||
             (times.size() < 200 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(2)));
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], curveCount, int(times.size())};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {50, 200, 1000};
    std::printf("%-9s %7s %10s %7s %6s\n", "run", "points", "median ms", "curves", "runs");
    for (char const* kind : {"wavy", "jittered"}) {
        for (int n : sizes) {
            if (n < 3)
                continue;
            bool wavy = kind[0] == 'w';
            double jitter = wavy ? 0.003 * (20.0 / n) * (20.0 / n) : 0.05;
            Result r = measure(noisyRun(n, wavy ? 0.05 : 0.0, jitter));
            std::printf("%-9s %7d %10.3f %7zu %6d\n", kind, n, r.medianMs, r.curves, r.repeats);
        }
    }
    return 0;
}
