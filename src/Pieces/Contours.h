#pragma once
// Host contours of a piece: the cut contour from the outline, and one
// contour per chain of a line set (internal lines, sewing lines).
//
// The vertex walk both share: a vertex of kind 2 is a curve point, every
// other kind a corner (a point of category 1; kind 3 carries a notch). A
// run of curve points between two corners becomes the curves of
// convertToCurveList and its points (category 2). A run whose two corners
// lie at the same position (1e-12 per axis) makes no curve: its vertices
// become plain points (category 1). A point takes its vertex's per-size
// offsets when there are more than one.
//
// Notch of a kind-3 vertex: with |thickness| <= 1e-12, (cos a, sin a, 2)
// for a = pi * angle / 180 (angle in degrees); otherwise (1, z, 4) when
// z > 0, else (-1, z, 4).
#include "Pieces/DxfPieces.h"
#include "TrelDB/ZelContour.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <vector>

namespace ZelSystem {
namespace DXF {

class RuleTable;

// The cut contour of the outline (chained by resetPolyline, graded by
// setPointGrand): its points in contour order, then its curves. A chain
// that begins with curve points is walked from its first corner, so that
// its leading curve points close the contour on that corner. A trailing
// run ends on the contour's first point, which is not added again. A chain
// of curve points only is an open run from its first vertex to its last
// (both category 2); one of two vertices is a single curve, one of one
// vertex a single point. The caller's map is not changed.
boost::shared_ptr<ZelContour> convertToContour(PolylineMap outline, RuleTable& rules);
// The same for an outline that resetPolyline has chained already.
boost::shared_ptr<ZelContour> convertToContour(std::vector<Polyline> chains, RuleTable& rules);

// The contours of a line set, one per chain of sortPolyline, in the order
// of their first keys. Internal lines (sewing false): a curve point that
// ends a chain becomes a corner. Sewing lines (sewing true): a single chain
// is turned like the outline (revertSewingLine). Then a curve point on a
// vertex of another chain becomes a corner, each chain is graded on its
// own and walked polyline by polyline, each polyline's points then its
// curves:
// - curve points before the first corner: the first of them is a point
//   (category 2, no offsets) from which the rest runs to the corner;
// - a trailing run: with two or more points in the contour it ends on a
//   new point (category 1) at the contour's first point; with one, on its
//   own last vertex; with none, it runs from its first vertex to its last.
// The outline serves only to orient sewing lines; the caller's maps are
// not changed. An empty set gives an empty list.
std::list<boost::shared_ptr<ZelContour>> convertToContourList(PolylineMap outline, PolylineMap lines,
                                                              RuleTable& rules, bool sewing);
// The same for sewing lines, with the outline's turn known (turnsLeft of
// its chain).
std::list<boost::shared_ptr<ZelContour>> convertSewingLines(PolylineMap lines, bool outlineTurnsLeft,
                                                            RuleTable& rules);

// One chain grown from the first entry of the map (its head fields kept):
// again and again the entry of lowest key whose first vertex (else, the
// entry reversed, whose last vertex) is near the chain's last vertex
// (squared distance below 0.001) is appended. At the same position (1e-12)
// the shared vertex is kept once, the chain's taking every field of the
// entry's when that has kind 2 or 3; merely near, both are kept. The
// chain grows only at its end. Every entry used is erased from the map.
// Empty map: an empty vector; otherwise the vector holds the chain alone.
std::vector<Polyline> sortPolyline(PolylineMap& map);

// Every chain of the set, as sortPolyline called until the map is empty
// gives them, in one pass over the set; the map is left empty.
std::vector<std::vector<Polyline>> chainLineSet(PolylineMap& map);

// With exactly one chain: when it turns the other way than the outline
// (chained by resetPolyline), every polyline of it is reversed; then each
// closed polyline (last vertex at the first's position) whose first vertex
// is a curve point is rotated:
// - when its last vertex is a curve point too, to begin at its first vertex
//   of another kind, closed again with a copy of that vertex (a closed run
//   of curve points only is left alone);
// - otherwise, a copy of its last vertex is put in front of the first.
// Open polylines keep their order. No chain, or several: nothing changes.
void revertSewingLine(PolylineMap outline, std::vector<std::vector<Polyline>>& chains);
// The same for an outline whose turn is known: turnsLeft of its chain.
void turnSewingLines(bool outlineTurnsLeft, std::vector<std::vector<Polyline>>& chains);

// Whether the first polyline, closed, turns counter-clockwise (a positive
// shoelace sum); false without a polyline, for a zero area and for a sum
// that is not a number.
bool vectorDire(std::vector<Polyline> chain);
// The same, reading the chain where it is.
bool turnsLeft(std::vector<Polyline> const& chain);

// The last vertex of each chain: a curve point becomes a corner (kind 1).
void changeLineEndPointType(std::vector<std::vector<Polyline>>& chains);

// A curve point at the position (1e-12 per axis) of a vertex of another
// chain, whatever that vertex's kind, becomes a corner (kind 1). Vertices
// of one chain are not compared with each other.
void changeTypePointOfIntersection(std::vector<std::vector<Polyline>>& chains);

} // namespace DXF
} // namespace ZelSystem
