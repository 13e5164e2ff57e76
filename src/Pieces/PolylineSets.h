#pragma once
// The polyline sets of a piece: filing a polyline, letting a refinement take
// the place of the polyline it refines, overlap tests, and chaining a set
// into one ordered polyline.
#include "Pieces/DxfPieces.h"

#include <vector>

namespace ZelSystem {
namespace DXF {

// Stores a copy of the polyline under its index (replacing an entry there).
void addToPolylineMap(Polyline& polyline, PolylineMap& map);

// The first entry, in key order, whose first and last vertices lie within
// 1e-5 of the polyline's (same direction only) is replaced: the polyline
// takes its index and is stored there. Without a match nothing changes.
void optimizeCurve(Polyline& polyline, PolylineMap& map);

// Whether the map holds a polyline of as many vertices whose first two
// vertices lie within 0.01 of the polyline's first two. A polyline without
// vertices lies over nothing.
bool isOverLine(Polyline polyline, PolylineMap map);

// With check set: drops the last vertex when it lies closer than 0.1 to the
// first (once; a polyline of one vertex keeps it).
void checkPolyline(Polyline& polyline, bool check);

// Orients chain and candidate so that the candidate's vertices, appended to
// the chain, continue it through their shared end, which the candidate
// loses. The four end pairings are tried in order (chain first with
// candidate first, chain first with candidate last, chain last with
// candidate first, chain last with candidate last), first within 1e-12 and
// then within 1e-6. True when the rest of the candidate lies over the chain
// (drop it; nothing is reversed then). An empty chain, or no shared end,
// gives false and changes nothing.
bool compareTwoLine(Polyline& chain, Polyline& candidate);

// Whether the candidate lies over the chain: two of its vertices coincide
// (1e-6) with chain vertices, or, for a candidate of one vertex, that one
// does. A candidate without vertices adds nothing and lies over any chain.
bool isOverLine(Polyline const& chain, Polyline const& candidate);

// The set as one ordered polyline; the vector holds exactly that polyline.
// The ends of a chain close it when they coincide (1e-6), or, unless it
// started from a closed entry, when they lie within 0.001 on both axes and
// leave three vertices or more; the chain then loses its last vertex.
// - One entry: a copy of it (all fields), its last vertex dropped when it
//   closes the entry so.
// - More entries: a polyline with layer 0, rule 0, flags -1, chained from
//   the entries. Each entry loses a last vertex that coincides with its
//   first (1e-6). The first entry in key order starts the chain; then the
//   first remaining entry in key order that has an end on one of the
//   chain's ends (1e-6) is joined by compareTwoLine, appended or, when it
//   lies over the chain, dropped. When no entry has such an end, the entry
//   with the end nearest to a chain end, within 0.001 on both axes, joins
//   there in the same way (the chain's vertex is kept), unless the chain's
//   own ends lie as near or nearer: that closes it. A chain that started
//   from a closed entry (three vertices or more and its closing copy), or
//   whose ends meet (four vertices or more, the ends coinciding, or closing
//   it through the gap), takes nothing more: the entries left are left out.
//   The result takes the index of each entry joined, so it ends with the
//   index of the last; it loses a last vertex that closes it. Entries
//   without vertices are left out.
// - No entry: a polyline without vertices and index -1.
// Throws AssertionError when the chain stays open and entries remain of
// which none has an end within reach of the chain's ends: the set does not
// chain into one polyline. The map is never changed.
std::vector<Polyline> resetPolyline(PolylineMap& map);
// resetPolyline, moving the vertices out of the map instead of copying
// them: the map is left in pieces, also when it raises.
std::vector<Polyline> takeChain(PolylineMap& map);
// The same; leftOut gets the number of entries left out of the closed
// chain.
std::vector<Polyline> takeChain(PolylineMap& map, std::size_t& leftOut);

// Moves the sewing lines after the first run to the internal lines. The run
// goes on from one sewing line to the next (key order) while the next one's
// index is at most one more, or it starts within 1e-5 of where the other
// ends; with fewer than two sewing lines, or no break, nothing moves. Each
// line after the run, in key order: the first internal line that starts
// within 1e-5 of its start, or ends within 1e-5 of its end, is erased; a
// line of more than two vertices whose ends lie apart (1e-5) is closed with
// a copy of its first vertex; it is stored in the internal lines under its
// index.
void sewingLinesToInternalLine(PolylineMap& sewingLines, PolylineMap& internalLines);

} // namespace DXF
} // namespace ZelSystem
