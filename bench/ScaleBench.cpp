// How the time of each block-scale case of the hostile tests grows with the
// block: every case runs at N and at 4N (the median of several runs each)
// and the ratio of the two times is printed. About 4 is linear; about 16
// is quadratic. The cases are made by the generators the tests use
// (tests/support/PieceInputs.h, tests/support/PatternInputs.h; the nester
// file of bench/NesterFile.h). Only the operation is timed, not the making
// of its input.
//
// Usage: ScaleBench [N] [name part]   (default N 5000, every case)
#include "DXFImporter.h"
#include "Grading/RuleTable.h"
#include "Pieces/Contours.h"
#include "Pieces/PieceBuilder.h"
#include "Pieces/PolylineSets.h"
#include "Pieces/SewingLines.h"
#include "Pieces/Snapping.h"
#include "TrelDB/Document.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/MarkerReader.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/MessageBoxCloser.h"
#include "../tests/support/PatternInputs.h"
#include "../tests/support/PieceInputs.h"
#include "NesterFile.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTextCodec>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace ZelSystem::DXF;
using namespace TrelTest;

namespace {

// What one run works on, made afresh before it.
struct Inputs {
    // Two line sets whose roles depend on the case: outline and sewing lines when snapping, sewing
    // and internal lines when looking for repeats. Cases that work on one cut line leave b empty.
    PolylineMap a, b;
    // pieces() moves these out, so one Inputs serves a single run.
    std::vector<DxfPieces> records;
    std::vector<std::vector<Polyline>> chains;
    std::string file;
    std::shared_ptr<ZelSystem::Document> document;  // outlives the timed run
};

// The document stays null here, so a case built this way must not be run with pieces() or
// import(), which dereference it.
Inputs lines(PolylineMap a, PolylineMap b = {})
{
    Inputs in;
    in.a = std::move(a);
    in.b = std::move(b);
    return in;
}

Inputs record(DxfPieces r)
{
    Inputs in;
    in.records.push_back(std::move(r));
    in.document = std::make_shared<ZelSystem::Document>();
    return in;
}

// The text is only stored here; import() parses it, so parsing falls inside the timed run.
Inputs file(std::string text)
{
    Inputs in;
    in.file = std::move(text);
    in.document = std::make_shared<ZelSystem::Document>();
    return in;
}

// Puts the whole body into a single block, so a larger k makes that one block bigger instead of
// adding blocks.
std::string oneBlock(DxfText const& body)
{
    return DxfText().beginBlocks().block("BIG").raw(body.str()).endBlock().endFile().str();
}

// The nester file of k inserts, into the bundled example marker opened
// afresh (an import places its pieces).
Inputs nesterInserts(int k)
{
    // Read once, on the first call, and kept for the later ones, so repeated runs do not go back
    // to the disk. The path is derived from this source file: bench/ScaleBench.cpp is cut to
    // bench/ and becomes bench/../examples/nester-marker.json. A relative __FILE__ therefore ties
    // the benchmark to the directory it was compiled from. A file that cannot be opened yields an
    // empty array, left for the drawing check below to deal with.
    static QByteArray const json = [] {
        QString path = QString::fromUtf8(__FILE__);
        path.truncate(path.lastIndexOf('/') + 1);
        QFile f(path + "../examples/nester-marker.json");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Inputs in = file(NesterFile::generate(k));
    QString error;
    in.document->setDrawing(ZelSystem::MarkerReader::readMarker(json, &error));
    // Without a drawing there is no marker to import into, so the program ends here instead of
    // timing a meaningless run.
    if (!in.document->drawing()) {
        std::fprintf(stderr, "examples/nester-marker.json: %s\n", qPrintable(error));
        std::exit(1);
    }
    return in;
}

void pieces(Inputs& in)
{
    RuleTable rules;
    // HostRecord is one instance shared by the whole process, so it is cleared before each run to
    // keep earlier runs from affecting this one. The clearing is part of the measured time, here
    // and in import().
    ZelSystem::HostRecord::instance().clear();
    addPieces(*in.document, rules, std::move(in.records), QTextCodec::codecForName("ISO-8859-1"), 1.0);
}

void import(Inputs& in, char const* format)
{
    ZelSystem::HostRecord::instance().clear();
    // QBuffer works on this array through a pointer, so data must be declared before device and
    // outlive it. The copy and the creation of the importer are timed too; the copy grows linearly
    // with the file. The size must fit an int.
    QByteArray data(in.file.data(), int(in.file.size()));
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    ZelSystem::MessageBoxCloser closer;
    boost::shared_ptr<ZelSystem::Importer> importer = ZelSystem::pluginFactory()->createImporter(format);
    importer->importDocument(*in.document, &device, "bench.dxf");
}

// Median of repeated runs: more while under two seconds, at least three
// unless they take over twenty (a case that has turned quadratic).
double measure(std::function<Inputs()> const& make, std::function<void(Inputs&)> const& run, int& runs)
{
    std::vector<double> times;
    auto const begin = std::chrono::steady_clock::now();
    do {
        // The input lives until the end of the iteration, so both making it and destroying it,
        // document included, fall outside t0 to t1. Both still count towards the time limits,
        // which are measured from begin.
        Inputs in = make();
        auto const t0 = std::chrono::steady_clock::now();
        run(in);
        auto const t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        auto const spent = std::chrono::steady_clock::now() - begin;
        // Tested before the minimum of three, and only after a run has been recorded, so times is
        // never empty. A single run of 25 seconds ends the loop with one sample.
        if (spent > std::chrono::seconds(20))
            break;
        // Runs of 5 seconds stop after the third, at about 15 seconds; very quick ones stop at
        // twenty runs, before two seconds have passed.
        if (times.size() >= 3 && (times.size() >= 20 || spent > std::chrono::seconds(2)))
            break;
    } while (true);
    std::sort(times.begin(), times.end());
    runs = int(times.size());
    // With an even count this is the upper of the two middle values: the eleventh of twenty, or
    // the slower of two.
    return times[times.size() / 2];
}

struct Case {
    char const* name;
    // Takes the size, so the same case can be built at N and at 4N; run sees only the finished
    // input and must not depend on the size otherwise.
    std::function<Inputs(int)> make;
    std::function<void(Inputs&)> run;
};

} // namespace

int main(int argc, char** argv)
{
    // the piece builder and the importers report through the host's main window
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin while this object is constructed, so the environment variable
    // has to be set before it.
    QApplication app(argc, argv);
    int const n = argc > 1 ? std::atoi(argv[1]) : 5000;
    // A first argument that is not a number becomes 0 and is refused here, so a name part can only
    // be given after an explicit N.
    if (n < 8) {
        std::fprintf(stderr, "usage: ScaleBench [N >= 8] [name part]\n");
        return 2;
    }
    // Captured by reference in the contour cases and shared by their runs, so it must outlive the
    // case list; pieces() makes its own table for each run.
    RuleTable noRules;
    std::vector<Case> const cases = {
        // long cut lines
        {"cut line of two-vertex polylines, shuffled", [](int k) { return lines(circle(k, true, true)); },
         [](Inputs& in) { resetPolyline(in.a); }},
        {"cut line turned at every step", [](int k) { return lines(bothEnds(k)); },
         [](Inputs& in) { resetPolyline(in.a); }},
        {"whole piece, cut line of two-vertex polylines",
         [](int k) {
             DxfPieces r;
             r.name = "cut line";
             r.outline = circle(k, true, true);
             return record(r);
         },
         pieces},
        // many notches
        {"AAMA import, notch on every cut-line vertex",
         [](int k) { return file(oneBlock(notchOnEveryVertex(k))); }, [](Inputs& in) { import(in, "DXF-AAMA"); }},
        {"TIIP import, notches on and between LINE ends",
         [](int k) { return file(oneBlock(notchesOnAndBetweenLineEnds(k))); },
         [](Inputs& in) { import(in, "DXF-TIIP"); }},
        {"AAMA import, notched cut line of LINEs", [](int k) { return file(hugeNotchedLineCutLine(k).str()); },
         [](Inputs& in) { import(in, "DXF-AAMA"); }},
        {"AAMA import, entities on one spot", [](int k) { return file(oneBlock(entitiesOnOneSpot(k, k / 10))); },
         [](Inputs& in) { import(in, "DXF-AAMA"); }},
        // many sewing lines
        {"snapping, one sewing line of LINEs",
         [](int k) { return lines(rectangle(k * 0.1 + 10, 100), sewingLineOfLines(k)); },
         [](Inputs& in) { sewPointToBorderPoint(in.a, in.b, 1.0, false); }},
        {"snapping, sewing lines near one edge",
         [](int k) { return lines(rectangle(k * 0.1 + 10, 100), shortSewingLines(k)); },
         [](Inputs& in) { sewPointToBorderPoint(in.a, in.b, 1.0, false); }},
        {"sewing lines cut along a big outline",
         [](int k) { return lines(ringOutline(k), sewingLinesAlongRing(k, k / 5)); },
         [](Inputs& in) { deleteOverPointInSewAndOutline(in.a, in.b); }},
        {"sewing lines repeated by internal lines",
         [](int k) {
             Inputs in;
             // The generator fills both sets through its arguments because they belong together,
             // which is why lines() is not used here.
             sewingLinesRepeatedByInternalLines(k, in.a, in.b);
             return in;
         },
         [](Inputs& in) { deleteOverPointInSewAndinternalline(in.a, in.b); }},
        {"sewing lines moved to the internal lines",
         [](int k) {
             Inputs in;
             sewingLinesBesideInternalLines(k, in.a, in.b);
             return in;
         },
         [](Inputs& in) { sewingLinesToInternalLine(in.a, in.b); }},
        {"whole piece, short sewing lines near one edge",
         [](int k) {
             DxfPieces r;
             r.name = "sewing lines";
             // The width grows with k while the height stays at 100: 510 for k = 5000 and 2010 for
             // k = 20000.
             r.outline = rectangle(k * 0.1 + 10, 100);
             r.sewingLines = shortSewingLines(k);
             return record(r);
         },
         pieces},
        // lines meeting at one point, stars, fans
        {"lines ending at one point, chained", [](int k) { return lines(linesEndingAtTheOrigin(k)); },
         [](Inputs& in) { chainLineSet(in.a); }},
        {"lines ending at one point, joined", [](int k) { return lines(linesEndingAtTheOrigin(k)); },
         [](Inputs& in) { connectLine(in.a); }},
        {"curve points shared by every chain",
         [](int k) {
             Inputs in;
             // Both arguments grow with k, so work proportional to their product shows up as a
             // ratio near 16, not 4.
             in.chains = curvePointsShared(k, 5 * k);
             return in;
         },
         [](Inputs& in) { changeTypePointOfIntersection(in.chains); }},
        {"whole piece, star of sewing lines", [](int k) { return record(sewingStar(k)); }, pieces},
        {"whole piece, fan of sewing lines via inner points", [](int k) { return record(sewingFan(k)); }, pieces},
        {"whole piece, sewing and internal lines at one start", [](int k) { return record(linesFromOneStart(k)); },
         pieces},
        // shuffled internal lines
        {"internal lines head to tail", [](int k) { return lines({}, zigzag(k, true)); },
         [&noRules](Inputs& in) { convertToContourList(in.a, in.b, noRules, false); }},
        {"internal lines head to tail, keys shuffled", [](int k) { return lines({}, zigzag(k, true, true)); },
         [&noRules](Inputs& in) { convertToContourList(in.a, in.b, noRules, false); }},
        {"whole piece, internal lines head to tail",
         [](int k) {
             DxfPieces r;
             r.name = "internal lines";
             r.outline = rectangle(k * 0.1 + 10, 100);
             r.internalLines = zigzag(k, true);
             return record(r);
         },
         pieces},
        // nester inserts
        {"nester import, inserts into the example marker", nesterInserts,
         [](Inputs& in) { import(in, "DXF-NESTER"); }},
    };

    char const* const only = argc > 2 ? argv[2] : "";
    std::printf("%-52s %11s %11s %6s %8s\n", "case", "N ms", "4N ms", "runs", "4N / N");
    for (Case const& c : cases) {
        // A case-sensitive match anywhere in the name: "whole piece" selects every case that
        // builds entire pieces, while "Nester" selects none.
        if (!std::strstr(c.name, only))
            continue;
        int runs1 = 0, runs4 = 0;
        double const t1 = measure([&] { return c.make(n); }, c.run, runs1);
        // The limits in measure apply to each size separately, so a slow case may show fewer runs
        // here than at N, for example 20/3. Times of 2 ms and 8 ms give a ratio of 4.0.
        double const t4 = measure([&] { return c.make(4 * n); }, c.run, runs4);
        std::printf("%-52s %11.2f %11.2f %3d/%-2d %8.1f\n", c.name, t1, t4, runs1, runs4, t4 / t1);
        // Shows each row as soon as it is ready, even through a pipe, since a later case may run
        // long or end the program.
        std::fflush(stdout);
    }
    std::printf("(N = %d)\n", n);
    return 0;
}
