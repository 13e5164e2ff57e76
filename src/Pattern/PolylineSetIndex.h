#pragma once
// A polyline set of a piece while a pattern build fills it. Its polylines
// are filed by their first vertex, so that letting a refinement take the
// place of the polyline it refines, and testing whether a polyline lies over
// the set, do not walk the whole set for every polyline of a block: the
// results are those of walks over the map (optimizeCurve, isOverLine).
#include "Pieces/DxfPieces.h"
#include "Pieces/PointGrid.h"

namespace ZelSystem {
namespace DXF {

// Whether every vertex of line lies within tolerance, on both axes, of a
// vertex of path or of its foot on a segment of path (strictly inside it).
// A vertex that is not a finite position lies near nothing. The segments of
// path are filed by position: linear in the sizes of both.
bool passesThrough(Polyline const& path, Polyline const& line, double tolerance);

class PolylineSetIndex {
public:
    // The map must stay unchanged but through the index while it lives.
    explicit PolylineSetIndex(PolylineMap& map);

    // addToPolylineMap: stored under its index, replacing an entry there.
    void add(Polyline polyline);
    // optimizeCurve, for a refinement that passes through what it refines:
    // the first entry in key order whose first and last vertices lie within
    // 1e-5 of the polyline's, and whose every vertex the polyline passes
    // through (passesThrough with the tolerance), is replaced; the polyline
    // takes its index. Without such an entry nothing changes.
    void refine(Polyline polyline, double tolerance);
    // isOverLine(polyline, map): an entry of as many vertices whose first two
    // vertices lie within 0.01 of the polyline's first two.
    bool liesOver(Polyline const& polyline) const;

private:
    void file(int key, Polyline const& polyline);
    void unfile(int key, Polyline const& polyline);
    void store(Polyline&& polyline);

    PolylineMap& m_map;
    PointGrid m_firsts;  // first vertices, by key
};

} // namespace DXF
} // namespace ZelSystem
