/*
 * Picks the segment pairs worth testing and hands them to the callback, stopping at the first one
 * that fails. One pass looks up second points in a point grid; the next files bounding boxes into
 * hash grids by level and looks from smaller boxes towards larger ones. The passes do not share
 * what they have asked, so a pair can reach the callback twice and its answer should not depend on
 * the number of calls.
 */
#include "Pieces/SegmentPairs.h"

#include "AssertionError.h"
#include "Pieces/CellLevels.h"
#include "Pieces/PointGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace ZelSystem {
namespace DXF {

namespace {

struct Box {
    double x0, x1, y0, y1;
    int level;
};

struct Cell {
    std::int64_t x;
    std::int64_t y;
    bool operator==(Cell const& o) const { return x == o.x && y == o.y; }
};

struct CellHash {
    std::size_t operator()(Cell const& c) const
    {
        using CellLevels::mixBits;
        return static_cast<std::size_t>(
            mixBits(static_cast<std::uint64_t>(c.x) ^ mixBits(static_cast<std::uint64_t>(c.y))));
    }
};

using Level = std::unordered_map<Cell, std::vector<std::size_t>, CellHash>;

bool finite(Point const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The cells of a box at a level at or above its own.
bool cellRange(Box const& b, int level, std::int64_t& x0, std::int64_t& x1, std::int64_t& y0, std::int64_t& y1)
{
    return CellLevels::cellIndex(b.x0, level, x0) && CellLevels::cellIndex(b.x1, level, x1) &&
           CellLevels::cellIndex(b.y0, level, y0) && CellLevels::cellIndex(b.y1, level, y1);
}

} // namespace

bool anyPairFails(std::vector<Point> const& points, std::size_t segments,
                  std::function<bool(std::size_t, std::size_t)> const& fails)
{
    // points[segments] is read as the last second point, hence the strict bound; zero segments may
    // come with an empty run.
    ZEL_ASSERT(segments < points.size() || segments == 0);

    // Pairs that end on the same point.
    PointGrid ends(1e-12);
    for (std::size_t j = 0; j < segments; ++j) {
        // Looking up before inserting leaves just earlier segments in the grid, so e.id < j and a
        // segment is not paired with itself.
        if (ends.visitWithin(points[j + 1], [&](PointGrid::Entry const& e) { return fails(std::size_t(e.id), j); }))
            return true;
        ends.insert(points[j + 1], int(j));
    }

    // Pairs whose boxes touch: each box is filed at the level of its size;
    // a pair is found from the smaller box, among the cells it covers at
    // its level and above.
    std::vector<Box> boxes(segments);
    std::vector<bool> filed(segments, false);
    std::map<int, Level> levels;
    for (std::size_t i = 0; i < segments; ++i) {
        Point const& a = points[i];
        Point const& b = points[i + 1];
        // A segment skipped here keeps filed false and sits in no cell, so the box search neither
        // starts from it nor meets it.
        if (!finite(a) || !finite(b))
            continue;
        Box& box = boxes[i];
        box.x0 = std::min(a.x, b.x);
        box.x1 = std::max(a.x, b.x);
        box.y0 = std::min(a.y, b.y);
        box.y1 = std::max(a.y, b.y);
        double const maxAbs = std::max(std::max(std::fabs(box.x0), std::fabs(box.x1)),
                                       std::max(std::fabs(box.y0), std::fabs(box.y1)));
        box.level = CellLevels::levelFor(std::max(box.x1 - box.x0, box.y1 - box.y0), maxAbs);
        std::int64_t x0, x1, y0, y1;
        if (!cellRange(box, box.level, x0, x1, y0, y1))
            continue;
        Level& cells = levels[box.level];
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                cells[Cell{x, y}].push_back(i);
        filed[i] = true;
    }

    // Holds the last i that asked about j; the start value is an index no segment has. Two boxes
    // can share several cells, and storing i spares clearing the marks between rounds.
    std::vector<std::size_t> seenBy(segments, segments);
    for (std::size_t i = 0; i < segments; ++i) {
        if (!filed[i])
            continue;
        Box const& box = boxes[i];
        for (auto level = levels.lower_bound(box.level); level != levels.end(); ++level) {
            std::int64_t x0, x1, y0, y1;
            if (!cellRange(box, level->first, x0, x1, y0, y1))
                continue;
            for (std::int64_t x = x0; x <= x1; ++x) {
                for (std::int64_t y = y0; y <= y1; ++y) {
                    auto cell = level->second.find(Cell{x, y});
                    if (cell == level->second.end())
                        continue;
                    for (std::size_t j : cell->second) {
                        if (j == i || seenBy[j] == i)
                            continue;
                        // Segments 2 and 5 at one level: i = 2 asks the pair, i = 5 skips it.
                        // Across levels no skip is needed, as the larger box does not search
                        // downwards.
                        if (boxes[j].level == box.level && j < i)
                            continue;  // found from j
                        seenBy[j] = i;
                        if (fails(std::min(i, j), std::max(i, j)))
                            return true;
                    }
                }
            }
        }
    }
    return false;
}

} // namespace DXF
} // namespace ZelSystem
