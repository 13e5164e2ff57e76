#pragma once
// Turns the piece records a pattern import gathered into host pieces.
#include "Pieces/DxfPieces.h"
#include "TrelDB/Document.h"

#include <vector>

class QTextCodec;

namespace ZelSystem {
namespace DXF {

class RuleTable;

// Builds one host piece per record, in vector order, and adds each to the
// document before the next one is started. The records are taken by value:
// the snapping works on copies, the caller's records stay as they were.
// For each record: a piece named by the record's name (decoded with the
// codec, up to its first zero byte) gets its cut contour, sewing contour,
// internal lines, punch holes, mirror line (when its index is 0 or more),
// information texts (always), piece texts (when there are any) and grain
// rotation (unless within 1e-12 of 0); when the document's right value,
// read once at the start, is above 0, every piece is moved right by it.
// - Without sewing lines the internal lines are converted against the
//   outline as it came; with sewing lines the sewing lines are first
//   cleared of those an internal line repeats, their ends are snapped onto
//   the outline (tolerance goes to sewPointToBorderPoint and serves nothing
//   else), and of several sewing contours the first closed one (its first
//   and last points within 1e-6) is the sewing line while the others follow
//   the internal lines; none closed, all are sewing lines.
// - A record whose cut line does not chain into one polyline is left out
//   with one warning line (level 1) that names the piece; the others are
//   built. A cut line that closes with entries to spare is built from its
//   closed chain, with one warning line (level 1) that names the piece and
//   the number of entries left out.
// - Progress (code 0x80000): 10 at the start; record i of N then reports
//   within [10 + 90 i / N, 10 + 90 (i + 1) / N], ending at that upper
//   bound, each value truncated; so the last record ends at 100.
// Any other exception passes at once: the pieces added before stay in the
// document, the piece being built is not added, the later records are not
// built. A null codec is an AssertionError.
void addPieces(Document& document, RuleTable& rules, std::vector<DxfPieces> pieces, QTextCodec* codec,
               double tolerance);

} // namespace DXF
} // namespace ZelSystem
