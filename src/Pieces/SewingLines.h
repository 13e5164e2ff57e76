#pragma once
// Tidying the sewing lines of a piece before their ends are brought onto
// the outline: joining lines whose ends meet, cutting them where they run
// along the outline, and erasing those an internal line repeats. Vertex
// equality is isSamePos with 1e-12 throughout, but for the noisy line ends
// that connectLine joins.
#include "Pieces/DxfPieces.h"

#include <map>
#include <vector>

namespace ZelSystem {
namespace DXF {

// Replaces the set by its chains. Seeds are taken in key order; a chain
// takes, again and again, the remaining line of smallest key that has an
// end on one of its ends, the shared vertex kept once:
//   chain last = line first: the chain, then the line from its second vertex;
//   chain last = line last:  the chain, then the line reversed from its
//                            second-to-last vertex;
//   chain first = line first: the line reversed, then the chain from its
//                            second vertex (the chain takes the line's head
//                            fields and index);
//   chain first = line last: the line, then the chain from its second vertex
//                            (likewise).
// A chain whose ends meet takes nothing more. Each chain is stored under the
// key of its seed.
// Ends meet within 1e-12, or else within 1e-6 on both axes: before joining,
// an end that meets no other end within 1e-12 but one of another line
// within 1e-6 takes that end's position (of several such ends, those that
// meet exactly come first, then drawing order), so a joint keeps one
// vertex. Sets whose ends meet within 1e-12 join as before.
void connectLine(PolylineMap& lines);

// Cuts the sewing lines where they touch vertices of the outline's first
// polyline and drops the segments that run along an outline edge from one
// touching vertex to the next (those between outline vertices that are
// neighbours in the outline); a chord between two touching vertices stays.
// Lines of fewer than three vertices are never cut. See resetLine.
void deleteOverPointInSewAndOutline(PolylineMap outline, PolylineMap& sewingLines);
// The same, reading the outline where it is.
void dropOutlineOverlaps(PolylineMap const& outline, PolylineMap& sewingLines);

// Cuts each line at its touching positions (touches: key -> increasing
// 0-based vertex positions) and rejoins the pieces with connectLine:
// - a line with at most one position is kept whole, under its key moved up
//   by the pieces of earlier lines;
// - otherwise pieces run from touch to touch (from the first vertex to the
//   first touch), a segment between two touches in a row being dropped, and
//   a tail runs from the last touch to the last vertex; pieces and tail are
//   new polylines (layer 0, rule 0, flags -1, index = key) whose end
//   vertices of kind 2 become kind 1, stored under consecutive keys from
//   the line's moved-up key; then connectLine joins the whole result so far.
// A line without touch entry is dropped; an empty touch map changes nothing.
// Positions outside the line, or not increasing, are ignored.
void resetLine(PolylineMap& lines, std::map<int, std::vector<int>> touches);

// Erases the sewing lines that an internal line of three or more vertices
// repeats between the same two ends. A sewing line S with ends a, b matches
// the first internal line I (in key order) with ends f, l where:
//   S open:   isSameLine(a, b, f, l);
//   S closed: I open and isSameLine(a, c, f, l), c the second-to-last vertex
//             of S; or I closed and starting at a.
// On a match: when S and I have the same vertices (either direction), S is
// erased; otherwise, when S and I are open, I is closed through S (the
// vertices of S after l, S running from l to f, the last being a copy of f)
// and S is erased; otherwise both stay.
void deleteOverPointInSewAndinternalline(PolylineMap& sewingLines, PolylineMap& internalLines);

} // namespace DXF
} // namespace ZelSystem
