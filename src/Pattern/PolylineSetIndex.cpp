/*
 * Keeps a polyline map and a grid of first vertices in step, so that lookups by position need not
 * walk the map. Both add and refine end in store, which takes a replaced entry out of the grid
 * before filing the new one. refine and liesOver get candidate keys from the grid and then decide
 * on the vertices held in the map.
 */
#include "Pattern/PolylineSetIndex.h"

#include <cmath>
#include <iterator>

namespace ZelSystem {
namespace DXF {

namespace {

double const kRefinement = 1e-5;
double const kOverLine = 0.01;

} // namespace

PolylineSetIndex::PolylineSetIndex(PolylineMap& map) : m_map(map), m_firsts(kOverLine)
{
    for (auto const& kv : m_map)
        file(kv.first, kv.second);
}

void PolylineSetIndex::file(int key, Polyline const& polyline)
{
    // An empty polyline stays in the map but is not filed, so the visitors below may take the
    // front and back vertex of an entry they reach.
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
        // Must come before the move, since the grid entry is removed by the old first vertex.
        unfile(key, old->second);
        old->second = std::move(polyline);
    } else {
        old = m_map.emplace(key, std::move(polyline)).first;
    }
    file(key, old->second);
}

void PolylineSetIndex::add(Polyline polyline) { store(std::move(polyline)); }

void PolylineSetIndex::refine(Polyline polyline)
{
    if (polyline.vertices.empty())
        return;
    Point const& first = polyline.vertices.front();
    Point const& last = polyline.vertices.back();
    bool found = false;
    int key = 0;
    m_firsts.visitNear(first.x, first.y, [&](PointGrid::Entry const& e) {
        // The lowest key wins whatever the visiting order: with matches 7 and 3, 3 is kept
        // whichever comes first.
        if (found && e.id >= key)
            return false;
        if (!(std::abs(e.x - first.x) <= kRefinement && std::abs(e.y - first.y) <= kRefinement))
            return false;
        Polyline const& entry = m_map.find(e.id)->second;
        if (isSamePos(entry.vertices.back(), last, kRefinement)) {
            found = true;
            key = e.id;
        }
        return false;
    });
    if (!found)
        return;
    auto it = m_map.find(key);
    polyline.index = it->second.index;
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
        // Equal counts guarantee a second vertex whenever one is compared; a single vertex matches
        // on its position alone.
        return v.size() == count && (!second || isSamePos(*std::next(v.begin()), *second, kOverLine));
    });
}

} // namespace DXF
} // namespace ZelSystem
