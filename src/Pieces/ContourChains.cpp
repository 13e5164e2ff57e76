#include "Pieces/Contours.h"

#include "Pieces/LineGeometry.h"
#include "Pieces/PointGrid.h"
#include "Pieces/PolylineSets.h"
#include "Pieces/PositionKey.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace ZelSystem {
namespace DXF {

namespace {

// Ends are near below this squared distance...
double const kNearSquare = 0.001;
// ...so they lie within this distance on each axis (a little above the
// square root of kNearSquare).
double const kNearReach = 0.032;

// The squared distance of squareDistancePoint, without copying the points.
bool near(Point const& a, Point const& b)
{
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    return dx * dx + dy * dy < kNearSquare;
}

// Grows the chains of a set one after another. The ends of the entries not
// yet used are filed by position, so finding the entry of lowest key near
// the chain's end looks only at the ends around it.
class SetChains {
public:
    explicit SetChains(PolylineMap& map) : m_map(map), m_ends(kNearReach)
    {
        m_entries.reserve(map.size());
        for (auto it = map.begin(); it != map.end(); ++it)
            m_entries.push_back(it);
        m_taken.assign(m_entries.size(), false);
        // filed from the last entry to the first, so that each cell lists
        // its ends in key order
        m_ends.reserve(2 * m_entries.size());
        for (std::size_t i = m_entries.size(); i-- > 0;) {
            PointList const& v = m_entries[i]->second.vertices;
            if (v.empty())
                continue;
            m_ends.insert(v.back(), int(2 * i + 1));
            m_ends.insert(v.front(), int(2 * i));
        }
    }

    // The next chain, from the first entry left; false when none is left.
    bool next(Polyline& chain)
    {
        while (m_first < m_entries.size() && m_taken[m_first])
            ++m_first;
        if (m_first == m_entries.size())
            return false;
        chain = take(m_first);
        PointList& vertices = chain.vertices;
        while (!vertices.empty()) {
            int const id = nearest(vertices.back());
            if (id < 0)
                break;
            Polyline line = take(std::size_t(id));
            PointList& joining = line.vertices;
            // forward before reversed
            if (!near(vertices.back(), joining.front()))
                joining.reverse();
            if (samePoint(vertices.back(), joining.front())) {
                // a notch or curve point at the joint survives
                if (joining.front().kind == 2 || joining.front().kind == 3)
                    vertices.back() = joining.front();
                joining.pop_front();
            }
            vertices.splice(vertices.end(), joining);
        }
        return true;
    }

private:
    // The lowest entry left with an end near p; -1 when there is none. A
    // cell is left at its first end near p, or at the first end beyond the
    // best found so far: its ends come in key order.
    int nearest(Point const& p) const
    {
        int best = -1;
        m_ends.visitCells(p.x, p.y, [&](PointGrid::Entry const& e) {
            int const id = e.id / 2;
            if (best >= 0 && id >= best)
                return true;
            PointList const& v = m_entries[std::size_t(id)]->second.vertices;
            if (!near(p, e.id % 2 ? v.back() : v.front()))
                return false;
            best = id;
            return true;
        });
        return best;
    }

    Polyline take(std::size_t id)
    {
        auto const it = m_entries[id];
        PointList const& v = it->second.vertices;
        if (!v.empty()) {
            m_ends.remove(v.front(), int(2 * id));
            m_ends.remove(v.back(), int(2 * id + 1));
        }
        m_taken[id] = true;
        Polyline line = std::move(it->second);
        m_map.erase(it);
        return line;
    }

    PolylineMap& m_map;
    std::vector<PolylineMap::iterator> m_entries;  // in key order
    std::vector<bool> m_taken;
    std::size_t m_first = 0;
    PointGrid m_ends;  // id 2i: first vertex of entry i, 2i + 1: its last
};

// Rotates a closed polyline that begins with a curve point.
void moveLeadingCurvePoint(Polyline& polyline)
{
    PointList& v = polyline.vertices;
    if (v.size() < 2 || v.front().kind != 2 || !samePoint(v.front(), v.back()))
        return;
    if (v.back().kind != 2) {
        // the corner of the closing copy opens the line as well
        v.push_front(v.back());
        return;
    }
    auto const last = std::prev(v.end());
    auto const corner = std::find_if(v.begin(), last, [](Point const& p) { return p.kind != 2; });
    if (corner == last)
        return;
    v.pop_back();
    v.splice(v.end(), v, v.begin(), corner);
    v.push_back(v.front());
}

} // namespace

std::vector<Polyline> sortPolyline(PolylineMap& map)
{
    std::vector<Polyline> out;
    if (map.empty())
        return out;
    SetChains chains(map);
    Polyline chain;
    chains.next(chain);
    out.push_back(std::move(chain));
    return out;
}

std::vector<std::vector<Polyline>> chainLineSet(PolylineMap& map)
{
    std::vector<std::vector<Polyline>> out;
    if (map.empty())
        return out;
    SetChains chains(map);
    Polyline chain;
    while (chains.next(chain)) {
        out.emplace_back();
        out.back().push_back(std::move(chain));
        chain = Polyline();
    }
    return out;
}

bool vectorDire(std::vector<Polyline> chain) { return turnsLeft(chain); }

bool turnsLeft(std::vector<Polyline> const& chain)
{
    if (chain.empty() || chain.front().vertices.empty())
        return false;
    PointList const& v = chain.front().vertices;
    double s = 0.0;
    for (auto p = v.begin(), q = std::next(p); q != v.end(); p = q, ++q)
        s += p->x * q->y - p->y * q->x;
    if (!samePoint(v.front(), v.back()))
        s += v.back().x * v.front().y - v.back().y * v.front().x;
    return s > 0.0;
}

void revertSewingLine(PolylineMap outline, std::vector<std::vector<Polyline>>& chains)
{
    if (chains.size() != 1)
        return;
    turnSewingLines(vectorDire(resetPolyline(outline)), chains);
}

void turnSewingLines(bool outlineTurnsLeft, std::vector<std::vector<Polyline>>& chains)
{
    if (chains.size() != 1)
        return;
    if (turnsLeft(chains.front()) != outlineTurnsLeft)
        for (std::vector<Polyline>& chain : chains)
            for (Polyline& p : chain)
                p.vertices.reverse();
    for (std::vector<Polyline>& chain : chains)
        for (Polyline& p : chain)
            moveLeadingCurvePoint(p);
}

void changeLineEndPointType(std::vector<std::vector<Polyline>>& chains)
{
    for (std::vector<Polyline>& chain : chains) {
        if (chain.empty() || chain.back().vertices.empty())
            continue;
        Point& last = chain.back().vertices.back();
        if (last.kind == 2)
            last.kind = 1;
    }
}

void changeTypePointOfIntersection(std::vector<std::vector<Polyline>>& chains)
{
    if (chains.size() < 2)
        return;
    // Each distinct position once, with the chain that has a vertex there and
    // whether another chain has one there too.
    struct Spot {
        int chain;
        bool several;
    };
    std::vector<Spot> spots;
    std::unordered_map<PositionKey, int, PositionHash> byPosition;
    PointGrid grid(kSamePoint);
    for (std::size_t c = 0; c < chains.size(); ++c) {
        for (Polyline const& p : chains[c]) {
            for (Point const& v : p.vertices) {
                auto const found = byPosition.emplace(keyOf(v), int(spots.size()));
                if (found.second) {
                    spots.push_back({int(c), false});
                    grid.insert(v, found.first->second);
                } else if (spots[std::size_t(found.first->second)].chain != int(c)) {
                    spots[std::size_t(found.first->second)].several = true;
                }
            }
        }
    }
    std::vector<Point*> corners;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        for (Polyline& p : chains[c]) {
            for (Point& v : p.vertices) {
                if (v.kind != 2)
                    continue;
                bool const shared = grid.visitWithin(v, [&](PointGrid::Entry const& e) {
                    Spot const& s = spots[std::size_t(e.id)];
                    return s.several || s.chain != int(c);
                });
                if (shared)
                    corners.push_back(&v);
            }
        }
    }
    for (Point* v : corners)
        v->kind = 1;
}

} // namespace DXF
} // namespace ZelSystem
