#pragma once
// A polyline set of a piece while a pattern build fills it. Its polylines
// are filed by their first vertex, so that letting a refinement take the
// place of the polyline it refines, and testing whether a polyline lies over
// the set, do not walk the whole set for every polyline of a block: the
// results are those of optimizeCurve and isOverLine on the map.
#include "Pieces/DxfPieces.h"
#include "Pieces/PointGrid.h"

namespace ZelSystem {
namespace DXF {

class PolylineSetIndex {
public:
    // The map must stay unchanged but through the index while it lives.
    explicit PolylineSetIndex(PolylineMap& map);

    // addToPolylineMap: stored under its index, replacing an entry there.
    void add(Polyline polyline);
    // optimizeCurve: the first entry in key order whose first and last
    // vertices lie within 1e-5 of the polyline's is replaced; the polyline
    // takes its index. Without a match nothing changes.
    void refine(Polyline polyline);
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
