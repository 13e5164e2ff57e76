#pragma once
// The segments of an outline that may cross a few probe segments, found by
// position without an index of the whole outline: the probes are filed, the
// outline is walked once, and only its segments at least as large as some
// probe are filed, in sorted vectors.
#include "Pieces/CellLevels.h"
#include "Pieces/DxfPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace ZelSystem {
namespace DXF {
namespace CrossingCandidates {

struct Probe {
    Point from;
    Point to;
};

struct Box {
    double x0, x1, y0, y1;
    int level;
};

// The bounding box of AB and the level of its size; false when a coordinate
// is not finite.
inline bool boxOf(Point const& A, Point const& B, Box& box)
{
    if (!std::isfinite(A.x) || !std::isfinite(A.y) || !std::isfinite(B.x) || !std::isfinite(B.y))
        return false;
    box.x0 = std::min(A.x, B.x);
    box.x1 = std::max(A.x, B.x);
    box.y0 = std::min(A.y, B.y);
    box.y1 = std::max(A.y, B.y);
    double const maxAbs =
        std::max(std::max(std::fabs(box.x0), std::fabs(box.x1)), std::max(std::fabs(box.y0), std::fabs(box.y1)));
    box.level = CellLevels::levelFor(std::max(box.x1 - box.x0, box.y1 - box.y0), maxAbs);
    return true;
}

struct Cells {
    std::int64_t x0, x1, y0, y1;
};

inline bool cellsOf(Box const& b, int level, Cells& c)
{
    return CellLevels::cellIndex(b.x0, level, c.x0) && CellLevels::cellIndex(b.x1, level, c.x1) &&
           CellLevels::cellIndex(b.y0, level, c.y0) && CellLevels::cellIndex(b.y1, level, c.y1);
}

struct Entry {
    int level;
    std::int64_t x;
    std::int64_t y;
    int id;
    bool operator<(Entry const& o) const
    {
        if (level != o.level)
            return level < o.level;
        if (x != o.x)
            return x < o.x;
        if (y != o.y)
            return y < o.y;
        return id < o.id;
    }
};

// Entries sorted by cell, with the range of each level.
class Filing {
public:
    void add(Box const& box, int id)
    {
        Cells c;
        if (!cellsOf(box, box.level, c))
            return;
        for (std::int64_t x = c.x0; x <= c.x1; ++x)
            for (std::int64_t y = c.y0; y <= c.y1; ++y)
                m_entries.push_back(Entry{box.level, x, y, id});
    }
    void sort()
    {
        std::sort(m_entries.begin(), m_entries.end());
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_levels.empty() || m_levels.back().level != m_entries[i].level)
                m_levels.push_back(Level{m_entries[i].level, i, i});
        for (std::size_t k = 0; k < m_levels.size(); ++k)
            m_levels[k].end = k + 1 < m_levels.size() ? m_levels[k + 1].begin : m_entries.size();
    }
    bool empty() const { return m_entries.empty(); }
    int lowestLevel() const { return m_levels.front().level; }
    // Calls visit(id) for each entry in the cells of box at each level from
    // `from` on (inclusive) or above it.
    template <class Visit>
    void visitAbove(Box const& box, int from, bool inclusive, Visit&& visit) const
    {
        auto level = std::lower_bound(m_levels.begin(), m_levels.end(), from,
                                      [](Level const& l, int v) { return l.level < v; });
        if (!inclusive && level != m_levels.end() && level->level == from)
            ++level;
        for (; level != m_levels.end(); ++level) {
            Cells c;
            if (!cellsOf(box, level->level, c))
                continue;
            auto const first = m_entries.begin() + std::ptrdiff_t(level->begin);
            auto const last = m_entries.begin() + std::ptrdiff_t(level->end);
            for (std::int64_t x = c.x0; x <= c.x1; ++x) {
                auto e = std::lower_bound(first, last, Entry{level->level, x, c.y0, -1});
                for (; e != last && e->x == x && e->y <= c.y1; ++e)
                    visit(e->id);
            }
        }
    }

private:
    struct Level {
        int level;
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Entry> m_entries;
    std::vector<Level> m_levels;
};

// Calls visit(probe, node, A, B) once for each probe and each segment AB of
// the outline's polylines of two or more vertices whose bounding boxes meet
// (and for some pairs whose boxes are merely near); node numbers the
// segment's first vertex among all vertices, polylines in key order. Each
// pair is found from the smaller of the two, so no probe walks the outline.
// Segments of no length and segments or probes with a coordinate that is
// not finite are left out.
template <class Visit>
void visitCandidates(PolylineMap const& outline, std::vector<Probe> const& probes, Visit&& visit)
{
    std::vector<Box> probeBoxes(probes.size());
    std::vector<bool> usable(probes.size(), false);
    Filing probeFiling;
    Box all{0.0, -1.0, 0.0, -1.0, 0};  // the probes' boxes together
    for (std::size_t i = 0; i < probes.size(); ++i) {
        Box const& b = probeBoxes[i];
        Cells c;
        if (!boxOf(probes[i].from, probes[i].to, probeBoxes[i]) || !cellsOf(b, b.level, c))
            continue;
        usable[i] = true;
        probeFiling.add(b, int(i));
        bool const first = all.x0 > all.x1;
        all.x0 = first ? b.x0 : std::min(all.x0, b.x0);
        all.x1 = first ? b.x1 : std::max(all.x1, b.x1);
        all.y0 = first ? b.y0 : std::min(all.y0, b.y0);
        all.y1 = first ? b.y1 : std::max(all.y1, b.y1);
    }
    if (probeFiling.empty())
        return;
    // Widened well beyond the rounding of a crossing's place.
    double const margin = 1e-9 * std::max(all.x1 - all.x0, all.y1 - all.y0);
    all.x0 -= margin;
    all.x1 += margin;
    all.y0 -= margin;
    all.y1 += margin;
    probeFiling.sort();
    int const lowest = probeFiling.lowestLevel();

    // Segments smaller than a probe: from the segment, in the cells of the
    // larger probes; the others are filed.
    struct Segment {
        Point const* a;
        Point const* b;
        int node;
        Box box;
    };
    std::vector<Segment> large;
    Filing segmentFiling;
    std::vector<int> probeSeen(probes.size(), -1);
    int node = 0;
    for (auto const& kv : outline) {
        PointList const& v = kv.second.vertices;
        if (v.size() < 2) {
            node += int(v.size());
            continue;
        }
        for (auto a = v.begin(), b = std::next(a); b != v.end(); ++a, ++b, ++node) {
            // Far from every probe (or not finite): no box to work out.
            double const x0 = std::min(a->x, b->x);
            double const x1 = std::max(a->x, b->x);
            double const y0 = std::min(a->y, b->y);
            double const y1 = std::max(a->y, b->y);
            double const m = 1e-9 * std::max(x1 - x0, y1 - y0);
            if (!(x1 + m >= all.x0 && x0 - m <= all.x1 && y1 + m >= all.y0 && y0 - m <= all.y1))
                continue;
            Segment s{&*a, &*b, node, Box{}};
            double const dx = b->x - a->x;
            double const dy = b->y - a->y;
            if (!boxOf(*a, *b, s.box) || !(dx * dx + dy * dy > 0.0))
                continue;
            probeFiling.visitAbove(s.box, s.box.level, false, [&](int probe) {
                if (probeSeen[std::size_t(probe)] == node)
                    return;
                probeSeen[std::size_t(probe)] = node;
                visit(probe, node, *a, *b);
            });
            if (s.box.level >= lowest) {
                segmentFiling.add(s.box, int(large.size()));
                large.push_back(s);
            }
        }
        ++node;
    }
    if (segmentFiling.empty())
        return;
    segmentFiling.sort();

    // Segments at least as large as a probe: from the probe.
    std::vector<int> segmentSeen(large.size(), -1);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (!usable[i])
            continue;
        segmentFiling.visitAbove(probeBoxes[i], probeBoxes[i].level, true, [&](int k) {
            if (segmentSeen[std::size_t(k)] == int(i))
                return;
            segmentSeen[std::size_t(k)] = int(i);
            Segment const& s = large[std::size_t(k)];
            visit(int(i), s.node, *s.a, *s.b);
        });
    }
}

} // namespace CrossingCandidates
} // namespace DXF
} // namespace ZelSystem
