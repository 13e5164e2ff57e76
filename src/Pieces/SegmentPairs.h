#pragma once
// The pairs of segments of a run of points that can meet, found by position
// rather than by testing every segment against every other.
#include "DXFRecords.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace ZelSystem {
namespace DXF {

// Segment i runs from points[i] to points[i + 1], for i below segments.
// Asks fails(i, j), i < j, for every pair whose bounding boxes touch (all
// their coordinates finite), and for every pair whose second points
// coincide (1e-12); other pairs are never asked. True at the first pair that
// fails.
bool anyPairFails(std::vector<Point> const& points, std::size_t segments,
                  std::function<bool(std::size_t, std::size_t)> const& fails);

} // namespace DXF
} // namespace ZelSystem
