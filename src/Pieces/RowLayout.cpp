/*
 * Centres the pieces, sorts them by height and fills rows upwards from the origin, then shifts the
 * lot sideways into the document. The first pass also sums the widths, because the row limit needs
 * their mean before anything is placed. Boxes are read afresh in the row pass, since centring has
 * moved the pieces by then.
 */
#include "Pieces/RowLayout.h"

#include "AssertionError.h"
#include "TrelDB/PieceEditor.h"
#include "ZelCore/Rectangle.h"

#include <algorithm>
#include <cmath>

namespace ZelSystem {
namespace DXF {

namespace {

void move(boost::shared_ptr<Piece> const& piece, double dx, double dy)
{
    boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
    editor->layoutPiece(ZelPoint(dx, dy, ZelPoint::Corner));
}

// Ascending height; a height that is no number after every other.
bool lower(double a, double b)
{
    // NaN compares false with everything, which would break the strict weak ordering stable_sort
    // requires; two NaN heights count as equal.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

} // namespace

void layoutPieces(Document& document, std::vector<boost::shared_ptr<Piece>> pieces)
{
    for (auto const& piece : pieces)
        ZEL_ASSERT(piece);

    struct Entry {
        double height;
        boost::shared_ptr<Piece> piece;
    };
    std::vector<Entry> rows;
    rows.reserve(pieces.size());
    double widths = 0.0;
    for (auto const& piece : pieces) {
        Rectangle const r = piece->boundingRectangle(0.0);
        Point2D const c = r.center();
        move(piece, 0.0 - c.x, 0.0 - c.y);
        rows.push_back({r.height(), piece});
        widths = widths + r.width();
    }
    std::stable_sort(rows.begin(), rows.end(), [](Entry const& a, Entry const& b) { return lower(a.height, b.height); });

    if (!rows.empty()) {
        double const n = double(rows.size());
        // Four pieces of mean width 10 give 2 * 10 = 20, so a row closes after two such pieces.
        double const limit = std::sqrt(n) * (widths / n);
        double x = 0.0, y = 0.0, top = 0.0;
        for (Entry const& e : rows) {
            Rectangle const r = e.piece->boundingRectangle(0.0);
            Point2D const b = r.leftBottom();
            move(e.piece, x - b.x, y - b.y);
            top = std::max(top, y + r.height());
            x = x + r.width();
            if (x >= limit) {
                y = top;
                x = 0.0;
            }
        }
    }

    // Read once before the first addPiece, so all pieces shift by the same amount.
    double const right = document.getRightValue();
    for (Entry const& e : rows) {
        move(e.piece, right, 0.0);
        document.addPiece(e.piece);
    }
}

} // namespace DXF
} // namespace ZelSystem
