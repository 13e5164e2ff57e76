#pragma once
// Segments filed by position, for the segments that may lie within a
// tolerance of a point without a walk over all of them.
#include "DXFRecords.h"
#include "Pieces/CellLevels.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ZelSystem {
namespace DXF {

constexpr std::size_t kSegmentCellLevels = 1023 + 1074 + 1;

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
        double const x0 = std::min(a.x, b.x) - m_tolerance, x1 = std::max(a.x, b.x) + m_tolerance;
        double const y0 = std::min(a.y, b.y) - m_tolerance, y1 = std::max(a.y, b.y) + m_tolerance;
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
    std::bitset<kSegmentCellLevels> m_used;
    std::vector<int> m_levels;
};

} // namespace DXF
} // namespace ZelSystem
