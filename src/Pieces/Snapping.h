#pragma once
// Bringing the ends of sewing lines onto the outline of their piece: an end
// on the outline becomes an outline vertex, an end short of it is carried
// to its foot on the nearest segment, an end on an outline vertex makes the
// vertex a corner.
#include "Pieces/DxfPieces.h"

#include <vector>

namespace ZelSystem {
namespace DXF {

// What the nearest-segment search finds for one sewing end.
struct sewPTobordP {
    bool onVertex = false;  // the end lies on an outline vertex
    int segmentStart = -1;  // 0-based position of the segment's first vertex
    int segmentEnd = -1;    // segmentStart + 1; below 1: no segment found
    int polylineKey = -1;   // key of the outline polyline holding it
};

// Chains the outline (resetPolyline) and stores it closed, under its index,
// as the only polyline of the set; tidies the sewing lines (connectLine,
// deleteOverPointInSewAndOutline); with closeOne set, a single closed
// sewing line loses its closing vertex (the new last vertex gets kind 0);
// then snaps one sewing line with extension, several without.
// Derived from the tolerance: the snapping distance max(0.01, 0.01 x
// tolerance) and the reach max(0.1, tolerance).
// Throws AssertionError, both sets unchanged, when the outline does not
// chain into one polyline (from resetPolyline) or has no vertex.
void sewPointToBorderPoint(PolylineMap& outline, PolylineMap& sewingLines, double tolerance, bool closeOne);
// The same with the outline chained already: chains is resetPolyline(outline).
void sewPointToBorderPoint(PolylineMap& outline, std::vector<Polyline> chains, PolylineMap& sewingLines,
                           double tolerance, bool closeOne);

// Snaps and extends the ends of the set's first sewing line.
void oneSewPointToBorderPoint(PolylineMap& outline, PolylineMap& sewingLines, double tolerance);

// Snaps the ends of every sewing line, without extension.
void multiSewPointToBorderPoint(PolylineMap& outline, PolylineMap& sewingLines, double tolerance);

// The nearest-segment search for the two ends p1 and p2 over the outline
// (key and drawing order): outline vertices an end lies on (1e-12) become
// corners (kind 0 or 2 to 1) and set onVertex; of the segments an end does
// not touch and whose ends both lie nearer to it than the segment is long,
// the one whose line lies nearest (d1, d2 start with the caller's values)
// is recorded, the last scanned winning ties for p1, the first for p2.
void linePoints(PolylineMap& outline, Point p1, Point p2, double& d1, double& d2, sewPTobordP& r1, sewPTobordP& r2);

// Whether the set's first polyline, with first put in front and last
// appended (each unless already its end), does not cross or touch itself,
// up to its first return to its starting point.
bool isPolygone(PolylineMap lines, Point first, Point last);

} // namespace DXF
} // namespace ZelSystem
