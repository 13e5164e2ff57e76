#pragma once
// The notches of a pattern block: POINTs of layer 4 mark the polyline
// vertices and line ends they lie on, or lie on a segment between two.
#include "DXFRecords.h"

#include <unordered_map>
#include <vector>

namespace ZelSystem {
namespace DXF {

// Per LINE of a block, the notch vertices its two-vertex polyline runs
// through between its ends, in order along it.
using LineNotches = std::unordered_map<Line const*, std::vector<Point>>;

// Marks the notches of a block once it has been read, in its own
// coordinates:
// - every polyline vertex and line end within the tolerance (on both axes)
//   of a layer-4 point gets kind 3 and the z, angle and thickness of the
//   last such point of the point list;
// - a layer-4 point whose foot on a segment of a polyline or on a line lies
//   strictly inside it and within the tolerance of it, and which marks no
//   vertex of that polyline or end of that line, is inserted there: at the
//   foot, as a vertex of kind 3 with the point's z, angle and thickness. It
//   goes into each polyline it lies on, on the nearest of its segments (the
//   first at equal distance), whatever it marks on other polylines and
//   lines; for a line, into lineNotches. Points at the same place make one
//   vertex, with the values of the last of them.
// Positions within tolerance are found through cells, not by comparing every
// vertex with every point.
void markNotches(Block& block, double tolerance, LineNotches& lineNotches);

} // namespace DXF
} // namespace ZelSystem
