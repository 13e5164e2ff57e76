/*
 * Keeps a polyline map and a grid of its entries' first vertices in step, so a lookup starts from
 * the few entries that begin near a point. Each change goes through store, which takes the old
 * first vertex out of the grid before the entry changes and files the new one after. refine picks
 * candidates by their two ends, then checks their vertices against the segments of the new
 * polyline held in PathCells. liesOver asks the grid alone for candidates and changes nothing.
 */
#include "Pattern/PolylineSetIndex.h"

#include "Pattern/SegmentCells.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace ZelSystem {
namespace DXF {

namespace {

double const kRefinement = 1e-5;
double const kOverLine = 0.01;

// Whether p lies within tolerance, on both axes, of a or b, or of its foot
// on the segment from a to b when that foot lies strictly inside it.
bool nearSegment(Point const& p, Point const& a, Point const& b, double tolerance)
{
    if (isSamePos(p, a, tolerance) || isSamePos(p, b, tolerance))
        return true;
    double const dx = b.x - a.x, dy = b.y - a.y;
    double const t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    // With a and b at one place t is 0/0, not a number, and the negated test turns it away too.
    // For a (0,0), b (10,0), p (4,0.0005), t is 0.4 and the foot (4,0), which a tolerance of 0.001
    // accepts.
    if (!(t > 0.0 && t < 1.0))
        return false;
    return std::fabs(a.x + t * dx - p.x) <= tolerance && std::fabs(a.y + t * dy - p.y) <= tolerance;
}

// The segments of a path filed by position, for the points near it.
class PathCells {
public:
    PathCells(Polyline const& path, double tolerance)
        : m_tolerance(tolerance), m_cells(tolerance, path.vertices.size() > kFewVertices)
    {
        if (path.vertices.size() < 2)
            return;
        m_segments.reserve(path.vertices.size() - 1);
        for (auto a = path.vertices.begin(), b = std::next(a); b != path.vertices.end(); ++a, ++b) {
            m_cells.add(*a, *b, int(m_segments.size()));
            m_segments.emplace_back(&*a, &*b);
        }
    }

    bool holds(Polyline const& line) const
    {
        if (m_segments.empty())
            return false;
        for (Point const& v : line.vertices) {
            bool near = false;
            m_cells.visit(v, [&](int id) {
                auto const& s = m_segments[std::size_t(id)];
                // The visit has no early end, so once a segment is near the rest are only skipped
                // over.
                near = near || nearSegment(v, *s.first, *s.second, m_tolerance);
            });
            if (!near)
                return false;
        }
        return true;
    }

private:
    // A short path is walked segment by segment at each lookup.
    static std::size_t const kFewVertices = 8;

    double m_tolerance;
    SegmentCells m_cells;
    // Points into the path's own vertices: the path must outlive this object and keep them in
    // place.
    std::vector<std::pair<Point const*, Point const*>> m_segments;
};

} // namespace

bool passesThrough(Polyline const& path, Polyline const& line, double tolerance)
{
    return PathCells(path, tolerance).holds(line);
}

PolylineSetIndex::PolylineSetIndex(PolylineMap& map) : m_map(map), m_firsts(kOverLine)
{
    for (auto const& kv : m_map)
        file(kv.first, kv.second);
}

void PolylineSetIndex::file(int key, Polyline const& polyline)
{
    if (!polyline.vertices.empty())
        m_firsts.insert(polyline.vertices.front(), key);
}

void PolylineSetIndex::unfile(int key, Polyline const& polyline)
{
    if (!polyline.vertices.empty())
        m_firsts.remove(polyline.vertices.front(), key);
}

void PolylineSetIndex::store(Polyline&& polyline)
{
    int const key = polyline.index;
    auto old = m_map.find(key);
    if (old != m_map.end()) {
        // Must come before the assignment, as the grid entry is looked up by the old first vertex.
        unfile(key, old->second);
        old->second = std::move(polyline);
    } else {
        old = m_map.emplace(key, std::move(polyline)).first;
    }
    file(key, old->second);
}

void PolylineSetIndex::add(Polyline polyline) { store(std::move(polyline)); }

void PolylineSetIndex::refine(Polyline polyline, double tolerance)
{
    if (polyline.vertices.empty())
        return;
    Point const& first = polyline.vertices.front();
    Point const& last = polyline.vertices.back();
    std::vector<int> matches;  // the entries with the polyline's ends
    m_firsts.visitNear(first.x, first.y, [&](PointGrid::Entry const& e) {
        // The grid is laid out for 0.01, so entries farther off than 1e-5 can turn up here.
        if (!(std::abs(e.x - first.x) <= kRefinement && std::abs(e.y - first.y) <= kRefinement))
            return false;
        if (isSamePos(m_map.find(e.id)->second.vertices.back(), last, kRefinement))
            matches.push_back(e.id);
        return false;
    });
    if (matches.empty())
        return;
    // The grid gives no key order; sorted, keys 7 and 3 are tried as 3, then 7, and the lowest
    // that fits is replaced.
    std::sort(matches.begin(), matches.end());
    PathCells const path(polyline, tolerance);
    auto const refined = std::find_if(matches.begin(), matches.end(),
                                      [&](int id) { return path.holds(m_map.find(id)->second); });
    if (refined == matches.end())
        return;
    int const key = *refined;
    auto it = m_map.find(key);
    polyline.index = it->second.index;
    // Reads the entry's first vertex, so it has to precede the erase.
    unfile(key, it->second);
    m_map.erase(it);
    store(std::move(polyline));
}

bool PolylineSetIndex::liesOver(Polyline const& polyline) const
{
    if (polyline.vertices.empty())
        return false;
    std::size_t const count = polyline.vertices.size();
    Point const& first = polyline.vertices.front();
    Point const* second = count > 1 ? &*std::next(polyline.vertices.begin()) : nullptr;
    return m_firsts.visitWithin(first, [&](PointGrid::Entry const& e) {
        PointList const& v = m_map.find(e.id)->second.vertices;
        // Equal counts make the second vertex safe to reach; vertices after it are not compared. A
        // single vertex needs only its first to match.
        return v.size() == count && (!second || isSamePos(*std::next(v.begin()), *second, kOverLine));
    });
}

} // namespace DXF
} // namespace ZelSystem
