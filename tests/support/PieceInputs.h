#pragma once
// Large polyline sets for piece construction, made the same way by the scale
// tests (tests/hostile) and the benchmark (bench/PiecesBench, which includes
// this header by path and links only the core library: header-only, no gtest).
#include "Pieces/DxfPieces.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace TrelTest {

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

} // namespace TrelTest
