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
// When no entry has an end that close to the chain's, the nearest end this
// close on both axes still joins: a cut line written in inches with six
// decimals and scaled to centimetres is off by more than kChainPoint.
double const kChainGap = 0.001;

bool coincide(Point const& a, Point const& b)
{
    return isSamePos(a, b, kChainPoint);
}

double squared(Point const& a, Point const& b)
{
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// Whether the ends of a chain of these vertices close it: they coincide,
// or, for a chain that did not start closed, they lie within the gap and
// leave a ring of three vertices or more.
bool endsClose(PointList const& v, bool startedClosed)
{
    if (v.size() < 2)
        return false;
    if (coincide(v.front(), v.back()))
        return true;
    return !startedClosed && v.size() >= 4 && isSamePos(v.front(), v.back(), kChainGap);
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
    std::size_t size() const { return m_points.size(); }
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

    // A ring of three vertices or more, drawn with its closing copy.
    bool closed() const { return count < line->vertices.size() && count >= 3; }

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

// compareTwoLine and the appending that follows, on the chain being built,
// through the given end pairing (0: the one compareTwoLine finds); with
// take, the vertices move from the entry into the chain.
void joinCandidate(Chain& chain, Entry const& cand, bool take, int pairing)
{
    if (chain.empty()) {
        PointList run = runOf(cand, cand.begin(), cand.end(), false, take);
        chain.adopt(run);
        return;
    }
    if (pairing == 0)
        pairing = endPairing(chain.first(), chain.last(), cand.first(), cand.last());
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

// The entry that chaining takes next when the first one left does not meet
// the chain: the earliest with an end on a chain end, else the one with the
// end nearest to a chain end within the gap (the earlier entry, then the
// pairing in compareTwoLine's order, on a tie).
struct Reach {
    int earliest = -1;
    int nearest = -1;
    int pairing = 0;
    double distance = 0.0;
};

Reach reach(PointGrid const& ends, std::vector<Entry> const& entries, Point const& first, Point const& last)
{
    Reach r;
    for (int end = 0; end < 2; ++end) {
        Point const& c = end == 0 ? first : last;
        ends.visitWithin(c, [&](PointGrid::Entry const& e) {
            int const id = e.id / 2;
            Entry const& entry = entries[std::size_t(id)];
            Point const& q = e.id % 2 ? entry.last() : entry.first();
            if (coincide(c, q)) {
                if (r.earliest < 0 || id < r.earliest)
                    r.earliest = id;
                return false;
            }
            int const pairing = 2 * end + e.id % 2 + 1;
            double const d = squared(c, q);
            if (r.nearest < 0 || d < r.distance ||
                (d == r.distance && (id < r.nearest || (id == r.nearest && pairing < r.pairing)))) {
                r.nearest = id;
                r.pairing = pairing;
                r.distance = d;
            }
            return false;
        });
    }
    return r;
}

// resetPolyline; with take, the vertices move out of the map. left gets the
// number of entries left out of a closed chain.
std::vector<Polyline> chainSet(PolylineMap& map, bool take, std::size_t& left)
{
    left = 0;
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
        if (endsClose(result.vertices, false))
            result.vertices.pop_back();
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

    // Until its ends meet, the chain takes the first remaining entry in key
    // order that meets one of its ends. Sets drawn in order never need more
    // than a look at the first remaining entry; the ends of the entries
    // (id 2i: the first of entry i, 2i + 1: its last) are filed the first
    // time that entry does not meet.
    std::vector<bool> taken(entries.size(), false);
    std::size_t firstLeft = 0;
    PointGrid ends(kChainGap);
    bool filed = false;
    bool startedClosed = false;
    Chain chain(vertices);
    for (left = entries.size(); left > 0; --left) {
        while (taken[firstLeft])
            ++firstLeft;
        std::size_t pick = firstLeft;
        int pairing = 0;
        if (!chain.empty()) {
            if (startedClosed || (chain.size() >= 4 && coincide(chain.first(), chain.last())))
                break;
            if (!meets(chain, entries[firstLeft])) {
                if (!filed) {
                    ends.reserve(2 * (entries.size() - firstLeft));
                    for (std::size_t i = firstLeft; i < entries.size(); ++i) {
                        if (taken[i])
                            continue;
                        ends.insert(entries[i].first(), int(2 * i));
                        ends.insert(entries[i].last(), int(2 * i + 1));
                    }
                    filed = true;
                }
                Reach const r = reach(ends, entries, chain.first(), chain.last());
                if (r.earliest >= 0) {
                    pick = std::size_t(r.earliest);
                } else {
                    // The chain's own ends join as an entry's would.
                    if (chain.size() >= 4 && isSamePos(chain.first(), chain.last(), kChainGap) &&
                        (r.nearest < 0 || squared(chain.first(), chain.last()) <= r.distance))
                        break;
                    ZEL_ASSERT_AS(r.nearest >= 0, "std::vector<ZelSystem::DXF::Polyline> "
                                                  "ZelSystem::DXF::resetPolyline(ZelSystem::DXF::PolylineMap&)");
                    pick = std::size_t(r.nearest);
                    pairing = r.pairing;
                }
            }
        }
        Entry const& e = entries[pick];
        taken[pick] = true;
        if (filed) {
            ends.remove(e.first(), int(2 * pick));
            ends.remove(e.last(), int(2 * pick + 1));
        }
        result.index = e.line->index;
        if (chain.empty())
            startedClosed = e.closed();
        joinCandidate(chain, e, take, pairing);
    }

    result.vertices = chain.take();
    if (endsClose(result.vertices, startedClosed))
        result.vertices.pop_back();
    std::vector<Polyline> out;
    out.push_back(std::move(result));
    return out;
}

} // namespace

std::vector<Polyline> resetPolyline(PolylineMap& map)
{
    std::size_t left = 0;
    return chainSet(map, false, left);
}

std::vector<Polyline> takeChain(PolylineMap& map)
{
    std::size_t left = 0;
    return chainSet(map, true, left);
}

std::vector<Polyline> takeChain(PolylineMap& map, std::size_t& leftOut) { return chainSet(map, true, leftOut); }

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
