// Throughput of the DXF grammar with the entity collector over a generated
// pattern file (a BLOCKS section of many blocks with polylines, texts,
// points and lines, then an ENTITIES section of inserts), with peak memory.
//
// Usage: GrammarBench [MEGABYTES] [RUNS] [OUT.dxf]   (defaults: 60 and 5)
//        GrammarBench --read FILE [RUNS]
//        GrammarBench --floor FILE VERTICES LINES
// With OUT.dxf the generated file is only written there. With --read the
// runs parse and collect FILE, read into memory first (any DXF file), and
// the vertices and lines collected are counted. --floor does, once, what any
// import of FILE into the record tree does besides parsing: it reads the
// file as the importer does and makes VERTICES list nodes of vertex records
// and LINES of line records (their memory touched for the first time, as
// the tree's is).
#include "DxfWriter.h"
#include "DXFGrammar.h"
#include "BasicProcessor.h"
#include "DeviceText.h"

#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

using namespace ZelSystem::DXF;

namespace {

long peakKilobytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Generator : DxfWriter {
    unsigned seed = 12345;

    double coordinate()
    {
        seed = seed * 1103515245u + 12345u;
        return double(seed % 2000000u) / 1000.0 - 1000.0;
    }

    void block(int n)
    {
        beginBlock(n);
        for (int p = 0; p < 4; ++p) {
            entity("POLYLINE");
            group("  8", p == 0 ? "1" : "8");
            group(" 66", "1");
            group(" 70", p == 0 ? "1" : "0");
            for (int v = 0; v < 30; ++v) {
                entity("VERTEX");
                group("  8", p == 0 ? "1" : "8");
                real(" 10", coordinate());
                real(" 20", coordinate());
            }
            entity("SEQEND");
            group("  8", "1");
        }
        for (int t = 0; t < 3; ++t) {
            entity("TEXT");
            group("  8", "1");
            real(" 10", coordinate());
            real(" 20", coordinate());
            real(" 40", 0.5);
            group("  1", t == 0 ? "Piece Name: PIECE" + std::to_string(n) : "Size: M");
        }
        for (int q = 0; q < 5; ++q) {
            entity("POINT");
            group("  8", q < 3 ? "4" : "13");
            real(" 10", coordinate());
            real(" 20", coordinate());
            real(" 30", 0.0);
            real(" 50", 90.0);
        }
        for (int l = 0; l < 2; ++l) {
            entity("LINE");
            group("  8", "7");
            real(" 10", coordinate());
            real(" 20", coordinate());
            real(" 11", coordinate());
            real(" 21", coordinate());
        }
        entity("ENDBLK");
    }

    int generate(std::size_t bytes)
    {
        return DxfWriter::generate(bytes, [this](int n) { block(n); });
    }
};

// Receives the callbacks and drops them: the grammar alone.
struct NullProcessor : BasicProcessor {
    void onNewATTDEF(ParseState const&) override {}
    void onNewVertex(ParseState const&) override {}
    void onNewPoint(ParseState const&) override {}
    void onNewText(ParseState const&) override {}
    void onNewLine(ParseState const&) override {}
    void onNewCircle(ParseState const&) override {}
    void onNewArc(ParseState const&) override {}
    void onNewEntity(ParseState const&) override {}
    void onBeginPolyline(ParseState const&) override {}
    void onEndPolyline(ParseState const&) override {}
    void onBeginBlock(ParseState const&) override {}
    void onEndBlock(ParseState const&) override {}
    void onNewInsert(ParseState const&) override {}
    void onBeginSection(ParseState const&) override {}
    void onEndSection(ParseState const&) override {}
};

// Vertices (polyline vertices and points) and lines of the tree.
struct Counts {
    std::size_t vertices = 0;
    std::size_t lines = 0;
};

Counts countsOf(BasicProcessor const& processor)
{
    Counts n;
    for (Section const& s : processor.sections)
        for (Block const& b : s.blocks) {
            n.vertices += b.points.size() + b.punchHoles.size();
            for (Polyline const& p : b.polylines)
                n.vertices += p.vertices.size();
            n.lines += b.lines.size();
        }
    return n;
}

template <typename ProcessorT>
double run(std::string const& text, std::size_t* blocks, Counts* counts = nullptr)
{
    auto const start = std::chrono::steady_clock::now();
    ProcessorT processor;
    Grammar::Result const r = Grammar(&processor).parse(text.data(), text.data() + text.size());
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!r.complete) {
        std::fprintf(stderr, "GrammarBench: the generated file did not parse completely\n");
        std::exit(1);
    }
    if (blocks) {
        *blocks = 0;
        for (Section const& s : processor.sections)
            *blocks += s.blocks.size();
    }
    if (counts)
        *counts = countsOf(processor);
    return seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Parse + collect of a file read into memory; prints the median time and
// the peak memory of the process (text, tree and program).
int readFile(char const* path, int runs)
{
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return 1;
    }
    std::string text;
    char chunk[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        text.append(chunk, n);
    std::fclose(in);
    double const mb = double(text.size()) / (1024.0 * 1024.0);
    std::size_t blocks = 0;
    Counts counts;
    std::vector<double> times{run<BasicProcessor>(text, &blocks, &counts)};
    long const peakKb = peakKilobytes();
    for (int i = 1; i < runs; ++i)
        times.push_back(run<BasicProcessor>(text, nullptr));
    std::printf("%s: %.1f MiB, %zu blocks; parse + collect %.3f s (median of %d), %.1f MB/s; peak %.0f MiB\n", path,
                mb, blocks, median(times), runs, mb / median(times), peakKb / 1024.0);
    std::printf("seconds %.6f peak_kb %ld vertices %zu lines %zu\n", median(times), peakKb, counts.vertices,
                counts.lines);
    return 0;
}

// The file read as the importer reads it, then one list node per vertex in
// polylines of 30 and one per line; prints the time and the peak memory of
// the process.
int floorOf(char const* path, std::size_t vertices, std::size_t lines)
{
    auto const start = std::chrono::steady_clock::now();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "GrammarBench: cannot open %s\n", path);
        return 1;
    }
    DeviceText const text(file);
    PolylineList polylines;
    for (std::size_t i = 0; i < vertices; ++i) {
        if (i % 30 == 0)
            polylines.emplace_back();
        Point p(double(i), double(text.data()[i % text.size()]));
        polylines.back().vertices.push_back(p);
    }
    LineList lineRecords;
    for (std::size_t i = 0; i < lines; ++i) {
        lineRecords.emplace_back();
        lineRecords.back().end.x = double(i);
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: read, %zu vertex and %zu line nodes %.3f s; peak %.0f MiB\n", path, vertices, lines, seconds,
                peakKilobytes() / 1024.0);
    std::printf("seconds %.6f peak_kb %ld\n", seconds, peakKilobytes());
    // The tree goes with the process, as a host's would not: only what is
    // made counts here.
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 4 && std::strcmp(argv[1], "--floor") == 0)
        return floorOf(argv[2], std::size_t(std::strtoull(argv[3], nullptr, 10)),
                       std::size_t(std::strtoull(argv[4], nullptr, 10)));
    if (argc > 2 && std::strcmp(argv[1], "--read") == 0)
        return readFile(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
    double const megabytes = argc > 1 ? std::atof(argv[1]) : 60.0;
    int const runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    Generator generator;
    int const blocks = generator.generate(std::size_t(megabytes * 1024 * 1024));
    std::string const& text = generator.out;
    double const mb = double(text.size()) / (1024.0 * 1024.0);
    long const baseKb = peakKilobytes();
    std::printf("file: %.1f MiB, %d blocks (%d vertices)\n", mb, blocks, blocks * 120);
    if (argc > 3) {
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
            std::perror(argv[3]);
            return 1;
        }
        return 0;
    }

    // First run alone, so the peak memory is that of one parse + collect.
    std::size_t collected = 0;
    std::vector<double> full{run<BasicProcessor>(text, &collected)};
    long const peakKb = peakKilobytes();
    for (int i = 1; i < runs; ++i)
        full.push_back(run<BasicProcessor>(text, nullptr));
    std::vector<double> grammarOnly;
    for (int i = 0; i < runs; ++i)
        grammarOnly.push_back(run<NullProcessor>(text, nullptr));

    std::printf("parse + collect: %.1f MB/s (median of %d, %.3f s), %zu blocks collected\n", mb / median(full), runs,
                median(full), collected);
    std::printf("grammar only:    %.1f MB/s (median of %d, %.3f s)\n", mb / median(grammarOnly), runs,
                median(grammarOnly));
    std::printf("peak memory: %.1f MiB with the text, %.1f MiB for the text, %.1f MiB above it (%.2f x the file)\n",
                peakKb / 1024.0, baseKb / 1024.0, (peakKb - baseKb) / 1024.0, (peakKb - baseKb) / 1024.0 / mb);
    return 0;
}
