// Row layout: pieces centred, laid in rows by ascending height, moved right
// by the document's right value and added.
#include "AssertionError.h"
#include "Pieces/RowLayout.h"
#include "TrelDB/PieceEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

namespace {

using PiecePtr = boost::shared_ptr<Piece>;
using PointPtr = boost::shared_ptr<ZelPoint>;

// A piece whose cut contour is the rectangle from (x, y), w wide and h high.
PiecePtr rectanglePiece(Document& document, QString const& name, double x, double y, double w, double h)
{
    PiecePtr piece = document.createPiece(name);
    boost::shared_ptr<ZelContour> contour(new ZelContour);
    PointPtr a(new ZelPoint(x, y, ZelPoint::Corner));
    for (PointPtr const& p : {a, PointPtr(new ZelPoint(x + w, y, ZelPoint::Corner)),
                              PointPtr(new ZelPoint(x + w, y + h, ZelPoint::Corner)),
                              PointPtr(new ZelPoint(x, y + h, ZelPoint::Corner)), a})
        contour->addPoint(p, PointPtr());
    Piece::startEdition(piece)->addContour(contour);
    piece->editLog.clear();
    return piece;
}

// A piece of a fixed size whose height the host cannot tell.
class UnmeasuredPiece : public Piece {
public:
    UnmeasuredPiece(Document& document, double width) : Piece("unmeasured", &document), m_width(width) {}
    Rectangle boundingRectangle(double) const override
    {
        return Rectangle(offsetX, offsetY, m_width, std::numeric_limits<double>::quiet_NaN());
    }

private:
    double m_width;
};

Point2D corner(PiecePtr const& piece) { return piece->boundingRectangle().leftBottom(); }

QStringList names(Document const& document)
{
    QStringList out;
    for (auto const& p : document.pieces())
        out << p->name();
    return out;
}

} // namespace

TEST(RowLayout, FourUnitSquaresMakeTwoRowsOfTwo)
{
    Document document;
    document.setRightValue(5.0);
    std::vector<PiecePtr> pieces;
    for (int k = 0; k < 4; ++k)
        pieces.push_back(rectanglePiece(document, QString::number(k), 10.0 * k, -3.0 * k, 1, 1));
    layoutPieces(document, pieces);

    EXPECT_EQ(names(document), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(corner(pieces[0]), Point2D(5, 0));
    EXPECT_EQ(corner(pieces[1]), Point2D(6, 0));
    EXPECT_EQ(corner(pieces[2]), Point2D(5, 1));
    EXPECT_EQ(corner(pieces[3]), Point2D(6, 1));
    // every move is one layoutPiece call on an editor of its own
    EXPECT_EQ(pieces[1]->editLog, QStringList({"startEdition", "layoutPiece(-10.5,2.5)", "release", "startEdition",
                                               "layoutPiece(1.5,0.5)", "release", "startEdition", "layoutPiece(5,0)",
                                               "release"}));
    EXPECT_EQ(document.rightValueReads(), 1);
    for (auto const& p : pieces)
        EXPECT_EQ(p->editorsOpenAtAddPiece, 0);
}

TEST(RowLayout, RowsGrowByAscendingHeightEqualHeightsInInputOrder)
{
    Document document;
    // heights 3, 1, 2, 1: laid 1 (b), 1 (d), 2 (c), 3 (a)
    PiecePtr a = rectanglePiece(document, "a", 0, 0, 1, 3);
    PiecePtr b = rectanglePiece(document, "b", 0, 0, 2, 1);
    PiecePtr c = rectanglePiece(document, "c", 0, 0, 1, 2);
    PiecePtr d = rectanglePiece(document, "d", 0, 0, 1, 1);
    layoutPieces(document, {a, b, c, d});
    EXPECT_EQ(names(document), QStringList({"b", "d", "c", "a"}));
    // limit 2 * 5/4 = 2.5: b and d fill the first row (x reaches 3), c and a the second
    EXPECT_EQ(corner(b), Point2D(0, 0));
    EXPECT_EQ(corner(d), Point2D(2, 0));
    EXPECT_EQ(corner(c), Point2D(0, 1));
    EXPECT_EQ(corner(a), Point2D(1, 1));
}

TEST(RowLayout, LowerPieceFirstInOneRow)
{
    Document document;
    PiecePtr tall = rectanglePiece(document, "tall", 4, 4, 3, 2);
    PiecePtr low = rectanglePiece(document, "low", -1, 7, 1, 1);
    layoutPieces(document, {tall, low});
    // limit sqrt(2) * 2: both fit the first row
    EXPECT_EQ(corner(low), Point2D(0, 0));
    EXPECT_EQ(corner(tall), Point2D(1, 0));
}

TEST(RowLayout, OnePieceAndNoPiece)
{
    Document document;
    layoutPieces(document, {});
    EXPECT_TRUE(document.pieces().empty());
    EXPECT_EQ(document.rightValueReads(), 1);

    document.setRightValue(-2.5);  // moved whatever the sign
    PiecePtr one = rectanglePiece(document, "one", 3, 4, 2, 6);
    layoutPieces(document, {one});
    ASSERT_EQ(document.pieces().size(), 1u);
    EXPECT_EQ(corner(one), Point2D(-2.5, 0));
    EXPECT_EQ(one->editLog, QStringList({"startEdition", "layoutPiece(-4,-7)", "release", "startEdition",
                                         "layoutPiece(1,3)", "release", "startEdition", "layoutPiece(-2.5,0)",
                                         "release"}));
}

// A height that is no number sorts after every other.
TEST(RowLayout, UnmeasurableHeightSortsLast)
{
    Document document;
    PiecePtr two = rectanglePiece(document, "2", 0, 0, 1, 2);
    PiecePtr odd(new UnmeasuredPiece(document, 1));
    PiecePtr one = rectanglePiece(document, "1", 0, 0, 1, 1);
    PiecePtr three = rectanglePiece(document, "3", 0, 0, 1, 3);
    layoutPieces(document, {two, odd, one, three});
    EXPECT_EQ(names(document), QStringList({"1", "2", "3", "unmeasured"}));
    EXPECT_EQ(corner(one), Point2D(0, 0));
    EXPECT_EQ(corner(two), Point2D(1, 0));
}

TEST(RowLayout, NullPieceIsRefusedBeforeAnythingMoves)
{
    Document document;
    PiecePtr a = rectanglePiece(document, "a", 0, 0, 1, 1);
    EXPECT_THROW(layoutPieces(document, {a, PiecePtr()}), AssertionError);
    EXPECT_TRUE(a->editLog.isEmpty());
    EXPECT_TRUE(document.pieces().empty());
}
