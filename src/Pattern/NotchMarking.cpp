/*
 * Turns the layer-4 points of a finished block into notch vertices in two passes. The first merges
 * points at one place, files them in a grid and marks the vertices and line ends near them. Points
 * that marked nothing go on to the second, which finds the segments they lie on and adds a vertex
 * there. Polylines grow in place, while a line keeps its two ends and gets its extra vertices in a
 * map keyed by its address, so the lines must not move before that map is read.
 */
#include "Pattern/NotchMarking.h"

#include "Pieces/CellLevels.h"
#include "Pieces/PointGrid.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <functional>
#include <list>
#include <utility>

namespace ZelSystem {
namespace DXF {

namespace {

// Room for levels -1074 to 1023, the binary exponents of finite doubles. A level plus 1074 is its
// bit, so level 0 has bit 1074.
std::size_t const kLevels = 1023 + 1074 + 1;

// Segments filed in cells at least as wide as they are (grown by the
// tolerance), so the segments near a point are found by its cell at each
// level in use.
class SegmentCells {
public:
    // Unhashed, the cells of each segment are kept as ranges and every
    // visit looks at all of them: cheaper for the few visits of most blocks.
    SegmentCells(double tolerance, bool hashed) : m_tolerance(tolerance), m_hashed(hashed) {}

    void add(Point const& a, Point const& b, int id)
    {
        // Growing the box lets a point just outside the segment still fall in its cells: with a
        // tolerance of 0.001, x from 2 to 5 covers 1.999 to 5.001.
        double const x0 = std::min(a.x, b.x) - m_tolerance, x1 = std::max(a.x, b.x) + m_tolerance;
        double const y0 = std::min(a.y, b.y) - m_tolerance, y1 = std::max(a.y, b.y) + m_tolerance;
        // A segment with a coordinate that is not finite, or whose box overflows, is not filed and
        // so takes no notch.
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
            return;
        double const maxAbs = std::max(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1)));
        int const level = CellLevels::levelFor(std::max(x1 - x0, y1 - y0), maxAbs);
        std::int64_t ix0, ix1, iy0, iy1;
        if (!CellLevels::cellIndex(x0, level, ix0) || !CellLevels::cellIndex(x1, level, ix1) ||
            !CellLevels::cellIndex(y0, level, iy0) || !CellLevels::cellIndex(y1, level, iy1))
            return;
        if (!m_hashed)
            m_spans.push_back(Span{level, ix0, ix1, iy0, iy1, id});
        else
            for (std::int64_t ix = ix0; ix <= ix1; ++ix)
                for (std::int64_t iy = iy0; iy <= iy1; ++iy)
                    m_cells[Key{level, ix, iy}].push_back(id);
        // Each level is listed once, so a hashed visit makes one lookup per level in use.
        if (!m_used.test(std::size_t(level + 1074))) {
            m_used.set(std::size_t(level + 1074));
            m_levels.push_back(level);
        }
    }

    // Calls f(id) for every segment filed in the cells of p; each at most once.
    template <class F>
    void visit(Point const& p, F&& f) const
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        if (!m_hashed) {
            visitSpans(p, f);
            return;
        }
        // A point has one cell per level and a segment is filed at one level only, which is why no
        // id comes twice.
        for (int level : m_levels) {
            std::int64_t ix, iy;
            if (!CellLevels::cellIndex(p.x, level, ix) || !CellLevels::cellIndex(p.y, level, iy))
                continue;
            auto it = m_cells.find(Key{level, ix, iy});
            if (it == m_cells.end())
                continue;
            for (int id : it->second)
                f(id);
        }
    }

private:
    // The cells of one segment: those of its level from (x0, y0) to (x1, y1).
    struct Span {
        int level;
        std::int64_t x0, x1, y0, y1;
        int id;
    };

    // The segments whose cells hold the cell of p at their level: those
    // the hashed cells give.
    template <class F>
    void visitSpans(Point const& p, F& f) const
    {
        for (Span const& s : m_spans) {
            std::int64_t ix, iy;
            if (CellLevels::cellIndex(p.x, s.level, ix) && CellLevels::cellIndex(p.y, s.level, iy) && ix >= s.x0 &&
                ix <= s.x1 && iy >= s.y0 && iy <= s.y1)
                f(s.id);
        }
    }

    // The level belongs to the key because the same index pair names a different cell at each
    // level.
    struct Key {
        int level;
        std::int64_t x;
        std::int64_t y;
        bool operator==(Key const& o) const { return level == o.level && x == o.x && y == o.y; }
    };
    struct KeyHash {
        std::size_t operator()(Key const& k) const
        {
            std::uint64_t h = CellLevels::mixBits(std::uint64_t(k.x));
            h = CellLevels::mixBits(h ^ std::uint64_t(k.y));
            return std::size_t(CellLevels::mixBits(h ^ std::uint64_t(std::int64_t(k.level))));
        }
    };

    double m_tolerance;
    bool m_hashed;
    std::unordered_map<Key, std::vector<int>, KeyHash> m_cells;
    std::vector<Span> m_spans;
    std::bitset<kLevels> m_used;
    std::vector<int> m_levels;
};

// A segment of the block: of polyline or line `owner`, from its vertex k.
struct Segment {
    int owner;
    int k;
    // Both ends point into the block itself, so they are read before the first vertex is inserted.
    Point const* a;
    Point const* b;
};

// A notch point to insert into segment k of owner, at parameter t.
struct Insertion {
    int owner;
    int k;
    double t;
    double x;
    double y;
    // Index into the list of all notch points; a higher one comes later in the block.
    std::size_t point;
};

// The place is the foot on the segment, not the notch's own position, so the new vertex does not
// bend the line. The layer comes from the segment's start.
Point notchVertex(Point const& from, Insertion const& at, Point const& notch)
{
    Point v;
    v.layer = from.layer;
    v.kind = 3;
    v.x = at.x;
    v.y = at.y;
    v.z = notch.z;
    v.angle = notch.angle;
    v.thickness = notch.thickness;
    return v;
}

void takeNotch(Point& vertex, Point const& notch)
{
    vertex.kind = 3;
    vertex.z = notch.z;
    vertex.angle = notch.angle;
    vertex.thickness = notch.thickness;
}

// Compares exactly, as both places are computed feet. On a segment from (0, 0) to (10, 0), notches
// at (5, 0.0005) and (5, -0.0005) both give (5, 0) and share one vertex.
bool samePlace(Point const* a, Point const& b) { return a && a->x == b.x && a->y == b.y; }

// The entries of loose are indices into notches. Polylines and lines share one owner numbering,
// and a segment's id is its position in segments. All insertions are collected and sorted before
// any is applied.
void insertBetween(Block& block, std::vector<Point const*> const& notches, std::vector<std::size_t> const& loose,
                   double tolerance, LineNotches& lineNotches)
{
    std::vector<Segment> segments;
    std::vector<Polyline*> polylines;
    std::vector<Line*> lines;
    // Up to this many points, each looks at every segment of the block:
    // still linear in the block's size.
    std::size_t const kFewPoints = 8;
    SegmentCells cells(tolerance, loose.size() > kFewPoints);
    for (Polyline& polyline : block.polylines) {
        int const owner = int(polylines.size());
        polylines.push_back(&polyline);
        Point const* a = nullptr;
        int k = 0;
        for (Point const& b : polyline.vertices) {
            // Segment k runs from vertex k to vertex k + 1, so four vertices give segments 0 to 2.
            if (a) {
                cells.add(*a, b, int(segments.size()));
                segments.push_back(Segment{owner, k++, a, &b});
            }
            a = &b;
        }
    }
    // Owners from here on are lines: after three polylines, the first line is owner 3.
    int const firstLine = int(polylines.size());
    for (Line& line : block.lines) {
        int const owner = firstLine + int(lines.size());
        lines.push_back(&line);
        cells.add(line.start, line.end, int(segments.size()));
        segments.push_back(Segment{owner, 0, &line.start, &line.end});
    }

    // Per point, the nearest segment of each owner it lies on.
    std::vector<Insertion> insertions;
    std::vector<std::pair<Insertion, double>> best;
    for (std::size_t i : loose) {
        Point const& q = *notches[i];
        best.clear();
        cells.visit(q, [&](int id) {
            Segment const& s = segments[std::size_t(id)];
            double const dx = s.b->x - s.a->x, dy = s.b->y - s.a->y;
            // Projects the point onto the segment: for (0, 0) to (10, 0) and a point (4, 0.0005),
            // t is 40 / 100 = 0.4 and the foot (4, 0).
            double const t = ((q.x - s.a->x) * dx + (q.y - s.a->y) * dy) / (dx * dx + dy * dy);
            // Written as a negated test so that the NaN of a zero-length segment is refused too.
            if (!(t > 0.0 && t < 1.0))
                return;
            double const fx = s.a->x + t * dx, fy = s.a->y + t * dy;
            // The cells only give candidates; this decides whether the point is near enough.
            if (!(std::fabs(fx - q.x) <= tolerance && std::fabs(fy - q.y) <= tolerance))
                return;
            double const d = std::hypot(fx - q.x, fy - q.y);
            Insertion const at{s.owner, s.k, t, fx, fy, i};
            // Keeps one entry per owner, so a point near a corner enters a polyline once. The tie
            // rule on k makes the result independent of the order of visits.
            for (auto& b : best) {
                if (b.first.owner != s.owner)
                    continue;
                if (d < b.second || (d == b.second && s.k < b.first.k))
                    b = {at, d};
                return;
            }
            best.push_back({at, d});
        });
        for (auto const& b : best)
            insertions.push_back(b.first);
    }
    if (insertions.empty())
        return;
    // Brings each owner's insertions together and in order along it. At equal t the later point
    // comes last, so its values win when the two are merged.
    std::sort(insertions.begin(), insertions.end(), [](Insertion const& a, Insertion const& b) {
        if (a.owner != b.owner)
            return a.owner < b.owner;
        if (a.k != b.k)
            return a.k < b.k;
        if (a.t != b.t)
            return a.t < b.t;
        return a.point < b.point;
    });

    for (std::size_t from = 0; from < insertions.size();) {
        int const owner = insertions[from].owner;
        std::size_t to = from;
        while (to < insertions.size() && insertions[to].owner == owner)
            ++to;
        if (owner < firstLine) {
            PointList& vertices = polylines[std::size_t(owner)]->vertices;
            // The k of an insertion counts the vertices as they were, so their iterators are taken
            // before the list grows. This relies on PointList keeping iterators valid across
            // insertions.
            std::vector<PointList::iterator> original;
            original.reserve(vertices.size());
            for (auto it = vertices.begin(); it != vertices.end(); ++it)
                original.push_back(it);
            Point* last = nullptr;  // the last vertex inserted into segment k
            // Each vertex goes in just before the segment's end, so rising t keeps them in order:
            // 0.2 and 0.6 on segment 0 give vertex 0, 0.2, 0.6, vertex 1.
            for (std::size_t j = from; j < to; ++j) {
                Insertion const& at = insertions[j];
                std::size_t const k = std::size_t(at.k);
                if (j > from && insertions[j - 1].k != at.k)
                    last = nullptr;
                Point const v = notchVertex(*original[k], at, *notches[at.point]);
                if (samePlace(last, v))
                    takeNotch(*last, v);
                else
                    last = &*vertices.insert(original[k + 1], v);
            }
        } else {
            Line& line = *lines[std::size_t(owner - firstLine)];
            std::vector<Point>& run = lineNotches[&line];
            run.clear();
            for (std::size_t j = from; j < to; ++j) {
                Point const v = notchVertex(line.start, insertions[j], *notches[insertions[j].point]);
                if (samePlace(run.empty() ? nullptr : &run.back(), v))
                    takeNotch(run.back(), v);
                else
                    run.push_back(v);
            }
        }
        from = to;
    }
}

} // namespace

// Without a layer-4 point, both the block and lineNotches stay as they are.
void markNotches(Block& block, double tolerance, LineNotches& lineNotches)
{
    std::vector<Point const*> notches;
    for (Point const& p : block.points)
        if (p.layer == 4)
            notches.push_back(&p);
    if (notches.empty())
        return;

    // Points at one place are filed once, as the last of them: a later point
    // overwrites what an earlier one marks.
    std::vector<std::size_t> places;  // the last point of each place
    {
        // Mixing y before the xor keeps points with x equal to y from all getting the same hash.
        struct Hash {
            std::size_t operator()(std::pair<double, double> const& p) const
            {
                return std::size_t(CellLevels::mixBits(std::hash<double>()(p.first) ^
                                                       CellLevels::mixBits(std::hash<double>()(p.second))));
            }
        };
        std::unordered_map<std::pair<double, double>, std::size_t, Hash> placeOf;
        // Points at A, B and A again leave places as 2, 1: the first position is overwritten, so
        // the indices need not rise.
        for (std::size_t i = 0; i < notches.size(); ++i) {
            Point const& p = *notches[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            // 0.0 and -0.0 are one place.
            auto const key = std::make_pair(p.x + 0.0, p.y + 0.0);
            auto const found = placeOf.emplace(key, places.size());
            if (found.second)
                places.push_back(i);
            else
                places[found.first->second] = i;
        }
    }
    PointGrid grid(tolerance);
    grid.reserve(places.size());
    // The grid's id is the position in places, which also indexes marked, not the index of the
    // notch.
    for (std::size_t g = 0; g < places.size(); ++g)
        grid.insert(*notches[places[g]], int(g));
    std::vector<char> marked(places.size(), 0);
    // Every place within reach counts as marked, even one whose values lose to a later point, so
    // it is not inserted again below. The maximum is needed because places is not sorted.
    auto mark = [&](Point& vertex) {
        long last = -1;
        grid.visitWithin(vertex, [&](PointGrid::Entry const& e) {
            marked[std::size_t(e.id)] = 1;
            last = std::max(last, long(places[std::size_t(e.id)]));
            return false;
        });
        if (last >= 0)
            takeNotch(vertex, *notches[std::size_t(last)]);
    };
    for (Polyline& polyline : block.polylines)
        for (Point& vertex : polyline.vertices)
            mark(vertex);
    for (Line& line : block.lines) {
        mark(line.start);
        mark(line.end);
    }

    // Complete only after all vertices and line ends were tried: a point that marked one of them
    // is not inserted into any segment.
    std::vector<std::size_t> loose;
    for (std::size_t g = 0; g < places.size(); ++g)
        if (!marked[g])
            loose.push_back(places[g]);
    if (!loose.empty())
        insertBetween(block, notches, loose, tolerance, lineNotches);
}

} // namespace DXF
} // namespace ZelSystem
