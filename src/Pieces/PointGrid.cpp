#include "Pieces/PointGrid.h"

#include "AssertionError.h"
#include "Pieces/CellLevels.h"

#include <cmath>
#include <cstring>

namespace ZelSystem {
namespace DXF {

namespace {

// Cell indices stay well inside the range of int64.
double const kLargestCellIndex = 4611686018427387904.0;  // 2^62

} // namespace

PointGrid::PointGrid(double tolerance) : m_tolerance(tolerance), m_cell(2.0 * tolerance)
{
    ZEL_ASSERT(tolerance > 0.0 && std::isfinite(m_cell));
}

std::size_t PointGrid::CellHash::operator()(Cell const& c) const
{
    using CellLevels::mixBits;
    return static_cast<std::size_t>(
        mixBits(static_cast<std::uint64_t>(c.x) ^ mixBits(static_cast<std::uint64_t>(c.y) + c.exact)));
}

bool PointGrid::axisKey(double v, std::int64_t& key) const
{
    double const q = std::floor(v / m_cell);
    if (std::fabs(q) < kLargestCellIndex) {
        key = static_cast<std::int64_t>(q);
        return false;
    }
    std::memcpy(&key, &v, sizeof key);
    return true;
}

bool PointGrid::cellOf(double x, double y, Cell& cell) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    bool const ex = axisKey(x, cell.x);
    bool const ey = axisKey(y, cell.y);
    cell.exact = static_cast<unsigned char>((ex ? 1 : 0) | (ey ? 2 : 0));
    return true;
}

void PointGrid::insert(double x, double y, int id)
{
    Cell cell;
    if (cellOf(x, y, cell))
        m_cells[cell].push_back(Entry{x, y, id});
}

void PointGrid::remove(double x, double y, int id)
{
    Cell cell;
    if (!cellOf(x, y, cell))
        return;
    auto it = m_cells.find(cell);
    if (it == m_cells.end())
        return;
    Bucket& bucket = it->second;
    for (std::size_t i = 0; i < bucket.size(); ++i) {
        Entry const& e = bucket[i];
        if (e.id == id && e.x == x && e.y == y) {
            bucket[i] = bucket.back();
            bucket.pop_back();
            break;
        }
    }
    if (bucket.empty())
        m_cells.erase(it);
}

} // namespace DXF
} // namespace ZelSystem
