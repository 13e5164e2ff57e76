#include "Pieces/SewingLines.h"

#include "AssertionError.h"
#include "Pieces/LineChains.h"
#include "Pieces/LineGeometry.h"
#include "Pieces/PointGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <unordered_map>

namespace ZelSystem {
namespace DXF {

namespace {

// Whether the segment of line `key` between its touching positions from and
// to (in a row) stays.
using KeepSegment = std::function<bool(int key, int from, int to)>;

int keyOf(long long key)
{
    // Keys are summed as long long, so a shifted key that no longer fits an int raises here
    // instead of wrapping.
    ZEL_ASSERT(key >= INT_MIN && key <= INT_MAX);
    return int(key);
}

Polyline piece(std::vector<Point> const& v, int from, int to, int key)
{
    Polyline p;
    p.layer = 0;
    p.rule = 0;
    p.flag = false;
    p.flags = -1;
    p.index = key;
    p.vertices.assign(v.begin() + from, v.begin() + to + 1);
    for (Point* end : {&p.vertices.front(), &p.vertices.back()})
        if (end->kind == 2)
            end->kind = 1;
    return p;
}

void cutLines(PolylineMap& lines, std::map<int, std::vector<int>> const& touches, KeepSegment const& keep)
{
    if (touches.empty())
        return;
    LineChains result;
    long long offset = 0;
    for (auto const& t : touches) {
        auto found = lines.find(t.first);
        if (found == lines.end())
            continue;
        Polyline const& line = found->second;
        std::vector<Point> const v(line.vertices.begin(), line.vertices.end());
        int const n = int(v.size());
        std::vector<int> positions;
        for (int p : t.second)
            if (p >= 0 && p < n && (positions.empty() || p > positions.back()))
                positions.push_back(p);
        long long const base = t.first + offset;
        if (positions.size() <= 1) {
            result.add(keyOf(base), Polyline(line));
            continue;
        }
        int count = 0;
        int prev = -1;
        for (int p : positions) {
            // prev starts at -1: a first touch at 0 gives a difference of 1 and no piece, one at 1
            // gives 2 and the piece 0..1. Touches 3 and 5 enclose an untouched vertex, so 3..5
            // stays without asking keep; for 3 and 4 keep decides.
            if (p - prev >= 2 || (prev >= 0 && keep(t.first, prev, p))) {
                int const key = keyOf(base + count);
                result.add(key, piece(v, std::max(prev, 0), p, key));
                ++count;
            }
            prev = p;
        }
        if (positions.back() < n - 1) {
            int const key = keyOf(base + count);
            result.add(key, piece(v, positions.back(), n - 1, key));
        }
        // Pieces that share a cut vertex join again, whichever way the line
        // was drawn.
        result.connect();
        offset += count;
    }
    lines = result.take();
}

bool sameVertices(PointList const& a, PointList const& b)
{
    // Equal sizes are needed first: std::equal with three iterators would read past the end of a
    // shorter b.
    if (a.size() != b.size())
        return false;
    if (std::equal(a.begin(), a.end(), b.begin(), samePoint))
        return true;
    return std::equal(a.begin(), a.end(), b.rbegin(), samePoint);
}

// Ends drawn by different programs differ in their last bits: an end that
// meets no other end exactly joins one within this on both axes.
double const kNoisyEnd = 1e-6;

// Distinct positions, each filed once (bit for bit), found again by
// position or within 1e-12 of a point.
class Spots {
public:
    Spots() : m_grid(kSamePoint) {}

    // The spot of exactly this position; -1 when it has none.
    int find(Point const& p) const
    {
        int spot = -1;
        m_grid.visitCellOf(p.x, p.y, [&](PointGrid::Entry const& e) {
            Point const& s = m_points[std::size_t(e.id)];
            if (std::memcmp(&s.x, &p.x, sizeof p.x) != 0 || std::memcmp(&s.y, &p.y, sizeof p.y) != 0)
                return false;
            spot = e.id;
            return true;
        });
        return spot;
    }
    // The spot of this position, made when needed; -1 for a position that
    // is not finite.
    int file(Point const& p)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return -1;
        int spot = find(p);
        if (spot < 0) {
            spot = int(m_points.size());
            m_points.push_back(Point(p.x, p.y));
            m_grid.insert(p, spot);
        }
        return spot;
    }
    // Appends the spots within 1e-12 of p.
    void within(Point const& p, std::vector<int>& out) const
    {
        m_grid.visitWithin(p, [&out](PointGrid::Entry const& e) {
            out.push_back(e.id);
            return false;
        });
    }
    // Whether another spot lies within 1e-12 of this one.
    bool hasNeighbour(int spot) const
    {
        return m_grid.visitWithin(m_points[std::size_t(spot)],
                                  [spot](PointGrid::Entry const& e) { return e.id != spot; });
    }
    Point const& at(int spot) const { return m_points[std::size_t(spot)]; }
    int size() const { return int(m_points.size()); }

private:
    PointGrid m_grid;
    std::vector<Point> m_points;
};

// Moves each line end that meets no other end within 1e-12, but an end of
// another line within kNoisyEnd, onto that end, so that joining them
// exactly keeps one vertex. The ends within kNoisyEnd of each other share
// the position of one of them: of the ends that meet exactly, the first
// drawn, else the first drawn end of all.
void joinNoisyEnds(PolylineMap& lines)
{
    struct End {
        Point* point;
        int line;
        int spot;
    };
    std::vector<End> ends;
    ends.reserve(2 * lines.size());
    Spots spots;
    int line = 0;
    for (auto& kv : lines) {
        PointList& v = kv.second.vertices;
        if (!v.empty()) {
            ends.push_back(End{&v.front(), line, spots.file(v.front())});
            if (v.size() >= 2)
                ends.push_back(End{&v.back(), line, spots.file(v.back())});
        }
        ++line;
    }

    // Per spot: how many ends lie there and the first line of them.
    int const n = spots.size();
    std::vector<int> count(std::size_t(n), 0);
    std::vector<int> firstLine(std::size_t(n), -1);
    std::vector<bool> manyLines(std::size_t(n), false);
    for (End const& e : ends) {
        if (e.spot < 0)
            continue;
        std::size_t const s = std::size_t(e.spot);
        ++count[s];
        if (firstLine[s] < 0)
            firstLine[s] = e.line;
        else if (firstLine[s] != e.line)
            manyLines[s] = true;
    }
    std::vector<bool> met(std::size_t(n), false);
    bool anyAlone = false;
    for (int s = 0; s < n; ++s) {
        met[std::size_t(s)] = count[std::size_t(s)] >= 2 || spots.hasNeighbour(s);
        anyAlone = anyAlone || !met[std::size_t(s)];
    }
    if (!anyAlone)
        return;
    // Only the spots within reach of an end that meets nothing take part.
    PointGrid alone(kNoisyEnd);
    for (int s = 0; s < n; ++s)
        if (!met[std::size_t(s)])
            alone.insert(spots.at(s), s);
    std::vector<int> involved;
    for (int s = 0; s < n; ++s)
        if (!met[std::size_t(s)] || alone.hasWithin(spots.at(s)))
            involved.push_back(s);

    // Leaders, more than kNoisyEnd apart on some axis, so that a point has
    // only a few of them within reach; the spots that meet exactly lead
    // first. Every spot follows the first leader within reach.
    PointGrid leaders(kNoisyEnd);
    std::vector<int> leader(std::size_t(n), -1);
    for (bool exact : {true, false}) {
        for (int s : involved) {
            if (met[std::size_t(s)] != exact)
                continue;
            int first = -1;
            leaders.visitWithin(spots.at(s), [&first](PointGrid::Entry const& e) {
                if (first < 0 || e.id < first)
                    first = e.id;
                return false;
            });
            if (first < 0) {
                first = s;
                leaders.insert(spots.at(s), s);
            }
            leader[std::size_t(s)] = first;
        }
    }
    // Per leader: the first line that ends near it, and whether another does.
    std::vector<int> groupLine(std::size_t(n), -1);
    std::vector<bool> groupMany(std::size_t(n), false);
    for (int s : involved) {
        std::size_t const g = std::size_t(leader[std::size_t(s)]);
        if (groupLine[g] < 0)
            groupLine[g] = firstLine[std::size_t(s)];
        else if (groupLine[g] != firstLine[std::size_t(s)])
            groupMany[g] = true;
        if (manyLines[std::size_t(s)])
            groupMany[g] = true;
    }
    for (End const& e : ends) {
        if (e.spot < 0 || met[std::size_t(e.spot)])
            continue;
        int const g = leader[std::size_t(e.spot)];
        if (g == e.spot || !(groupMany[std::size_t(g)] || groupLine[std::size_t(g)] != e.line))
            continue;
        e.point->x = spots.at(g).x;
        e.point->y = spots.at(g).y;
    }
}

// Internal lines by the positions of their two ends: the lines between two
// given ends are found however many lines share one of them.
class EndPairs {
public:
    void insert(int key, Point const& first, Point const& last)
    {
        int const f = m_spots.file(first);
        int const l = m_spots.file(last);
        if (f >= 0 && l >= 0)
            m_lines[pairOf(f, l)].insert(key);
    }
    void remove(int key, Point const& first, Point const& last)
    {
        int const f = m_spots.find(first);
        int const l = m_spots.find(last);
        if (f < 0 || l < 0)
            return;
        auto found = m_lines.find(pairOf(f, l));
        if (found == m_lines.end())
            return;
        found->second.erase(key);
        if (found->second.empty())
            m_lines.erase(found);
    }
    // The spots within 1e-12 of any of the points, each once.
    std::vector<int> near(std::initializer_list<Point const*> points) const
    {
        std::vector<int> out;
        for (Point const* p : points)
            m_spots.within(*p, out);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // The smallest key of the lines from spot f to spot l; -1 when none.
    int earliest(int f, int l) const
    {
        auto found = m_lines.find(pairOf(f, l));
        return found == m_lines.end() ? -1 : *found->second.begin();
    }

private:
    static std::uint64_t pairOf(int f, int l) { return std::uint64_t(std::uint32_t(f)) << 32 | std::uint32_t(l); }

    Spots m_spots;
    std::unordered_map<std::uint64_t, std::set<int>> m_lines;
};

} // namespace

void connectLine(PolylineMap& lines)
{
    joinNoisyEnds(lines);
    LineChains chains;
    chains.reserve(lines.size());
    for (auto& kv : lines)
        chains.add(kv.first, std::move(kv.second));
    chains.connect();
    lines = chains.take();
}

void resetLine(PolylineMap& lines, std::map<int, std::vector<int>> touches)
{
    cutLines(lines, touches, [](int, int, int) { return false; });
}

void deleteOverPointInSewAndOutline(PolylineMap outline, PolylineMap& sewingLines)
{
    dropOutlineOverlaps(outline, sewingLines);
}

void dropOutlineOverlaps(PolylineMap const& outline, PolylineMap& sewingLines)
{
    // The outline's vertices by their position along it.
    PointGrid onBorder(kSamePoint);
    if (!outline.empty()) {
        PointList const& border = outline.begin()->second.vertices;
        onBorder.reserve(border.size());
        int i = 0;
        for (Point const& p : border)
            onBorder.insert(p, i++);
    }

    // Per sewing line: its touching positions and, for each, the outline
    // positions it lies on (increasing).
    std::map<int, std::vector<int>> touches;
    std::map<int, std::vector<std::vector<int>>> onOutline;
    for (auto const& kv : sewingLines) {
        // Made before the length test, so a short line has an empty entry and cutLines keeps it
        // whole; without an entry it would be dropped.
        std::vector<int>& positions = touches[kv.first];
        std::vector<std::vector<int>>& at = onOutline[kv.first];
        if (kv.second.vertices.size() < 3)
            continue;
        int pos = 0;
        for (Point const& v : kv.second.vertices) {
            std::vector<int> where;
            onBorder.visitWithin(v, [&where](PointGrid::Entry const& e) {
                where.push_back(e.id);
                return false;
            });
            if (!where.empty()) {
                // keepChord bisects these lists, which needs them sorted.
                std::sort(where.begin(), where.end());
                positions.push_back(pos);
                at.push_back(std::move(where));
            }
            ++pos;
        }
    }

    // A segment between two touching vertices runs along the outline when
    // they lie on neighbouring outline vertices; otherwise it is a chord.
    auto keepChord = [&](int key, int from, int to) {
        std::vector<int> const& positions = touches.find(key)->second;
        std::vector<std::vector<int>> const& at = onOutline.find(key)->second;
        auto index = [&](int p) {
            return std::size_t(std::lower_bound(positions.begin(), positions.end(), p) - positions.begin());
        };
        std::vector<int> const& u = at[index(from)];
        std::vector<int> const& w = at[index(to)];
        // Outline positions 4 and 5 are neighbours, so the segment goes; 4 and 7 make a chord. In
        // an outline closed by a copy of its first vertex, that point has two positions, such as 0
        // and 9, so its neighbour 8 is found too.
        for (int a : u)
            if (std::binary_search(w.begin(), w.end(), a - 1) || std::binary_search(w.begin(), w.end(), a + 1))
                return false;
        return true;
    };
    cutLines(sewingLines, touches, keepChord);
}

void deleteOverPointInSewAndinternalline(PolylineMap& sewingLines, PolylineMap& internalLines)
{
    // Internal lines of three or more vertices, by their two ends.
    EndPairs byEnds;
    for (auto const& kv : internalLines)
        if (kv.second.vertices.size() >= 3)
            byEnds.insert(kv.first, kv.second.vertices.front(), kv.second.vertices.back());

    std::vector<int> erased;
    for (auto const& kv : sewingLines) {
        PointList const& s = kv.second.vertices;
        if (s.size() < 2)
            continue;
        Point const& a = s.front();
        Point const& b = s.back();
        bool const open = !samePoint(a, b);
        Point const& c = *std::next(s.rbegin());

        auto matches = [&](Polyline const& line) {
            Point const& f = line.vertices.front();
            Point const& l = line.vertices.back();
            if (open)
                return isSameLine(a, b, f, l);
            if (!samePoint(f, l))
                return isSameLine(a, c, f, l);
            return isSameLine(a, b, f, l);
        };
        // A match starts within 1e-12 of a, or of b (c when closed), and
        // ends within 1e-12 of a, b or c; the lines between two spots have
        // the same ends, so the earliest of them stands for all.
        std::vector<int> const firsts = byEnds.near({&a, open ? &b : &c});
        std::vector<int> const lasts = open ? byEnds.near({&a, &b}) : byEnds.near({&a, &b, &c});
        int first = -1;
        for (int f : firsts) {
            for (int l : lasts) {
                int const key = byEnds.earliest(f, l);
                if (key >= 0 && (first < 0 || key < first) && matches(internalLines[key]))
                    first = key;
            }
        }
        if (first < 0)
            continue;

        Polyline& internal = internalLines[first];
        if (sameVertices(s, internal.vertices)) {
            erased.push_back(kv.first);
            continue;
        }
        Point const f = internal.vertices.front();
        Point const l = internal.vertices.back();
        if (!open || samePoint(f, l))
            continue;
        // The sewing line, run from l to f, closes the internal line.
        std::vector<Point> path(s.begin(), s.end());
        if (!samePoint(path.front(), l))
            std::reverse(path.begin(), path.end());
        internal.vertices.insert(internal.vertices.end(), std::next(path.begin()), std::prev(path.end()));
        internal.vertices.push_back(f);
        byEnds.remove(first, f, l);
        byEnds.insert(first, f, internal.vertices.back());
        erased.push_back(kv.first);
    }
    for (int key : erased)
        sewingLines.erase(key);
}

} // namespace DXF
} // namespace ZelSystem
