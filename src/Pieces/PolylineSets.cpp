#include "Pieces/PolylineSets.h"

#include "AssertionError.h"
#include "Pieces/LineGeometry.h"
#include "Pieces/PointGrid.h"

#include <iterator>
#include <utility>

namespace ZelSystem {
namespace DXF {

namespace {

// Ends drawn by different programs differ in their last bits: chaining takes
// points this close on both axes as one.
double const kChainPoint = 1e-6;

bool coincide(Point const& a, Point const& b)
{
    return isSamePos(a, b, kChainPoint);
}

// Which ends chain and candidate share: 1 first-first, 2 first-last,
// 3 last-first, 4 last-last, 0 none. Exact ends decide before noisy ones.
int endPairing(Point const& chainFirst, Point const& chainLast, Point const& candFirst, Point const& candLast)
{
    for (double t : {kSamePoint, kChainPoint}) {
        if (isSamePos(chainFirst, candFirst, t))
            return 1;
        if (isSamePos(chainFirst, candLast, t))
            return 2;
        if (isSamePos(chainLast, candFirst, t))
            return 3;
        if (isSamePos(chainLast, candLast, t))
            return 4;
    }
    return 0;
}

// Whether the vertices [first, last) lie over a chain; onChain tells whether
// a point coincides with a chain vertex.
template <class It, class OnChain>
bool liesOver(It first, It last, OnChain onChain)
{
    if (first == last)
        return true;
    if (std::next(first) == last)
        return onChain(*first);
    int count = 0;
    for (It it = first; it != last; ++it)
        if (onChain(*it) && ++count == 2)
            return true;
    return false;
}

PointGrid chainGrid(Polyline const& chain)
{
    PointGrid grid(kChainPoint);
    grid.reserve(chain.vertices.size());
    for (Point const& p : chain.vertices)
        grid.insert(p, 0);
    return grid;
}

// The chain resetPolyline builds: reversing it is a flag, and its vertices
// are filed for the overlap test.
class Chain {
public:
    explicit Chain(std::size_t expected) : m_grid(kChainPoint) { m_grid.reserve(expected); }

    bool empty() const { return m_points.empty(); }
    Point const& first() const { return m_reversed ? m_points.back() : m_points.front(); }
    Point const& last() const { return m_reversed ? m_points.front() : m_points.back(); }
    void reverse() { m_reversed = !m_reversed; }
    // Appends the vertices of run in order, moving them in.
    void adopt(PointList& run)
    {
        for (Point const& p : run)
            m_grid.insert(p, 0);
        if (!m_reversed) {
            m_points.splice(m_points.end(), run);
            return;
        }
        run.reverse();
        m_points.splice(m_points.begin(), run);
    }
    bool holds(Point const& p) const { return m_grid.hasWithin(p); }

    // The vertices in chain order; the chain is left empty.
    PointList take()
    {
        if (m_reversed)
            m_points.reverse();
        m_reversed = false;
        return std::move(m_points);
    }

private:
    PointList m_points;
    bool m_reversed = false;
    PointGrid m_grid;
};

// An entry of the set as chaining takes it: its vertices without a closing
// copy of its first.
struct Entry {
    Polyline* line;
    std::size_t count;

    Point const& first() const { return line->vertices.front(); }
    Point const& last() const
    {
        return count == line->vertices.size() ? line->vertices.back() : *std::prev(line->vertices.end(), 2);
    }
    PointList::const_iterator begin() const { return line->vertices.begin(); }
    PointList::const_iterator end() const
    {
        return count == line->vertices.size() ? line->vertices.end() : std::prev(line->vertices.end());
    }
};

bool meets(Chain const& chain, Entry const& e)
{
    return coincide(chain.first(), e.first()) || coincide(chain.first(), e.last()) ||
           coincide(chain.last(), e.first()) || coincide(chain.last(), e.last());
}

// The vertices [begin, end) of an entry, in that order or the other way:
// copied, or with take moved out of the entry.
PointList runOf(Entry const& e, PointList::const_iterator begin, PointList::const_iterator end,
                       bool reversed, bool take)
{
    PointList run;
    if (take)
        run.splice(run.end(), e.line->vertices, begin, end);
    else
        run.assign(begin, end);
    if (reversed)
        run.reverse();
    return run;
}

// compareTwoLine and the appending that follows, on the chain being built;
// with take, the vertices move from the entry into the chain.
void joinCandidate(Chain& chain, Entry const& cand, bool take)
{
    if (chain.empty()) {
        PointList run = runOf(cand, cand.begin(), cand.end(), false, take);
        chain.adopt(run);
        return;
    }
    int const pairing = endPairing(chain.first(), chain.last(), cand.first(), cand.last());
    ZEL_ASSERT(pairing != 0);
    auto holds = [&chain](Point const& p) { return chain.holds(p); };
    bool const fromFront = pairing == 1 || pairing == 3;  // the candidate loses its first vertex
    auto begin = cand.begin();
    auto end = cand.end();
    if (fromFront)
        ++begin;
    else
        --end;
    if (liesOver(begin, end, holds))
        return;
    if (pairing == 1 || pairing == 2)
        chain.reverse();
    PointList run = runOf(cand, begin, end, !fromFront, take);
    chain.adopt(run);
}

} // namespace

void addToPolylineMap(Polyline& polyline, PolylineMap& map)
{
    map[polyline.index] = polyline;
}

void optimizeCurve(Polyline& polyline, PolylineMap& map)
{
    if (polyline.vertices.empty())
        return;
    for (auto it = map.begin(); it != map.end(); ++it) {
        Polyline const& entry = it->second;
        if (entry.vertices.empty())
            continue;
        if (isSamePos(entry.vertices.front(), polyline.vertices.front(), 1e-5) &&
            isSamePos(entry.vertices.back(), polyline.vertices.back(), 1e-5)) {
            polyline.index = entry.index;
            map.erase(it);
            addToPolylineMap(polyline, map);
            return;
        }
    }
}

bool isOverLine(Polyline polyline, PolylineMap map)
{
    if (polyline.vertices.empty())
        return false;
    Point const& first = polyline.vertices.front();
    Point const* second = polyline.vertices.size() > 1 ? &*std::next(polyline.vertices.begin()) : nullptr;
    for (auto const& kv : map) {
        PointList const& v = kv.second.vertices;
        if (v.size() != polyline.vertices.size())
            continue;
        if (!isSamePos(v.front(), first, 0.01))
            continue;
        if (second && !isSamePos(*std::next(v.begin()), *second, 0.01))
            continue;
        return true;
    }
    return false;
}

void checkPolyline(Polyline& polyline, bool check)
{
    if (!check || polyline.vertices.size() < 2)
        return;
    if (squareDistancePoint(polyline.vertices.front(), polyline.vertices.back()) < 0.01)
        polyline.vertices.pop_back();
}

bool isOverLine(Polyline const& chain, Polyline const& candidate)
{
    PointGrid const grid = chainGrid(chain);
    return liesOver(candidate.vertices.begin(), candidate.vertices.end(),
                    [&grid](Point const& p) { return grid.hasWithin(p); });
}

bool compareTwoLine(Polyline& chain, Polyline& candidate)
{
    if (chain.vertices.empty() || candidate.vertices.empty())
        return false;
    int const pairing = endPairing(chain.vertices.front(), chain.vertices.back(), candidate.vertices.front(),
                                   candidate.vertices.back());
    if (pairing == 0)
        return false;
    if (pairing == 1 || pairing == 3)
        candidate.vertices.pop_front();
    else
        candidate.vertices.pop_back();
    if (isOverLine(chain, candidate))
        return true;
    if (pairing == 1 || pairing == 2)
        chain.vertices.reverse();
    if (pairing == 2 || pairing == 4)
        candidate.vertices.reverse();
    return false;
}

namespace {

// resetPolyline; with take, the vertices move out of the map.
std::vector<Polyline> chainSet(PolylineMap& map, bool take)
{
    Polyline result;
    result.layer = 0;
    result.rule = 0;
    result.flag = false;
    result.flags = -1;
    result.index = -1;
    if (map.size() == 1) {
        if (take)
            result = std::move(map.begin()->second);
        else
            result = map.begin()->second;
        checkPolyline(result, true);
        std::vector<Polyline> out;
        out.push_back(std::move(result));
        return out;
    }

    // The entries in key order; those without vertices add nothing.
    std::vector<Entry> entries;
    entries.reserve(map.size());
    std::size_t vertices = 0;
    for (auto& kv : map) {
        PointList const& v = kv.second.vertices;
        if (v.empty())
            continue;
        Entry e{&kv.second, v.size()};
        if (v.size() >= 2 && coincide(v.front(), v.back()))
            --e.count;
        entries.push_back(e);
        vertices += e.count;
    }

    // The next entry is the first remaining one in key order that meets an
    // end of the chain. Sets drawn in order never need more than a look at
    // the first remaining entry; the ends of the entries are filed the first
    // time that entry does not meet.
    std::vector<bool> taken(entries.size(), false);
    std::size_t firstLeft = 0;
    PointGrid ends(kChainPoint);
    bool filed = false;
    Chain chain(vertices);
    for (std::size_t left = entries.size(); left > 0; --left) {
        while (taken[firstLeft])
            ++firstLeft;
        std::size_t pick = firstLeft;
        if (!chain.empty() && !meets(chain, entries[firstLeft])) {
            if (!filed) {
                ends.reserve(2 * (entries.size() - firstLeft));
                for (std::size_t i = firstLeft; i < entries.size(); ++i) {
                    if (taken[i])
                        continue;
                    ends.insert(entries[i].first(), int(i));
                    ends.insert(entries[i].last(), int(i));
                }
                filed = true;
            }
            int earliest = -1;
            auto consider = [&earliest](PointGrid::Entry const& e) {
                if (earliest < 0 || e.id < earliest)
                    earliest = e.id;
                return false;
            };
            ends.visitWithin(chain.first(), consider);
            ends.visitWithin(chain.last(), consider);
            ZEL_ASSERT_AS(earliest >= 0, "std::vector<ZelSystem::DXF::Polyline> "
                                         "ZelSystem::DXF::resetPolyline(ZelSystem::DXF::PolylineMap&)");
            pick = std::size_t(earliest);
        }
        Entry const& e = entries[pick];
        taken[pick] = true;
        if (filed) {
            ends.remove(e.first(), int(pick));
            ends.remove(e.last(), int(pick));
        }
        result.index = e.line->index;
        joinCandidate(chain, e, take);
    }

    result.vertices = chain.take();
    if (result.vertices.size() >= 2 && coincide(result.vertices.front(), result.vertices.back()))
        result.vertices.pop_back();
    std::vector<Polyline> out;
    out.push_back(std::move(result));
    return out;
}

} // namespace

std::vector<Polyline> resetPolyline(PolylineMap& map) { return chainSet(map, false); }

std::vector<Polyline> takeChain(PolylineMap& map) { return chainSet(map, true); }

void sewingLinesToInternalLine(PolylineMap& sewingLines, PolylineMap& internalLines)
{
    if (sewingLines.size() < 2)
        return;

    // The run of sewing lines ends at the first pair that neither follows by
    // index nor continues through a shared point.
    auto runEnd = sewingLines.end();
    for (auto a = sewingLines.begin(), b = std::next(a); b != sewingLines.end(); a = b, ++b) {
        Polyline const& pa = a->second;
        Polyline const& pb = b->second;
        bool const byIndex = static_cast<long long>(pb.index) <= static_cast<long long>(pa.index) + 1;
        bool const byPoint = !pa.vertices.empty() && !pb.vertices.empty() &&
                             isSamePos(pa.vertices.back(), pb.vertices.front(), 1e-5);
        if (!byIndex && !byPoint) {
            runEnd = a;
            break;
        }
    }
    if (runEnd == sewingLines.end())
        return;

    // The first and last vertices of the internal lines, by key.
    PointGrid firsts(1e-5);
    PointGrid lasts(1e-5);
    auto file = [&](int key, Polyline const& p) {
        if (p.vertices.empty())
            return;
        firsts.insert(p.vertices.front(), key);
        lasts.insert(p.vertices.back(), key);
    };
    auto unfile = [&](int key, Polyline const& p) {
        if (p.vertices.empty())
            return;
        firsts.remove(p.vertices.front(), key);
        lasts.remove(p.vertices.back(), key);
    };
    for (auto const& kv : internalLines)
        file(kv.first, kv.second);

    auto const moved = std::next(runEnd);
    for (auto it = moved; it != sewingLines.end(); ++it) {
        Polyline s = it->second;
        if (!s.vertices.empty()) {
            bool found = false;
            int first = 0;
            auto earliest = [&](PointGrid::Entry const& e) {
                if (!found || e.id < first)
                    first = e.id;
                found = true;
                return false;
            };
            firsts.visitWithin(s.vertices.front(), earliest);
            lasts.visitWithin(s.vertices.back(), earliest);
            if (found) {
                auto gone = internalLines.find(first);
                unfile(gone->first, gone->second);
                internalLines.erase(gone);
            }
            if (s.vertices.size() > 2 && !isSamePos(s.vertices.front(), s.vertices.back(), 1e-5))
                s.vertices.push_back(s.vertices.front());
        }
        auto old = internalLines.find(s.index);
        if (old != internalLines.end())
            unfile(old->first, old->second);
        internalLines[s.index] = s;
        file(s.index, s);
    }
    sewingLines.erase(moved, sewingLines.end());
}

} // namespace DXF
} // namespace ZelSystem
