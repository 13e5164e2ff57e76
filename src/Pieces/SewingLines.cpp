/*
 * Joins, cuts and erases sewing lines by comparing vertex positions. Overlap with the outline is
 * handled in two steps: dropOutlineOverlaps notes which vertices of a line touch the outline, and
 * cutLines slices there, asking a predicate about segments between neighbouring touches. resetLine
 * runs the same cutter with a predicate that keeps none of them. LineChains then rejoins the
 * pieces, so a cut vertex shared by two kept pieces need not split the line for good. The
 * comparison with internal lines can change these as well, by closing one through a sewing line.
 */
#include "Pieces/SewingLines.h"

#include "AssertionError.h"
#include "Pieces/LineChains.h"
#include "Pieces/LineGeometry.h"
#include "Pieces/PointGrid.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>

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

} // namespace

void connectLine(PolylineMap& lines)
{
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
    // Internal lines of three or more vertices, by their first vertex (which
    // closing an internal line leaves in place).
    PointGrid byFirst(kSamePoint);
    byFirst.reserve(internalLines.size());
    for (auto const& kv : internalLines)
        if (kv.second.vertices.size() >= 3)
            byFirst.insert(kv.second.vertices.front(), kv.first);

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
        bool found = false;
        int first = 0;
        // No visiting order is relied on: the smallest matching key is kept, and returning false
        // lets the visit go on.
        auto earliest = [&](PointGrid::Entry const& e) {
            if ((!found || e.id < first) && matches(internalLines[e.id])) {
                first = e.id;
                found = true;
            }
            return false;
        };
        // An internal line may be drawn either way, so its first vertex can lie on either end of
        // the sewing line.
        byFirst.visitWithin(a, earliest);
        byFirst.visitWithin(open ? b : c, earliest);
        if (!found)
            continue;

        Polyline& internal = internalLines[first];
        if (sameVertices(s, internal.vertices)) {
            erased.push_back(kv.first);
            continue;
        }
        Point const f = internal.vertices.front();
        Point const& l = internal.vertices.back();
        if (!open || samePoint(f, l))
            continue;
        // The sewing line, run from l to f, closes the internal line.
        std::vector<Point> path(s.begin(), s.end());
        // With f = A, l = B and a sewing line A, x, B the path becomes B, x, A; its inner x and a
        // copy of A turn A..B into A..B, x, A.
        if (!samePoint(path.front(), l))
            std::reverse(path.begin(), path.end());
        internal.vertices.insert(internal.vertices.end(), std::next(path.begin()), std::prev(path.end()));
        internal.vertices.push_back(f);
        erased.push_back(kv.first);
    }
    // Put off until here because the loop above walks the same map.
    for (int key : erased)
        sewingLines.erase(key);
}

} // namespace DXF
} // namespace ZelSystem
