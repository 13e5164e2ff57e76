#pragma once
// Positions filed in square cells, for lookups within a tolerance that do not
// walk every filed position. A cell is twice the tolerance wide, so the
// positions within the tolerance of a point lie in its cell or in the
// neighbouring cells on the sides it lies nearer to.
#include "DXFRecords.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ZelSystem {
namespace DXF {

class PointGrid {
public:
    struct Entry {
        double x;
        double y;
        int id;
    };

    // tolerance > 0 and finite, else AssertionError.
    explicit PointGrid(double tolerance);

    double tolerance() const { return m_tolerance; }

    // A position with a coordinate that is not finite is not filed: it is
    // within no tolerance of anything.
    void insert(double x, double y, int id);
    void insert(Point const& p, int id) { insert(p.x, p.y, id); }
    // Removes the entry filed with exactly this position and id, if any.
    void remove(double x, double y, int id);
    void remove(Point const& p, int id) { remove(p.x, p.y, id); }
    void clear();
    // Room for this many positions without growing the cell table.
    void reserve(std::size_t positions);

    // Calls f(entry) for the entries of the cells around (x, y): every entry
    // within the tolerance is among them. Stops when f returns true and then
    // returns true.
    template <class F>
    bool visitNear(double x, double y, F&& f) const;

    // Calls f(entry) for the entries of the cell of (x, y) alone, where every
    // entry filed at exactly that position is, until f returns true.
    template <class F>
    bool visitCellOf(double x, double y, F&& f) const;

    // The same cells as visitNear, one after another, each cell's entries from the last
    // filed to the first; when f returns true the rest of that cell is
    // skipped.
    template <class F>
    void visitCells(double x, double y, F&& f) const;

    // Calls f(entry) for each entry within the tolerance of p on both axes
    // (isSamePos with the tolerance), until f returns true.
    template <class F>
    bool visitWithin(Point const& p, F&& f) const
    {
        double const t = m_tolerance;
        auto const within = [&](Entry const& e) { return std::abs(e.x - p.x) <= t && std::abs(e.y - p.y) <= t; };
        if (!m_table && !anySmall(within))
            return false;  // most lookups among a few entries find none
        return visitNear(p.x, p.y, [&](Entry const& e) { return within(e) && f(e); });
    }

    // Whether some filed position lies within the tolerance of p.
    bool hasWithin(Point const& p) const
    {
        return visitWithin(p, [](Entry const&) { return true; });
    }

private:
    struct Cell {
        std::int64_t x;
        std::int64_t y;
        unsigned char exact;  // bit 0: x is a coordinate's bits, bit 1: y is
        bool operator==(Cell const& o) const { return x == o.x && y == o.y && exact == o.exact; }
    };
    // One slot of the open-addressed cell table: the cell and the first of
    // its entries (-1: none now); an unused slot has used false.
    struct Slot {
        Cell cell;
        int first;
        bool used;
    };
    struct Node {
        Entry entry;
        int next;
    };
    // Until more than kSmall positions are filed, they are kept in filing
    // order in a small array and lookups walk it: most grids hold a few
    // dozen positions or fewer, where the cell table costs more than it
    // saves. A removed entry stays in the array, marked.
    static constexpr int kSmall = 8;
    struct SmallEntry {
        Cell cell;
        Entry entry;
        bool removed;
    };

    // The key of a coordinate on one axis. Where cells no longer resolve the
    // coordinate (its spacing of doubles exceeds the tolerance many times),
    // the key is the coordinate's bits: positions that far out are within the
    // tolerance only when equal.
    bool axisKey(double v, std::int64_t& key) const;
    // The key of v and the neighbouring cells (offsets from, to) that may
    // hold positions within the tolerance of v: only the nearer neighbour.
    bool axisCells(double v, std::int64_t& key, int& from, int& to) const;
    bool cellOf(double x, double y, Cell& cell) const;
    // Cell indices stay well inside the range of int64.
    static constexpr double kLargestCellIndex = 4611686018427387904.0;  // 2^62
    // Two multiplications and a fold: cells are small integers, mostly
    // neighbours, and the table is at most half used.
    static std::size_t hash(Cell const& c)
    {
        std::uint64_t const h = static_cast<std::uint64_t>(c.x) * 0x9e3779b97f4a7c15ull ^
                                (static_cast<std::uint64_t>(c.y) + c.exact) * 0xc2b2ae3d27d4eb4full;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    int findSlot(Cell const& c) const  // -1 when the cell has no slot
    {
        if (m_slots.empty())
            return -1;
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t i = hash(c) & mask;; i = (i + 1) & mask) {
            Slot const& s = m_slots[i];
            if (!s.used)
                return -1;
            if (s.cell == c)
                return int(i);
        }
    }
    int slotFor(Cell const& c);         // makes one when needed
    void grow();
    void rehash(std::size_t slots);
    void insertInTable(Cell const& cell, Entry const& entry);
    // Moves the small array's entries into the cell table, in filing order.
    void useTable();
    bool empty() const { return m_table ? m_used == 0 : m_small == 0; }
    // Whether test holds for an entry of the small array.
    template <class T>
    bool anySmall(T const& test) const
    {
        for (int i = 0; i < m_small; ++i)
            if (!m_smallEntries[i].removed && test(m_smallEntries[i].entry))
                return true;
        return false;
    }
    // Calls f(entry) for the entries of the cell, the last filed first, until
    // f returns true; returns whether it did.
    template <class F>
    bool visitCell(Cell const& cell, F& f) const;
    // Calls g(cell) for the cells visitNear looks at, until g returns true;
    // returns whether it did.
    template <class G>
    bool visitCellsNear(double x, double y, G&& g) const;

    double m_tolerance;
    double m_cell;
    std::vector<Slot> m_slots;  // size a power of two, at most half used
    std::size_t m_used = 0;
    std::vector<Node> m_nodes;
    int m_free = -1;            // removed nodes, for reuse
    bool m_table = false;       // whether the cell table is in use
    int m_small = 0;            // entries of m_smallEntries in use
    SmallEntry m_smallEntries[kSmall] = {};
};

inline bool PointGrid::axisKey(double v, std::int64_t& key) const
{
    double const q = std::floor(v / m_cell);
    if (std::fabs(q) < kLargestCellIndex) {
        key = static_cast<std::int64_t>(q);
        return false;
    }
    std::memcpy(&key, &v, sizeof key);
    return true;
}

inline bool PointGrid::axisCells(double v, std::int64_t& key, int& from, int& to) const
{
    double const q = v / m_cell;
    double const k = std::floor(q);
    if (!(std::fabs(k) < kLargestCellIndex)) {
        std::memcpy(&key, &v, sizeof key);
        from = to = 0;
        return true;
    }
    key = static_cast<std::int64_t>(k);
    // A position within the tolerance lies at most half a cell away, give or
    // take the rounding of the two quotients.
    double const margin = std::fabs(q) * 4.5e-16 + 1e-9;
    if (margin < 0.25) {
        double const f = q - k;
        from = f <= 0.5 + margin ? -1 : 0;
        to = f >= 0.5 - margin ? 1 : 0;
    } else {
        from = -1;
        to = 1;
    }
    return false;
}

inline bool PointGrid::cellOf(double x, double y, Cell& cell) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    bool const ex = axisKey(x, cell.x);
    bool const ey = axisKey(y, cell.y);
    cell.exact = static_cast<unsigned char>((ex ? 1 : 0) | (ey ? 2 : 0));
    return true;
}

template <class F>
bool PointGrid::visitCell(Cell const& cell, F& f) const
{
    if (!m_table) {
        for (int i = m_small - 1; i >= 0; --i) {
            SmallEntry const& e = m_smallEntries[i];
            if (!e.removed && e.cell == cell && f(e.entry))
                return true;
        }
        return false;
    }
    int const slot = findSlot(cell);
    if (slot < 0)
        return false;
    for (int n = m_slots[std::size_t(slot)].first; n >= 0; n = m_nodes[std::size_t(n)].next)
        if (f(m_nodes[std::size_t(n)].entry))
            return true;
    return false;
}

template <class G>
bool PointGrid::visitCellsNear(double x, double y, G&& g) const
{
    if (empty() || !std::isfinite(x) || !std::isfinite(y))
        return false;
    std::int64_t kx, ky;
    int fromX, toX, fromY, toY;
    bool const ex = axisCells(x, kx, fromX, toX);
    bool const ey = axisCells(y, ky, fromY, toY);
    unsigned char const exact = static_cast<unsigned char>((ex ? 1 : 0) | (ey ? 2 : 0));
    for (int i = fromX; i <= toX; ++i)
        for (int j = fromY; j <= toY; ++j)
            if (g(Cell{kx + i, ky + j, exact}))
                return true;
    return false;
}

template <class F>
bool PointGrid::visitNear(double x, double y, F&& f) const
{
    return visitCellsNear(x, y, [&](Cell const& cell) { return visitCell(cell, f); });
}

template <class F>
bool PointGrid::visitCellOf(double x, double y, F&& f) const
{
    if (empty() || !std::isfinite(x) || !std::isfinite(y))
        return false;
    Cell cell;
    if (!cellOf(x, y, cell))
        return false;
    return visitCell(cell, f);
}

template <class F>
void PointGrid::visitCells(double x, double y, F&& f) const
{
    visitCellsNear(x, y, [&](Cell const& cell) {
        visitCell(cell, f);
        return false;
    });
}

} // namespace DXF
} // namespace ZelSystem
