// Time of the piece-construction steps that a large block drives: chaining
// a cut line of many two-vertex polylines, joining and snapping sewing
// lines, cutting sewing lines along a large outline, the searches for
// sewing lines that internal lines repeat, the contours of line sets and
// whole pieces built from such blocks. Only the operation is timed, not
// the making of its input.
//
// Usage: PiecesBench [segments] [sewing lines] [name part]
//        (default 100000 20000, every operation)
#include "Grading/RuleTable.h"
#include "Pieces/Contours.h"
#include "Pieces/PieceBuilder.h"
#include "Pieces/PolylineSets.h"
#include "Pieces/SewingLines.h"
#include "Pieces/Snapping.h"
#include "TrelDB/Document.h"
#include "ZelCore/HostRecord.h"
#include "../tests/support/PieceInputs.h"

#include <QApplication>
#include <QTextCodec>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace ZelSystem::DXF;
using namespace TrelTest;

namespace {

struct Inputs {
    Inputs() = default;
    // Declaring this constructor suppresses the implicit default one, which build and the chains
    // case need, hence the defaulted line above.
    Inputs(PolylineMap first, PolylineMap second) : a(std::move(first)), b(std::move(second)) {}

    PolylineMap a, b;
    std::vector<DxfPieces> records;
    std::vector<std::vector<Polyline>> chains;
    std::map<int, std::vector<int>> touches;
    std::shared_ptr<ZelSystem::Document> document;  // outlives the timed run
};

// Gives a piece with nothing but a w by h outline; the cases add the internal or sewing lines they
// load it with before handing it to build.
DxfPieces piece(double w, double h)
{
    DxfPieces r;
    r.name = "bench";
    r.outline = rectangle(w, h);
    return r;
}

// Pairs the record with a new, empty document on each call, so pieces added in one run are not
// there in the next.
Inputs build(DxfPieces r)
{
    Inputs in;
    in.records.push_back(std::move(r));
    in.document = std::make_shared<ZelSystem::Document>();
    return in;
}

// The closed cut line of circle(n, true, true) with each polyline's first
// vertex moved by 1e-5: no joint meets within 1e-6.
PolylineMap gappedCircle(int n)
{
    PolylineMap m = circle(n, true, true);
    for (auto& kv : m)
        kv.second.vertices.front().x += 1e-5;
    return m;
}

// s sewing lines from (0, 0) through an inner point of their own to
// (10, 10), each cut at both ends as if both lay on the outline: every piece
// resetLine rejoins meets all the lines before it at its two ends.
struct SharedEndLines {
    PolylineMap lines;
    std::map<int, std::vector<int>> touches;
};

SharedEndLines sewingLinesSharingBothEnds(int s)
{
    SharedEndLines in;
    for (int k = 0; k < s; ++k) {
        double const t = 10.0 * (k + 1) / (s + 1);
        Polyline p = segment(k, 0, 0, t, 10 - t);
        p.vertices.push_back(Point(10, 10));
        in.lines[k] = p;
        in.touches[k] = {0, 2};
    }
    return in;
}

// n sewing lines and n internal lines, all from (5,5): every other sewing
// line repeats the internal line to its far end, the others match none.
Inputs linesFromOnePoint(int n)
{
    Inputs in;
    for (int k = 0; k < n; ++k) {
        double const x = k * 0.001;
        in.a[k] = segment(k, 5, 5, x, 0);
        Polyline i = segment(n + k, 5, 5, x, 3);
        i.vertices.push_back(Point(x, k % 2 ? 0.0 : 1.0));
        in.b[n + k] = i;
    }
    return in;
}

// Median of repeated runs; each run gets fresh input from make.
double measure(std::function<Inputs()> const& make, std::function<void(Inputs&)> const& run, int& repeats)
{
    std::vector<double> times;
    // This clock covers making the input as well as the runs, unlike t0 and t1. It only decides
    // when to stop: at least 3 runs, then more until 3 seconds have passed or 50 are done. At 40
    // ms a round that is 50 runs in about 2 s; at 2 s a round it is 3.
    auto begin = std::chrono::steady_clock::now();
    do {
        // Lives for one pass of the loop: made before t0 and destroyed after t1, so neither
        // building nor freeing it is in the measured time.
        Inputs in = make();
        auto t0 = std::chrono::steady_clock::now();
        run(in);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    } while (times.size() < 3 ||
             (times.size() < 50 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(3)));
    std::sort(times.begin(), times.end());
    repeats = int(times.size());
    // With an even count this is the upper of the two middle times: for 50 runs, index 25, the
    // 26th smallest.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // the piece builder reports progress through the host's main window
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int const n = argc > 1 ? std::atoi(argv[1]) : 100000;
    int const s = argc > 2 ? std::atoi(argv[2]) : 20000;
    if (n < 3 || s < 1) {
        std::fprintf(stderr, "usage: PiecesBench [segments >= 3] [sewing lines >= 1]\n");
        return 2;
    }

    struct Case {
        char const* name;
        std::function<Inputs()> make;
        std::function<void(Inputs&)> run;
    };
    std::vector<Case> const cases = {
        {"resetPolyline, cut line in order", [&] { return Inputs{circle(n, false, false), {}}; },
         [](Inputs& in) { resetPolyline(in.a); }},
        {"resetPolyline, every other reversed", [&] { return Inputs{circle(n, true, false), {}}; },
         [](Inputs& in) { resetPolyline(in.a); }},
        {"resetPolyline, keys shuffled", [&] { return Inputs{circle(n, true, true), {}}; },
         [](Inputs& in) { resetPolyline(in.a); }},
        {"resetPolyline, joints 1e-5 apart, keys shuffled", [&] { return Inputs{gappedCircle(n), {}}; },
         [](Inputs& in) { resetPolyline(in.a); }},
        {"connectLine, sewing line of LINEs, shuffled", [&] {
             PolylineMap m = circle(n, true, true);
             m.erase(m.begin());
             return Inputs{m, {}};
         },
         [](Inputs& in) { connectLine(in.a); }},
        {"sewPointToBorderPoint, one sewing line of LINEs",
         [&] { return Inputs{rectangle(n * 0.1 + 10, 100), sewingLineOfLines(n)}; },
         [](Inputs& in) { sewPointToBorderPoint(in.a, in.b, 1.0, false); }},
        {"sewPointToBorderPoint, sewing lines near one edge",
         [&] { return Inputs{rectangle(s * 0.1 + 10, 100), shortSewingLines(s)}; },
         [](Inputs& in) { sewPointToBorderPoint(in.a, in.b, 1.0, false); }},
        {"deleteOverPointInSewAndOutline, big outline",
         [&] { return Inputs{ringOutline(n), sewingLinesAlongRing(n, s)}; },
         [](Inputs& in) { deleteOverPointInSewAndOutline(in.a, in.b); }},
        {"deleteOverPointInSewAndinternalline", [&] {
             PolylineMap sewing, internal;
             sewingLinesRepeatedByInternalLines(s, sewing, internal);
             return Inputs{sewing, internal};
         },
         [](Inputs& in) { deleteOverPointInSewAndinternalline(in.a, in.b); }},
        {"deleteOverPointInSewAndinternalline, from one point", [&] { return linesFromOnePoint(s); },
         [](Inputs& in) { deleteOverPointInSewAndinternalline(in.a, in.b); }},
    };

    auto const contours = [](Inputs& in, bool sewing) {
        ZelSystem::DXF::RuleTable rules;
        convertToContourList(in.a, in.b, rules, sewing);
    };
    auto const pieces = [](Inputs& in) {
        ZelSystem::DXF::RuleTable rules;
        ZelSystem::HostRecord::instance().clear();
        addPieces(*in.document, rules, in.records, QTextCodec::codecForName("ISO-8859-1"), 1.0);
    };
    std::vector<Case> const more = {
        {"convertToContourList, internal lines head to tail", [&] { return Inputs{{}, zigzag(n, true)}; },
         [&](Inputs& in) { contours(in, false); }},
        {"convertToContourList, short sewing lines",
         [&] { return Inputs{rectangle(s * 0.1 + 10, 100), shortSewingLines(s)}; },
         [&](Inputs& in) { contours(in, true); }},
        {"sortPolyline, lines ending at one point", [&] { return Inputs{linesEndingAtTheOrigin(n), {}}; },
         [](Inputs& in) { chainLineSet(in.a); }},
        {"connectLine, lines ending at one point", [&] {
             PolylineMap star;
             for (int k = 0; k < n; ++k)
                 star[k] = segment(k, 0, 0, 1000 * std::cos(k * 2e-5 * M_PI), 1000 * std::sin(k * 2e-5 * M_PI));
             return Inputs{star, {}};
         },
         [](Inputs& in) { connectLine(in.a); }},
        {"resetLine, sewing lines sharing both ends", [&] {
             SharedEndLines shared = sewingLinesSharingBothEnds(s);
             Inputs in{std::move(shared.lines), {}};
             in.touches = std::move(shared.touches);
             return in;
         },
         [](Inputs& in) { resetLine(in.a, in.touches); }},
        {"changeTypePointOfIntersection, curve points shared", [&] {
             Inputs in;
             for (int k = 0; k < s; ++k) {
                 Polyline p = segment(k, 0, 0, k, 1);
                 p.vertices.push_back(Point(k % 100, 2));
                 for (Point& v : p.vertices)
                     v.kind = 2;
                 in.chains.push_back({p});
             }
             return in;
         },
         [](Inputs& in) { changeTypePointOfIntersection(in.chains); }},
        {"addPieces, internal lines head to tail", [&] {
             DxfPieces r = piece(n * 0.1 + 10, 100);
             r.internalLines = zigzag(n, true);
             return build(r);
         },
         pieces},
        {"addPieces, short sewing lines near one edge", [&] {
             DxfPieces r = piece(s * 0.1 + 10, 100);
             r.sewingLines = shortSewingLines(s);
             return build(r);
         },
         pieces},
        {"addPieces, cut line of two-vertex polylines", [&] {
             DxfPieces r;
             r.name = "bench";
             r.outline = circle(n, true, true);
             return build(r);
         },
         pieces},
    };

    std::printf("%-52s %10s %6s\n", "operation", "median ms", "runs");
    char const* const only = argc > 3 ? argv[3] : "";
    std::vector<Case> all = cases;
    all.insert(all.end(), more.begin(), more.end());
    for (Case const& c : all) {
        if (!std::strstr(c.name, only))
            continue;
        int repeats = 0;
        double const ms = measure(c.make, c.run, repeats);
        std::printf("%-52s %10.2f %6d\n", c.name, ms, repeats);
    }
    std::printf("(%d segments, %d sewing lines)\n", n, s);
    return 0;
}
