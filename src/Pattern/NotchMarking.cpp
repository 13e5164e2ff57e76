/*
 * Turns the layer 4 points of a block into notch data on its outlines, in two passes over the
 * polylines and lines. The first pass stamps vertices that a notch point already falls on and
 * records which place touched which outline. The second projects the points onto the segments of
 * the outlines they did not touch and adds a vertex there. Polylines are changed in place, while
 * vertices found on lines go to the caller's map. Both passes number outlines alike, polylines
 * first and then lines, because the recorded marks are looked up by that number.
 */
#include "Pattern/NotchMarking.h"

#include "Pattern/SegmentCells.h"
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

// A segment of the block: of polyline or line `owner`, from its vertex k.
struct Segment {
    int owner;
    int k;
    // Both ends point into the block itself, so vertices are inserted only after the last segment
    // has been read.
    Point const* a;
    Point const* b;
};

// A notch point to insert into segment k of owner, at parameter t.
struct Insertion {
    int owner;
    int k;
    // Strictly between 0 and 1: an insertion never coincides with a segment's end by parameter.
    double t;
    double x;
    double y;
    // Index into the notch list, not a place number; the higher index wins where two insertions
    // coincide.
    std::size_t point;
};

// The layer comes from the outline and the position from the foot on the segment, so the outline
// keeps its course; only z, angle and thickness come from the notch point.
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

// Position and layer stay as they were: a vertex within tolerance is not moved onto the notch
// point.
void takeNotch(Point& vertex, Point const& notch)
{
    vertex.kind = 3;
    vertex.z = notch.z;
    vertex.angle = notch.angle;
    vertex.thickness = notch.thickness;
}

// Exact comparison, without tolerance; a null first argument means there is nothing to merge with.
bool samePlace(Point const* a, Point const& b) { return a && a->x == b.x && a->y == b.y; }

// The key of a notch place and a polyline or line it marks a vertex of.
std::uint64_t placeOwner(std::size_t place, int owner) { return std::uint64_t(place) << 32 | std::uint32_t(owner); }

// places: the last notch point of each place; marks: placeOwner keys, sorted.
void insertBetween(Block& block, std::vector<Point const*> const& notches, std::vector<std::size_t> const& places,
                   std::vector<std::uint64_t> const& marks, double tolerance, LineNotches& lineNotches)
{
    std::vector<Segment> segments;
    std::vector<Polyline*> polylines;
    std::vector<Line*> lines;
    // Up to this many points, each looks at every segment of the block:
    // still linear in the block's size.
    std::size_t const kFewPoints = 8;
    SegmentCells cells(tolerance, places.size() > kFewPoints);
    for (Polyline& polyline : block.polylines) {
        int const owner = int(polylines.size());
        polylines.push_back(&polyline);
        Point const* a = nullptr;
        int k = 0;
        for (Point const& b : polyline.vertices) {
            if (a) {
                // The id filed is the index the segment gets in the push that follows, so the two
                // statements must keep this order.
                cells.add(*a, b, int(segments.size()));
                segments.push_back(Segment{owner, k++, a, &b});
            }
            a = &b;
        }
    }
    // With 3 polylines and 2 lines, owners 0 to 2 are polylines and 3 and 4 are lines. A polyline
    // too short to have a segment still uses up a number.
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
    for (std::size_t g = 0; g < places.size(); ++g) {
        std::size_t const i = places[g];
        Point const& q = *notches[i];
        best.clear();
        cells.visit(q, [&](int id) {
            Segment const& s = segments[std::size_t(id)];
            // A point on a vertex of this line goes into none of its segments.
            if (std::binary_search(marks.begin(), marks.end(), placeOwner(g, s.owner)))
                return;
            double const dx = s.b->x - s.a->x, dy = s.b->y - s.a->y;
            // Projection onto the segment: from (0,0) to (10,0), a point at (4,0.05) gives t =
            // 40/100 = 0.4 and the foot (4,0).
            double const t = ((q.x - s.a->x) * dx + (q.y - s.a->y) * dy) / (dx * dx + dy * dy);
            // Written as a negation so that NaN is turned away too: a segment of zero length
            // divides 0 by 0.
            if (!(t > 0.0 && t < 1.0))
                return;
            double const fx = s.a->x + t * dx, fy = s.a->y + t * dy;
            // The tolerance holds per axis, so the accepted area is a square around the point, not
            // a circle.
            if (!(std::fabs(fx - q.x) <= tolerance && std::fabs(fy - q.y) <= tolerance))
                return;
            double const d = std::hypot(fx - q.x, fy - q.y);
            Insertion const at{s.owner, s.k, t, fx, fy, i};
            // At most one entry per owner. Equal distances go to the lower segment, so the result
            // does not depend on the order of the visit.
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
    // Groups each owner's insertions, then runs along the outline. Ties in t end with the later
    // notch point, whose values therefore prevail in the merge below.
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
            // Iterators taken before any insertion, so that k still names the original segment
            // once new vertices shift the positions.
            std::vector<PointList::iterator> original;
            original.reserve(vertices.size());
            for (auto it = vertices.begin(); it != vertices.end(); ++it)
                original.push_back(it);
            Point* last = nullptr;  // the last vertex inserted into segment k
            for (std::size_t j = from; j < to; ++j) {
                Insertion const& at = insertions[j];
                std::size_t const k = std::size_t(at.k);
                if (j > from && insertions[j - 1].k != at.k)
                    last = nullptr;
                // Inserting before the segment's original end puts each vertex after those of
                // smaller t.
                Point const v = notchVertex(*original[k], at, *notches[at.point]);
                if (samePlace(last, v))
                    takeNotch(*last, v);
                else
                    last = &*vertices.insert(original[k + 1], v);
            }
        } else {
            Line& line = *lines[std::size_t(owner - firstLine)];
            // Keyed by the line's address, so the entry is of use only while the line stays where
            // it is. An earlier run is replaced; lines that gain nothing are not touched.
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
        struct Hash {
            std::size_t operator()(std::pair<double, double> const& p) const
            {
                return std::size_t(CellLevels::mixBits(std::hash<double>()(p.first) ^
                                                       CellLevels::mixBits(std::hash<double>()(p.second))));
            }
        };
        std::unordered_map<std::pair<double, double>, std::size_t, Hash> placeOf;
        // Each place keeps the slot of its first point but the index of its last: if points 0 and
        // 3 coincide and 1 lies elsewhere, places is {3, 1}.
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
    for (std::size_t g = 0; g < places.size(); ++g)
        grid.insert(*notches[places[g]], int(g));
    std::vector<std::uint64_t> marks;  // which place marks a vertex of which polyline or line
    int owner = 0;
    auto mark = [&](Point& vertex) {
        // Every place reported is recorded, though only the highest notch index stamps the vertex;
        // the others must not be inserted into this outline either.
        long last = -1;
        grid.visitWithin(vertex, [&](PointGrid::Entry const& e) {
            marks.push_back(placeOwner(std::size_t(e.id), owner));
            last = std::max(last, long(places[std::size_t(e.id)]));
            return false;
        });
        if (last >= 0)
            takeNotch(vertex, *notches[std::size_t(last)]);
    };
    for (Polyline& polyline : block.polylines) {
        for (Point& vertex : polyline.vertices)
            mark(vertex);
        ++owner;
    }
    for (Line& line : block.lines) {
        mark(line.start);
        mark(line.end);
        ++owner;
    }
    // The binary search needs sorted keys. Duplicates arise when one place marks several vertices
    // of an outline, such as the coinciding ends of a closed one.
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    if (!places.empty())
        insertBetween(block, notches, places, marks, tolerance, lineNotches);
}

} // namespace DXF
} // namespace ZelSystem
