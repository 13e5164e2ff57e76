#pragma once
// Positions filed in square cells, for lookups within a tolerance that do not
// walk every filed position. A cell is twice the tolerance wide, so the
// positions within the tolerance of a point lie in its cell or the eight
// around it.
#include "DXFRecords.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
    void clear() { m_cells.clear(); }

    // Calls f(entry) for the entries of the cells around (x, y): every entry
    // within the tolerance is among them. Stops when f returns true and then
    // returns true.
    template <class F>
    bool visitNear(double x, double y, F&& f) const;

    // Calls f(entry) for each entry within the tolerance of p on both axes
    // (isSamePos with the tolerance), until f returns true.
    template <class F>
    bool visitWithin(Point const& p, F&& f) const
    {
        double const t = m_tolerance;
        return visitNear(p.x, p.y, [&](Entry const& e) {
            if (std::abs(e.x - p.x) <= t && std::abs(e.y - p.y) <= t)
                return f(e);
            return false;
        });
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
    struct CellHash {
        std::size_t operator()(Cell const& c) const;
    };
    using Bucket = std::vector<Entry>;

    // The key of a coordinate on one axis. Where cells no longer resolve the
    // coordinate (its spacing of doubles exceeds the tolerance many times),
    // the key is the coordinate's bits: positions that far out are within the
    // tolerance only when equal.
    bool axisKey(double v, std::int64_t& key) const;
    bool cellOf(double x, double y, Cell& cell) const;

    double m_tolerance;
    double m_cell;
    std::unordered_map<Cell, Bucket, CellHash> m_cells;
};

template <class F>
bool PointGrid::visitNear(double x, double y, F&& f) const
{
    std::int64_t kx, ky;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    bool const ex = axisKey(x, kx);
    bool const ey = axisKey(y, ky);
    int const rx = ex ? 0 : 1;
    int const ry = ey ? 0 : 1;
    unsigned char const exact = static_cast<unsigned char>((ex ? 1 : 0) | (ey ? 2 : 0));
    for (int i = -rx; i <= rx; ++i) {
        for (int j = -ry; j <= ry; ++j) {
            auto it = m_cells.find(Cell{kx + i, ky + j, exact});
            if (it == m_cells.end())
                continue;
            for (Entry const& e : it->second)
                if (f(e))
                    return true;
        }
    }
    return false;
}

} // namespace DXF
} // namespace ZelSystem
