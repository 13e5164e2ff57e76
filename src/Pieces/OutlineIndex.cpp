/*
 * Holds the outline's polylines as linked lists of nodes in one vector, and files their vertices
 * and segments by position. The constructor copies the outline in; search and nearVertex then
 * query it, insertAfter splits a segment and refiles the two halves, and writeTo copies the result
 * out. Nodes are only appended, so an id stays valid, but ids do not tell the order along a
 * polyline: the labels do, and relabel renews them when a gap is used up. The x and y of a node
 * never change, so the cells of a segment can be computed again to take it out.
 */
#include "Pieces/OutlineIndex.h"

#include "AssertionError.h"
#include "Pieces/CellLevels.h"
#include "Pieces/LineGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ZelSystem {
namespace DXF {

namespace {

// A segment whose length overflows still takes points whose distances to
// its ends do not.
double const kLargestDistance = 1.3407807929942596e154;  // sqrt(DBL_MAX)

// Bounds the gap after a last vertex; it lies above every label, since labels start below
// kLabelSpread and new ones fall between two existing ones.
std::uint64_t const kLabelEnd = std::uint64_t(1) << 63;
std::uint64_t const kLabelSpread = std::uint64_t(1) << 62;

bool finite(Point const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// One coordinate is mixed before the two are combined: a plain x ^ y would give cells (1, 2) and
// (2, 1) the same value, 3.
std::size_t OutlineIndex::CellHash::operator()(Cell const& c) const
{
    using CellLevels::mixBits;
    return static_cast<std::size_t>(mixBits(static_cast<std::uint64_t>(c.x) ^ mixBits(static_cast<std::uint64_t>(c.y))));
}

OutlineIndex::OutlineIndex(PolylineMap const& outline, double snapDistance)
    : m_snap(snapDistance), m_onVertex(kSamePoint), m_nearVertex(snapDistance)
{
    std::size_t total = 0;
    for (auto const& kv : outline)
        total += kv.second.vertices.size();
    m_nodes.reserve(total);
    for (auto const& kv : outline) {
        // The strand number follows the map's key order, so comparing strands compares keys. A
        // polyline with fewer than two vertices is kept for writeTo, but no search finds it.
        Strand strand{kv.first, kv.second, -1, kv.second.vertices.size() >= 2};
        strand.head.vertices.clear();
        int const index = int(m_strands.size());
        // Spreads the first labels evenly with a gap at both ends: three vertices get a step of
        // 2^60 and the labels 1, 2 and 3 times that.
        std::uint64_t const step = kLabelSpread / (std::uint64_t(kv.second.vertices.size()) + 1);
        std::uint64_t label = step;
        int prev = -1;
        for (Point const& v : kv.second.vertices) {
            int const id = int(m_nodes.size());
            m_nodes.push_back(Node{v, label, prev, -1, index});
            if (prev >= 0)
                m_nodes[std::size_t(prev)].next = id;
            else
                strand.first = id;
            prev = id;
            label += step;
        }
        m_strands.push_back(std::move(strand));
    }
    for (Strand const& s : m_strands) {
        if (!s.filed)
            continue;
        for (int n = s.first; n >= 0; n = m_nodes[std::size_t(n)].next) {
            fileVertex(n);
            if (m_nodes[std::size_t(n)].next >= 0)
                fileSegment(n);
        }
    }
}

// Ids cannot be compared instead: after an insertion behind node 0 of the nodes 0, 1, 2 the order
// is 0, 3, 1, 2.
bool OutlineIndex::before(int a, int b) const
{
    Node const& na = m_nodes[std::size_t(a)];
    Node const& nb = m_nodes[std::size_t(b)];
    if (na.strand != nb.strand)
        return na.strand < nb.strand;
    return na.label < nb.label;
}

void OutlineIndex::fileVertex(int node)
{
    Point const& p = m_nodes[std::size_t(node)].point;
    m_onVertex.insert(p, node);
    m_nearVertex.insert(p, node);
}

// A point can take the segment AB only when it lies nearer to A and to B
// than AB is long, so within that length of both ends: the segment is filed
// in the cells of that box, at the level of its size.
bool OutlineIndex::segmentCells(int a, int b, CellRange& range) const
{
    Point const& A = m_nodes[std::size_t(a)].point;
    Point const& B = m_nodes[std::size_t(b)].point;
    if (!finite(A) || !finite(B))
        return false;  // no distance to such a segment is below its length
    double const len = distancePoint2Point(&A, &B);
    // Also turns away a NaN length. No distance is below zero, so a segment of no length can take
    // no point.
    if (!(len > 0.0))
        return false;
    // Widened a little beyond rounding of the distances compared with it.
    double const r = (std::isfinite(len) ? len : kLargestDistance) * 1.000001;
    // The box is the overlap of the squares of half-width r around A and B. For A = (0, 0) and B =
    // (10, 0) it runs, before widening, from 0 to 10 in x and from -10 to 10 in y.
    double const loX = std::max(A.x, B.x) - r;
    double const hiX = std::min(A.x, B.x) + r;
    double const loY = std::max(A.y, B.y) - r;
    double const hiY = std::min(A.y, B.y) + r;
    double const maxAbs = std::max(std::max(std::fabs(loX), std::fabs(hiX)), std::max(std::fabs(loY), std::fabs(hiY)));
    range.level = CellLevels::levelFor(2.0 * r, maxAbs);
    return CellLevels::cellIndex(loX, range.level, range.x0) && CellLevels::cellIndex(hiX, range.level, range.x1) &&
           CellLevels::cellIndex(loY, range.level, range.y0) && CellLevels::cellIndex(hiY, range.level, range.y1);
}

// Reads the segment's end from the node's next link, so the links must be set before the call.
void OutlineIndex::fileSegment(int a)
{
    int const b = m_nodes[std::size_t(a)].next;
    CellRange range;
    if (!segmentCells(a, b, range))
        return;
    Level& cells = m_levels[range.level];
    for (std::int64_t x = range.x0; x <= range.x1; ++x)
        for (std::int64_t y = range.y0; y <= range.y1; ++y)
            cells[Cell{x, y}].push_back(Segment{a, b});
}

// Takes b as an argument and computes the same range as at filing. The last entry of a cell fills
// the hole, so the lists keep no order and search must settle ties itself.
void OutlineIndex::unfileSegment(int a, int b)
{
    CellRange range;
    if (!segmentCells(a, b, range))
        return;
    Level& cells = m_levels[range.level];
    for (std::int64_t x = range.x0; x <= range.x1; ++x) {
        for (std::int64_t y = range.y0; y <= range.y1; ++y) {
            auto cell = cells.find(Cell{x, y});
            if (cell == cells.end())
                continue;
            std::vector<Segment>& list = cell->second;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].a == a && list[i].b == b) {
                    list[i] = list.back();
                    list.pop_back();
                    break;
                }
            }
            if (list.empty())
                cells.erase(cell);
        }
    }
    // An empty level would still cost each search a lookup.
    if (cells.empty())
        m_levels.erase(range.level);
}

OutlineIndex::Hit OutlineIndex::search(Point const& p, bool lastWins)
{
    Hit hit;
    m_onVertex.visitWithin(p, [&](PointGrid::Entry const& e) {
        markSewingEnd(m_nodes[std::size_t(e.id)].point);
        hit.onVertex = true;
        return false;
    });
    // Stays DBL_MAX when no segment is taken, so the distance of a hit means something only when
    // its segment is not -1.
    double best = DBL_MAX;
    for (auto& level : m_levels) {
        std::int64_t x, y;
        if (!CellLevels::cellIndex(p.x, level.first, x) || !CellLevels::cellIndex(p.y, level.first, y))
            continue;
        // One cell per level is enough, because a segment is filed in every cell its box touches.
        // It is also filed at one level only, so it is met at most once.
        auto cell = level.second.find(Cell{x, y});
        if (cell == level.second.end())
            continue;
        for (Segment const& s : cell->second) {
            Point const& A = m_nodes[std::size_t(s.a)].point;
            Point const& B = m_nodes[std::size_t(s.b)].point;
            if (samePoint(p, A) || samePoint(p, B))
                continue;
            double const len = distancePoint2Point(&A, &B);
            // Written so that a NaN distance skips the segment. A length that overflowed to
            // infinity still lets through points at finite distances.
            if (!(distancePoint2Point(&p, &A) < len && distancePoint2Point(&p, &B) < len))
                continue;
            double const dl = distancePoint2Line(&p, &A, &B);
            bool take;
            // The first candidate is compared with DBL_MAX, which a distance equal to it passes
            // only when lastWins. Later ties go by outline order, whatever order the cells and
            // levels give: of two segments equally far away, lastWins keeps the later. A NaN
            // distance is never taken.
            if (hit.segment < 0)
                take = lastWins ? dl <= best : dl < best;
            else if (dl == best)
                take = lastWins ? before(hit.segment, s.a) : before(s.a, hit.segment);
            else
                take = dl < best;
            if (take) {
                best = dl;
                hit.segment = s.a;
            }
        }
    }
    hit.distance = best;
    return hit;
}

int OutlineIndex::nearVertex(Point const& p) const
{
    int best = -1;
    double bestDistance = 0.0;
    m_nearVertex.visitNear(p.x, p.y, [&](PointGrid::Entry const& e) {
        double const d = distancePoint2Point(&p, &m_nodes[std::size_t(e.id)].point);
        // The grid only proposes candidates; the true distance decides, and one equal to m_snap is
        // too far. Ties go through before, so the result does not depend on the order of the
        // visits.
        if (d < m_snap && (best < 0 || d < bestDistance || (d == bestDistance && before(e.id, best)))) {
            best = e.id;
            bestDistance = d;
        }
        return false;
    });
    return best;
}

// A last vertex has no segment to split and fails the assertion. The label is taken while node
// still links to b, and the old segment leaves its cells before the two new ones are filed. The
// push_back may move the nodes, so they are reached by index throughout.
int OutlineIndex::insertAfter(int node, Point const& p)
{
    int const b = m_nodes[std::size_t(node)].next;
    ZEL_ASSERT(b >= 0);
    std::uint64_t const label = labelAfter(node);
    int const id = int(m_nodes.size());
    unfileSegment(node, b);
    m_nodes.push_back(Node{p, label, node, b, m_nodes[std::size_t(node)].strand});
    m_nodes[std::size_t(node)].next = id;
    m_nodes[std::size_t(b)].prev = id;
    fileVertex(id);
    fileSegment(node);
    fileSegment(id);
    return id;
}

// Gives a label strictly between node and its successor: 8 and 12 give 10. Between 8 and 9 nothing
// fits, so relabel runs first, and both bounds are read again because it may change either.
std::uint64_t OutlineIndex::labelAfter(int node)
{
    auto gapAfter = [this](int n, std::uint64_t& lo, std::uint64_t& hi) {
        Node const& nd = m_nodes[std::size_t(n)];
        lo = nd.label;
        hi = nd.next >= 0 ? m_nodes[std::size_t(nd.next)].label : kLabelEnd;
    };
    std::uint64_t lo, hi;
    gapAfter(node, lo, hi);
    if (hi - lo < 2) {
        relabel(node);
        gapAfter(node, lo, hi);
    }
    return lo + (hi - lo) / 2;
}

// Every caller picks a step for which count times step stays below the width of the range, so the
// labels keep their order with those outside it.
void OutlineIndex::spread(int first, int count, std::uint64_t base, std::uint64_t step)
{
    int n = first;
    for (int k = 0; k < count; ++k) {
        m_nodes[std::size_t(n)].label = base + std::uint64_t(k + 1) * step;
        n = m_nodes[std::size_t(n)].next;
    }
}

// Makes room after node: the labels of the smallest aligned range around it
// that is sparse enough are spread evenly over the range. Ranges twice as
// wide may hold a third more labels, so a range is spread again only after
// many insertions into it.
void OutlineIndex::relabel(int node)
{
    double allowed = 1.0;
    for (int i = 1; i <= 62; ++i) {
        allowed *= 4.0 / 3.0;
        std::uint64_t const size = std::uint64_t(1) << i;
        // Clears the low i bits: label 13 with size 8 gives the range from 8 up to, not including,
        // 16.
        std::uint64_t const base = m_nodes[std::size_t(node)].label & ~(size - 1);
        std::uint64_t const end = base + size;
        int first = node;
        int count = 1;
        while (m_nodes[std::size_t(first)].prev >= 0 &&
               m_nodes[std::size_t(m_nodes[std::size_t(first)].prev)].label >= base) {
            first = m_nodes[std::size_t(first)].prev;
            ++count;
        }
        for (int n = m_nodes[std::size_t(node)].next; n >= 0 && m_nodes[std::size_t(n)].label < end;
             n = m_nodes[std::size_t(n)].next)
            ++count;
        // Counts one more than the labels present, which leaves a gap at the end of the range.
        // With only 13 and 14 nearby, sizes 2, 4 and 8 are too dense; size 16 allows 3.16, so the
        // step is 16 / 3 = 5, the labels become 5 and 10, and the next insertion gets 7. A step of
        // at least 2 guarantees room after node.
        if (count + 1 > allowed || size / std::uint64_t(count + 1) < 2)
            continue;
        spread(first, count, base, size / std::uint64_t(count + 1));
        return;
    }
    // The whole polyline, evenly.
    int first = node;
    while (m_nodes[std::size_t(first)].prev >= 0)
        first = m_nodes[std::size_t(first)].prev;
    int count = 0;
    for (int n = first; n >= 0; n = m_nodes[std::size_t(n)].next)
        ++count;
    std::uint64_t const step = kLabelSpread / std::uint64_t(count + 1);
    ZEL_ASSERT(step >= 2);
    spread(first, count, 0, step);
}

// Replaces the entry of each key, including the corner marks search has set, and leaves entries
// under other keys alone. The index itself is unchanged.
void OutlineIndex::writeTo(PolylineMap& outline) const
{
    for (Strand const& s : m_strands) {
        Polyline p = s.head;
        for (int n = s.first; n >= 0; n = m_nodes[std::size_t(n)].next)
            p.vertices.push_back(m_nodes[std::size_t(n)].point);
        outline[s.key] = std::move(p);
    }
}

} // namespace DXF
} // namespace ZelSystem
