#pragma once
// Per-size offsets from the same piece drawn in every size, and graded
// copies of host points by the rules of the DXF points at their place.
#include "Grading/RuleTable.h"
#include "Pieces/DxfPieces.h"
#include "TrelDB/ZelPoint.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace ZelSystem {
namespace DXF {

// Appends, for each size index 0 .. count - 1 of the vertex map, the
// vertex's position less the base point's (a missing index counts as a
// vertex at (0, 0)). True when some vertex lies away from the base (1e-6).
bool setGradingPoint(std::map<int, Point> vertices, Point base, std::vector<Point2D>& offsets);

// Gives the vertices of the output piece, per size of the table's size
// list, their position in that size less their position in the base size,
// pairing the vertices that stand in the same place of the same polyline
// (outline: the first polyline; sewing and internal lines: by rank) in the
// pieces of every size. Pieces whose size the table lacks are left out.
// False, with the output unchanged, for fewer than two pieces, without a
// piece of the base size, or when the pieces differ in shape.
bool SetPointOffset(std::vector<DxfPieces> pieces, std::string baseSize, RuleTable& table, DxfPieces& output);

// Appends one copy of the host point per size of the nest, moved by the
// rule of the DXF point at its place (1e-5), or unmoved without one.
// A null point is an AssertionError.
bool setPoint(RuleTable const& table, PointList points, boost::shared_ptr<ZelPoint> point,
              std::vector<boost::shared_ptr<ZelPoint>>& graded);

// output[i] becomes the graded DXF points of the i-th host point, one per
// size. A null point is an AssertionError, raised before anything changes.
bool setPoint(RuleTable const& table, PointList points, std::vector<boost::shared_ptr<ZelPoint>> hostPoints,
              std::map<int, std::vector<Point>>& output);

} // namespace DXF
} // namespace ZelSystem
