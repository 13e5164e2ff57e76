#pragma once
// Large polyline sets for piece construction, made the same way by the scale
// tests (tests/hostile) and the benchmarks (bench/PiecesBench, bench/ScaleBench,
// which include this header by path and link only the core library:
// header-only, no gtest).
#include "Pieces/DxfPieces.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace TrelTest {

using ZelSystem::DXF::DxfPieces;
using ZelSystem::DXF::Point;
using ZelSystem::DXF::Polyline;
using ZelSystem::DXF::PolylineMap;

// A two-vertex polyline of layer 1.
inline Polyline segment(int index, double x0, double y0, double x1, double y1)
{
    Polyline p;
    p.layer = 1;
    p.index = index;
    p.vertices = {Point(x0, y0), Point(x1, y1)};
    return p;
}

// Vertex k of n on the circle of radius 50 round the origin.
inline Point onCircle(int k, int n)
{
    double const a = 2.0 * M_PI * (k % n) / n;
    return Point(50.0 * std::cos(a), 50.0 * std::sin(a));
}

// The keys step * k for k = 0 .. n-1, shuffled from the seed when asked.
inline std::vector<int> setKeys(int n, int step, bool shuffled, unsigned seed)
{
    std::vector<int> keys(std::size_t(n), 0);
    for (int k = 0; k < n; ++k)
        keys[std::size_t(k)] = step * k;
    if (shuffled) {
        unsigned s = seed;
        for (int k = n - 1; k > 0; --k) {
            s = s * 1103515245u + 12345u;
            std::swap(keys[std::size_t(k)], keys[std::size_t((s >> 8) % unsigned(k + 1))]);
        }
    }
    return keys;
}

// A closed cut line of n two-vertex polylines, head to tail; every other one
// drawn backwards when asked, filed under keys in a shuffled order when asked.
inline PolylineMap circle(int n, bool alternate, bool shuffled)
{
    std::vector<int> const keys = setKeys(n, 2, shuffled, 99);
    PolylineMap m;
    for (int k = 0; k < n; ++k) {
        Point a = onCircle(k, n), b = onCircle(k + 1, n);
        if (alternate && k % 2)
            std::swap(a, b);
        m[keys[std::size_t(k)]] = segment(keys[std::size_t(k)], a.x, a.y, b.x, b.y);
    }
    return m;
}

// The closed rectangle (0, 0), (w, h) as one polyline of layer 1.
inline PolylineMap rectangle(double w, double h)
{
    PolylineMap m;
    Polyline p;
    p.layer = 1;
    p.vertices = {Point(0, 0), Point(w, 0), Point(w, h), Point(0, h), Point(0, 0)};
    m[0] = p;
    return m;
}

// An open zigzag of n two-vertex polylines head to tail, their ends 0.1
// apart (far beyond the nearness of line sets), every other one drawn
// backwards when asked, filed under shuffled keys when asked.
inline PolylineMap zigzag(int n, bool alternate, bool shuffled = false)
{
    std::vector<int> const keys = setKeys(n, 1, shuffled, 5);
    PolylineMap m;
    for (int k = 0; k < n; ++k) {
        double x0 = 1 + k * 0.1, y0 = 10 + (k % 2) * 0.1;
        double x1 = 1 + (k + 1) * 0.1, y1 = 10 + ((k + 1) % 2) * 0.1;
        if (alternate && k % 2) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        int const key = keys[std::size_t(k)];
        m[key] = segment(key, x0, y0, x1, y1);
    }
    return m;
}

// One sewing line of n LINEs head to tail, zigzagging between y = 1 and 2
// from x = 1 along the bottom edge of a rectangle; its first end lies just
// above that edge, its last 0.5 above it.
inline PolylineMap sewingLineOfLines(int n)
{
    PolylineMap sewing;
    double const y[2] = {1.0, 2.0};
    for (int k = 0; k < n; ++k) {
        double const y0 = k == 0 ? 0.005 : y[k % 2];
        double const y1 = k + 1 == n ? 0.5 : y[(k + 1) % 2];
        sewing[k] = segment(k, 1 + k * 0.1, y0, 1 + (k + 1) * 0.1, y1);
    }
    return sewing;
}

// n short sewing lines side by side from x = 1, each starting just above the
// bottom edge of a rectangle.
inline PolylineMap shortSewingLines(int n)
{
    PolylineMap sewing;
    for (int k = 0; k < n; ++k)
        sewing[k] = segment(k, 1 + k * 0.1, 0.005, 1.05 + k * 0.1, 0.006 + (k % 2) * 0.01);
    return sewing;
}

// The closed outline of n segments on the circle of onCircle, one polyline.
inline PolylineMap ringOutline(int n)
{
    PolylineMap outline;
    Polyline ring;
    for (int k = 0; k <= n; ++k)
        ring.vertices.push_back(onCircle(k, n));
    outline[0] = ring;
    return outline;
}

// s sewing lines, each running along one edge of ringOutline(n) (edges
// spread evenly) and leaving it again inwards at both ends.
inline PolylineMap sewingLinesAlongRing(int n, int s)
{
    PolylineMap sewing;
    for (int k = 0; k < s; ++k) {
        Polyline p;
        p.index = k;
        int const v = int((long long)k * n / s);
        Point const a = onCircle(v, n), b = onCircle(v + 1, n);
        p.vertices = {Point(a.x * 0.9, a.y * 0.9), a, b, Point(b.x * 0.9, b.y * 0.9)};
        sewing[k] = p;
    }
    return sewing;
}

// s vertical sewing lines, and s internal lines each of which runs over one
// of them (from its top through (k + 0.5, 0.5) back to its foot).
inline void sewingLinesRepeatedByInternalLines(int s, PolylineMap& sewing, PolylineMap& internal)
{
    for (int k = 0; k < s; ++k) {
        sewing[k] = segment(k, k, 0, k, 1);
        Polyline i = segment(k, k, 1, k + 0.5, 0.5);
        i.vertices.push_back(Point(k, 0));
        internal[k] = i;
    }
}

// n lines of length 1000 that all end at the origin, their far ends round
// a circle 1e-5 turns apart.
inline PolylineMap linesEndingAtTheOrigin(int n)
{
    PolylineMap star;
    for (int k = 0; k < n; ++k)
        star[k] = segment(k, 1000 * std::cos(k * 2e-5 * M_PI), 1000 * std::sin(k * 2e-5 * M_PI), 0, 0);
    return star;
}

// An open run whose entries, in key order, grow the chain at alternate
// ends: the chain is turned round at nearly every step.
inline PolylineMap bothEnds(int n)
{
    PolylineMap m;
    int const mid = n / 2;
    for (int i = 0; i < n; ++i) {
        int const k = i % 2 ? mid - (i + 1) / 2 : mid + i / 2;
        m[i] = segment(i, k, (k % 3) * 0.5, k + 1, ((k + 1) % 3) * 0.5);
    }
    return m;
}

// s vertical sewing lines, each with an internal line from its foot
// leaning right: what sewingLinesToInternalLine moves.
inline void sewingLinesBesideInternalLines(int s, PolylineMap& sewing, PolylineMap& internal)
{
    for (int k = 0; k < s; ++k) {
        sewing[3 * k] = segment(3 * k, k, 0, k, 1);
        internal[3 * k + 1] = segment(3 * k + 1, k, 0, k + 0.5, 0.5);
    }
}

// The square (-2000, -2000), (2000, 2000) with s sewing lines from the
// origin to a circle of radius 1000, evenly spread: a star.
inline DxfPieces sewingStar(int s)
{
    DxfPieces r;
    r.name = "star";
    Polyline o;
    o.vertices = {Point(-2000, -2000), Point(2000, -2000), Point(2000, 2000), Point(-2000, 2000), Point(-2000, -2000)};
    r.outline[0] = o;
    for (int k = 0; k < s; ++k)
        r.sewingLines[k + 1] =
            segment(k + 1, 0, 0, 1000 * std::cos(k * 2 * M_PI / s), 1000 * std::sin(k * 2 * M_PI / s));
    return r;
}

// The rectangle (0, 0), (20, 20) with s sewing lines from (0, 0) through an
// inner point of their own to (10, 10): a fan.
inline DxfPieces sewingFan(int s)
{
    DxfPieces r;
    r.name = "fan";
    r.outline = rectangle(20, 20);
    for (int k = 0; k < s; ++k) {
        Polyline p = segment(k + 1, 0, 0, 5 + 4 * std::cos(k * M_PI / s), 5 + 4 * std::sin(k * M_PI / s));
        p.vertices.push_back(Point(10, 10));
        r.sewingLines[k + 1] = p;
    }
    return r;
}

// The rectangle (0, 0), (20, 20) with s sewing lines and s internal lines
// of three vertices that all start at (5, 5), their far ends spread over
// the inside.
inline DxfPieces linesFromOneStart(int s)
{
    DxfPieces r;
    r.name = "one start";
    r.outline = rectangle(20, 20);
    for (int k = 0; k < s; ++k) {
        double const a = k * 0.5 * M_PI / s;
        r.sewingLines[k + 1] = segment(k + 1, 5, 5, 5 + 10 * std::cos(a), 5 + 10 * std::sin(a));
        Polyline i = segment(s + k + 1, 5, 5, 5 + 4 * std::cos(a + 1e-3), 5 + 4 * std::sin(a + 1e-3));
        i.vertices.push_back(Point(5 + 6 * std::cos(a + 2e-3), 5 + 6 * std::sin(a + 2e-3)));
        r.internalLines[s + k + 1] = i;
    }
    return r;
}

// s chains of two curve points (0, 0) and (k, 1): every chain starts on one
// spot. And one chain of n curve points on two spots, many times each.
inline std::vector<std::vector<Polyline>> curvePointsShared(int s, int n)
{
    std::vector<std::vector<Polyline>> chains;
    for (int k = 0; k < s; ++k) {
        Polyline p = segment(k, 0, 0, k, 1);
        for (Point& v : p.vertices)
            v.kind = 2;
        chains.push_back({p});
    }
    Polyline many;
    for (int k = 0; k < n; ++k)
        many.vertices.push_back(Point(k % 2 ? 5.0 : 0.0, 7.0));
    for (Point& v : many.vertices)
        v.kind = 2;
    chains.push_back({many});
    return chains;
}

} // namespace TrelTest
