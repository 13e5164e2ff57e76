#pragma once
// Small builders and views of polylines for the piece-construction tests.
#include "Pieces/DxfPieces.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace PieceTest {

using ZelSystem::DXF::Point;
using ZelSystem::DXF::PointList;
using ZelSystem::DXF::Polyline;
using ZelSystem::DXF::PolylineMap;

using XY = std::vector<std::pair<double, double>>;

// A vertex with its kind.
struct V {
    double x;
    double y;
    int kind = 0;
};

inline Polyline line(int index, std::vector<V> const& vertices)
{
    Polyline p;
    p.index = index;
    for (V const& v : vertices) {
        p.vertices.emplace_back(v.x, v.y);
        p.vertices.back().kind = v.kind;
    }
    return p;
}

inline Polyline poly(int index, XY const& points, int layer = 1, int flags = 0)
{
    Polyline p;
    p.layer = layer;
    p.flags = flags;
    p.index = index;
    for (auto const& xy : points)
        p.vertices.emplace_back(xy.first, xy.second);
    return p;
}

// A set keyed by the polylines' indices.
inline PolylineMap set(std::initializer_list<Polyline> lines)
{
    PolylineMap m;
    for (Polyline const& p : lines)
        m[p.index] = p;
    return m;
}

inline XY xy(PointList const& points)
{
    XY out;
    for (Point const& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

inline XY xy(Polyline const& p)
{
    return xy(p.vertices);
}

inline std::vector<int> kinds(PointList const& points)
{
    std::vector<int> out;
    for (Point const& p : points)
        out.push_back(p.kind);
    return out;
}

inline Polyline reversed(Polyline p)
{
    p.vertices.reverse();
    return p;
}

// Every polyline of a set as key -> points.
inline std::vector<std::pair<int, XY>> view(PolylineMap const& m)
{
    std::vector<std::pair<int, XY>> out;
    for (auto const& kv : m)
        out.emplace_back(kv.first, xy(kv.second));
    return out;
}

// The outline square (0,0), (10,0), (10,10), (0,10), closed.
inline PolylineMap square()
{
    return set({poly(0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})});
}

// A deterministic generator for the comparisons with literal walks.
class Random {
public:
    explicit Random(unsigned seed) : m_state(seed * 2654435761u + 1u) {}
    unsigned next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) & 0xffffff;
    }
    int below(int n) { return int(next() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    unsigned m_state;
};

} // namespace PieceTest
