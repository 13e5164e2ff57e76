#pragma once
// Lays pieces out in rows and adds them to a document.
#include "TrelDB/Document.h"
#include "TrelDB/Piece.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace ZelSystem {
namespace DXF {

// Centres every piece on the origin, then lays them in rows of ascending
// bounding height (equal heights in input order, a height that is no
// number last), left-bottom corner to corner without gaps, a row ending
// with the piece that reaches the square root of the count times the mean
// width; then moves every piece right by the document's right value and
// adds it. Each move is one layoutPiece call on an editor of its own. A
// null piece is an AssertionError, raised before anything moves.
void layoutPieces(Document& document, std::vector<boost::shared_ptr<Piece>> pieces);

} // namespace DXF
} // namespace ZelSystem
