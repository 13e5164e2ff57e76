// Writes a generated garment pattern file in the AAMA convention, for timing
// whole imports: a BLOCKS section of many pieces, each with a cut line drawn
// in runs (a POLYLINE of many vertices, LINEs segment by segment, two-vertex
// POLYLINEs), notches on its vertices and between them, drill holes,
// internal lines, a sewing line, a grain line and texts.
//
// Usage: PatternFileGen MEGABYTES OUT.dxf
#include "DxfWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct XY {
    double x;
    double y;
};

struct Generator : DxfWriter {
    void vertex(char const* layer, XY p)
    {
        entity("VERTEX");
        group("  8", layer);
        real(" 10", p.x);
        real(" 20", p.y);
    }
    void polyline(char const* layer, std::vector<XY> const& points, std::size_t from, std::size_t to)
    {
        entity("POLYLINE");
        group("  8", layer);
        group(" 66", "1");
        group(" 70", "0");
        for (std::size_t i = from; i <= to; ++i)
            vertex(layer, points[i % points.size()]);
        entity("SEQEND");
        group("  8", layer);
    }
    void line(char const* layer, XY a, XY b)
    {
        entity("LINE");
        group("  8", layer);
        real(" 10", a.x);
        real(" 20", a.y);
        real(" 11", b.x);
        real(" 21", b.y);
    }
    void point(char const* layer, XY p, double angle)
    {
        entity("POINT");
        group("  8", layer);
        real(" 10", p.x);
        real(" 20", p.y);
        real(" 50", angle);
    }
    void text(char const* layer, XY p, std::string const& value)
    {
        entity("TEXT");
        group("  8", layer);
        real(" 10", p.x);
        real(" 20", p.y);
        real(" 40", 0.5);
        group("  1", value);
    }

    // The cut line: a rectangle with rounded corners, counter-clockwise.
    static std::vector<XY> outline(double w, double h)
    {
        std::vector<XY> v;
        double const r = 4.0;
        XY const centres[] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
        for (int c = 0; c < 4; ++c) {
            // A straight side drawn in five segments, then the corner's arc.
            XY const from = c == 0 ? XY{r, 0} : c == 1 ? XY{w, r} : c == 2 ? XY{w - r, h} : XY{0, h - r};
            XY const to = c == 0 ? XY{w - r, 0} : c == 1 ? XY{w, h - r} : c == 2 ? XY{r, h} : XY{0, r};
            for (int s = 0; s < 5; ++s)
                v.push_back(XY{from.x + (to.x - from.x) * s / 5.0, from.y + (to.y - from.y) * s / 5.0});
            for (int s = 0; s < 10; ++s) {
                double const a = M_PI / 2 * (c - 1) + M_PI / 2 * s / 10.0;
                v.push_back(XY{centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
            }
        }
        return v;
    }

    void block(int n)
    {
        double const w = 30.0 + (n % 17), h = 40.0 + (n % 23);
        std::vector<XY> const v = outline(w, h);
        std::size_t const count = v.size();  // 60
        beginBlock(n);
        text("1", XY{w / 3, h / 2}, "Piece Name: PIECE" + std::to_string(n));
        text("1", XY{w / 3, h / 2 - 1}, "SIZE: " + std::to_string(34 + 2 * (n % 8)));
        text("2", XY{w / 3, h / 2 - 2}, "CATEGORY: BODY");
        // The cut line in four runs of fifteen segments.
        polyline("1", v, 0, 15);
        for (std::size_t i = 15; i < 30; ++i)
            line("1", v[i], v[i + 1]);
        for (std::size_t i = 30; i < 45; ++i)
            polyline("1", v, i, i + 1);
        polyline("1", v, 45, count);
        // Notches: on every tenth vertex, and in the middle of two segments.
        for (std::size_t i = 0; i < count; i += 10)
            point("4", v[i], 90.0 * double(i / 10 % 4));
        for (std::size_t i : {3u, 33u})
            point("4", XY{(v[i].x + v[i + 1].x) / 2, (v[i].y + v[i + 1].y) / 2}, 90.0);
        // Drill holes, internal lines, a sewing line along the bottom, grain.
        point("13", XY{w / 2, h / 3}, 0.0);
        point("13", XY{w / 2, 2 * h / 3}, 0.0);
        std::vector<XY> const dart = {{w / 2 - 2, 0.5}, {w / 2, h / 4}, {w / 2 + 2, 0.5}};
        polyline("8", dart, 0, 2);
        std::vector<XY> const pocket = {{5, h - 10}, {12, h - 10}, {12, h - 5}, {5, h - 5}, {5, h - 10}};
        polyline("8", pocket, 0, 4);
        line("8", XY{2, h / 2}, XY{w - 2, h / 2});
        std::vector<XY> const sewing = {{3, 0.6}, {w / 2, 0.6}, {w - 3, 0.6}};
        polyline("14", sewing, 0, 2);
        line("7", XY{w / 4, 5}, XY{w / 4, h - 5});
        entity("ENDBLK");
    }

    int generate(std::size_t bytes)
    {
        return DxfWriter::generate(bytes, [this](int n) { block(n); });
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: PatternFileGen MEGABYTES OUT.dxf\n");
        return 2;
    }
    Generator generator;
    int const blocks = generator.generate(std::size_t(std::atof(argv[1]) * 1024 * 1024));
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(generator.out.data(), 1, generator.out.size(), out) != generator.out.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%s: %.1f MiB, %d blocks\n", argv[2], double(generator.out.size()) / (1024.0 * 1024.0), blocks);
    return 0;
}
