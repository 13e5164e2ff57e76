// The stand-in host's piece-editing interface: what each call does to the
// piece and how the host records it.
#include "TrelDB/Document.h"
#include "TrelDB/DocumentDump.h"
#include "TrelDB/PieceEditor.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/Rectangle.h"
#include "ZelCore/ZelApplication.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace ZelSystem;

namespace {

using PointPtr = boost::shared_ptr<ZelPoint>;
using ContourPtr = boost::shared_ptr<ZelContour>;

// Makes a new object on each call, so two corners at the same place are still different handles.
PointPtr corner(double x, double y) { return PointPtr(new ZelPoint(x, y, ZelPoint::Corner)); }

// Every point gets an empty second handle. The contour is closed only if the caller passes its
// first handle again at the end.
ContourPtr contourOf(std::vector<PointPtr> const& points)
{
    ContourPtr contour(new ZelContour);
    for (PointPtr const& p : points)
        contour->addPoint(p, PointPtr());
    return contour;
}

// Passes the handle a both first and last, so the closed square has five points on four objects.
// That is the points=5 in the expected log entries.
ContourPtr square(double x, double y, double side)
{
    PointPtr a = corner(x, y);
    return contourOf({a, corner(x + side, y), corner(x + side, y + side), corner(x, y + side), a});
}

// A parse error is reported together with the JSON text but does not stop the test; the caller
// then gets an empty object.
QJsonObject parse(QByteArray const& json)
{
    QJsonParseError error;
    QJsonDocument const doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return doc.object();
}

} // namespace

// Creating a piece ties it to its document through document() but does not list it in pieces();
// only addPiece does that, so the flag and the call count are still at their starting values here.
TEST(PieceCreation, BothWaysMakeAPieceOutsideTheDocumentAndSayWhich)
{
    Document document;
    boost::shared_ptr<Piece> a = Piece::create(document, "A", true);
    boost::shared_ptr<Piece> b = Piece::create(document, "B", false);
    boost::shared_ptr<Piece> c = document.createPiece("C");
    EXPECT_TRUE(document.pieces().empty());
    for (auto const& p : {a, b, c}) {
        EXPECT_EQ(p->document(), &document);
        EXPECT_FALSE(p->inDocument);
        EXPECT_EQ(p->addPieceCalls, 0);
    }
    EXPECT_EQ(a->name(), "A");
    // createdBy keeps the way of creation, the bool argument included, so the two calls of
    // Piece::create can be told apart later.
    EXPECT_EQ(a->createdBy, "Piece::create(true)");
    EXPECT_EQ(b->createdBy, "Piece::create(false)");
    EXPECT_EQ(c->createdBy, "Document::createPiece");
}

// Drives one editor through its calls, then checks the effect on the piece's fields and after that
// the texts in the log. The log has one entry per call, framed by startEdition and release.
TEST(PieceEditing, EveryCallChangesThePieceAndIsLogged)
{
    Document document;
    boost::shared_ptr<Piece> piece = Piece::create(document, "P", true);
    // Three separate objects, so the handle comparisons below show where each contour went and in
    // which order the sewing contours were kept.
    ContourPtr outer = square(0, 0, 10), sewing1 = square(1, 1, 8), sewing2 = square(2, 2, 6);
    ContourPtr internal = contourOf({corner(3, 3), corner(4, 4), corner(5, 3)});
    {
        // The block bounds the editor's life. Dropping its handle at the closing brace brings
        // openEditors back to 0 and appends "release", so the checks after the block see the
        // finished log.
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
        EXPECT_EQ(piece->openEditors, 1);
        editor->addContourAndSewing(outer, {sewing1, sewing2}, true, false);
        editor->addInternalSegment(corner(0, 5), corner(10, 5));
        editor->addInternalSegment(internal);
        editor->addPunchHole(ZelPoint(2.5, 3, ZelPoint::Corner));
        editor->addMinitor(ZelPoint(0, 0, ZelPoint::Corner), ZelPoint(0, 10, ZelPoint::Corner));
        // An empty list is logged as addPieceInfo(0) but adds no text, which is why infoTexts
        // holds one entry after two calls.
        editor->addPieceInfo({});
        editor->addPieceInfo({ZelText(1, 2, 0.5, 0, "info", "")});
        editor->addPieceText({ZelText(1, 1, 0.5, 90, "text", "style")});
        editor->rotationGroupe(-0.5);
        // The two moves are chosen so that their sum, 12.5 + 1 = 13.5 and 0 - 2 = -2, differs from
        // either one; if the second replaced the first, offsetX would be 1.
        editor->layoutPiece(ZelPoint(12.5, 0, ZelPoint::Corner));
        editor->layoutPiece(ZelPoint(1, -2, ZelPoint::Corner));
    }
    EXPECT_EQ(piece->openEditors, 0);

    ASSERT_EQ(piece->contours.size(), 1u);
    EXPECT_EQ(piece->contours[0], outer);
    ASSERT_EQ(piece->sewingContours.size(), 2u);
    EXPECT_EQ(piece->sewingContours[0], sewing1);
    EXPECT_EQ(piece->sewingContours[1], sewing2);
    ASSERT_EQ(piece->internalLines.size(), 2u);
    EXPECT_EQ(piece->internalLines[1], internal);  // the contour itself, not a copy
    // Runs parallel to internalLines: entry 0 belongs to the segment given by two points, entry 1
    // to the contour that was handed in.
    EXPECT_EQ(piece->internalLineSources,
              std::vector<Piece::InternalLineSource>({Piece::FromTwoPoints, Piece::FromContour}));
    ASSERT_EQ(piece->punchHoles.size(), 1u);
    EXPECT_EQ(piece->punchHoles[0]->x, 2.5);
    ASSERT_EQ(piece->mirrorLines.size(), 1u);
    EXPECT_EQ(piece->mirrorLines[0].second->y, 10.0);
    EXPECT_EQ(piece->infoTexts.size(), 1);
    EXPECT_EQ(piece->texts.size(), 1);
    EXPECT_EQ(piece->rotation, -0.5);
    EXPECT_EQ(piece->offsetX, 13.5);  // moves add up
    EXPECT_EQ(piece->offsetY, -2.0);

    // points=5 counts the closing handle of the square a second time, and sewing=2 is the length
    // of the list. The two flags are logged as they were passed.
    EXPECT_EQ(piece->editLog, QStringList({"startEdition",
                                           "addContourAndSewing(points=5, curves=0, sewing=2, true, false)",
                                           "addInternalSegment(0,5 10,5)",
                                           "addInternalSegment(contour points=3, curves=0)",
                                           "addPunchHole(2.5,3)",
                                           "addMinitor(0,0 0,10)",
                                           "addPieceInfo(0)",
                                           "addPieceInfo(1)",
                                           "addPieceText(1)",
                                           "rotationGroupe(-0.5)",
                                           "layoutPiece(12.5,0)",
                                           "layoutPiece(1,-2)",
                                           "release"}));
}

// The host enforces no order between releasing the editor and adding the
// piece; it records which came first and every call made afterwards.
TEST(PieceEditing, OrderOfReleaseAndAddPieceIsRecorded)
{
    Document document;
    boost::shared_ptr<Piece> releasedFirst = document.createPiece("first");
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(releasedFirst);
        editor->addContour(square(0, 0, 1));
    }
    // The editor is gone by now, so no editor is open and the log already holds startEdition,
    // addContour and release.
    document.addPiece(releasedFirst);
    EXPECT_EQ(releasedFirst->editorsOpenAtAddPiece, 0);
    EXPECT_EQ(releasedFirst->editLogAtAddPiece, 3);  // after "release"
    EXPECT_TRUE(releasedFirst->callsAfterAddPiece.isEmpty());

    boost::shared_ptr<Piece> addedFirst = Piece::create(document, "second", true);
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(addedFirst);
        editor->addContour(square(0, 0, 1));
        // Added while its editor is still open. At this moment the log holds only startEdition and
        // addContour, the 2 expected below, and the editing calls that follow are also noted in
        // callsAfterAddPiece.
        document.addPiece(addedFirst);
        editor->rotationGroupe(0.25);
        editor->layoutPiece(ZelPoint(3, 0, ZelPoint::Corner));
    }
    // The temporary editor ends with this statement. Its startEdition counts as a call after
    // addPiece, while the releases of this editor and of the one before it do not appear in that
    // list.
    boost::shared_ptr<PieceEditor>(Piece::startEdition(addedFirst))->addPieceText({});
    EXPECT_EQ(addedFirst->editorsOpenAtAddPiece, 1);
    EXPECT_EQ(addedFirst->editLogAtAddPiece, 2);
    EXPECT_EQ(addedFirst->callsAfterAddPiece,
              QStringList({"rotationGroupe(0.25)", "layoutPiece(3,0)", "startEdition", "addPieceText(0)"}));
    EXPECT_EQ(addedFirst->rotation, 0.25);  // the calls still take effect

    ASSERT_EQ(document.pieces().size(), 2u);
    // Reads the same record back through the dump. The pieces stand in the order they were added,
    // and afterEditLogEntries carries the value of editLogAtAddPiece.
    QJsonArray const pieces = parse(DocumentDump::toJson(document)).value("pieces").toArray();
    QJsonObject const first = pieces[0].toObject()["addPiece"].toObject();
    EXPECT_EQ(first["calls"].toInt(), 1);
    EXPECT_EQ(first["afterEditLogEntries"].toInt(), 3);
    EXPECT_EQ(first["editorsOpen"].toInt(), 0);
    QJsonObject const second = pieces[1].toObject()["addPiece"].toObject();
    EXPECT_EQ(second["editorsOpen"].toInt(), 1);
    EXPECT_EQ(pieces[1].toObject()["callsAfterAddPiece"].toArray().size(), 4);

    // a piece the document never took
    Document other;
    // This piece is created but never added and keeps -1, which sets it apart from a piece added
    // with no editor open, where the value is 0. Adding an empty handle leaves the document
    // without pieces.
    boost::shared_ptr<Piece> lone = other.createPiece("lone");
    other.addPiece(boost::shared_ptr<Piece>());
    EXPECT_EQ(lone->editorsOpenAtAddPiece, -1);
    EXPECT_TRUE(other.pieces().empty());
}

// The log keeps its calls compactly; every way of reading it gives the same texts.
TEST(PieceEditing, TheEditLogReadsTheSameEveryWay)
{
    Document document;
    boost::shared_ptr<Piece> piece = document.createPiece("P");
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
        // The values show the six significant digits of the log: 123456789 becomes 1.23457e+08 and
        // 1.0 / 3 becomes 0.333333. A log entry therefore cannot be used to get the exact
        // coordinates back.
        editor->addInternalSegment(corner(0.1, -2e-7), corner(123456789, 1.0 / 3));
        editor->addPunchHole(ZelPoint(0.1, 1e300, ZelPoint::Corner));
        editor->rotationGroupe(std::nan(""));
    }
    QStringList const expected = {"startEdition", "addInternalSegment(0.1,-2e-07 1.23457e+08,0.333333)",
                                  "addPunchHole(0.1,1e+300)", "rotationGroupe(nan)", "release"};
    EditLog const& log = piece->editLog;
    EXPECT_EQ(log, expected);
    EXPECT_NE(log, expected.mid(1));
    EXPECT_EQ(log.toStringList(), expected);
    QStringList iterated;
    for (QString const& entry : log)
        iterated << entry;
    EXPECT_EQ(iterated, expected);
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log.at(2), expected.at(2));
    // The expected side is QStringList::mid itself, so the log has to clip ranges in the same way.
    // With five entries, {3, -1} takes all from index 3 on, {4, 9} stops at the last entry, {-1,
    // 2} loses the part before index 0 and gives entry 0 alone, and {6, 1} starts past the end and
    // gives nothing.
    for (std::pair<int, int> range : {std::make_pair(1, 2), {3, -1}, {4, 9}, {-1, 2}, {6, 1}, {0, 0}})
        EXPECT_EQ(log.mid(range.first, range.second), expected.mid(range.first, range.second))
            << range.first << ", " << range.second;
}

TEST(PieceEditing, ACallHookCanMakeAnEditorCallThrow)
{
    Document document;
    boost::shared_ptr<Piece> piece = document.createPiece("P");
    QStringList seen;
    // The hook is set on the class and not on one editor, so it stays in force until it is
    // replaced. An exception thrown here passes through the editor method to its caller, and the
    // call it refused leaves no entry in the edit log.
    PieceEditor::setCallHook([&seen](Piece const& p, QString const& call) {
        seen << p.name() + ": " + call;
        if (call.startsWith("addPunchHole"))
            throw std::runtime_error("host refused");
    });
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
        editor->rotationGroupe(0.5);
        EXPECT_THROW(editor->addPunchHole(ZelPoint(1, 2, ZelPoint::Corner)), std::runtime_error);
    }
    // The lambda refers to seen, a local of this test, so the hook has to be removed before the
    // test returns. An ASSERT placed above this line could return early and leave it set.
    PieceEditor::setCallHook(PieceEditor::CallHook());
    // The editor was opened and released while the hook was set, yet neither step is in the list:
    // the hook hears the editing calls but not startEdition or release.
    EXPECT_EQ(seen, QStringList({"P: rotationGroupe(0.5)", "P: addPunchHole(1,2)"}));
    // the refused call is not logged; release still is
    EXPECT_EQ(piece->editLog, QStringList({"startEdition", "rotationGroupe(0.5)", "release"}));
    EXPECT_EQ(piece->openEditors, 0);
}

TEST(ZelContourPoints, MemberAndAccessorListThePointsInOrder)
{
    PointPtr a = corner(0, 0), b = corner(1, 0), q = corner(9, 9);
    ZelContour contour;
    contour.addPoint(a, PointPtr());
    contour.addPoint(b, q);
    contour.addCurve(boost::shared_ptr<ZelCurve>(new ZelCurve(a, b)));
    // Only first handles count as points. q came in as a second handle and is not listed, so there
    // are two points but three elements, the third being the curve.
    ASSERT_EQ(contour.points.size(), 2u);
    EXPECT_EQ(contour.points.front(), a);
    EXPECT_EQ(contour.points.back(), b);
    // points can be read as a member or called like a method. Both forms must lead to the same
    // object, so that code written either way sees one list.
    EXPECT_EQ(&contour.points(), &contour.points);
    ASSERT_EQ(contour.elements().size(), 3u);
    EXPECT_FALSE(contour.elements()[0].second);
    EXPECT_EQ(contour.elements()[1].second, q);  // a non-empty second handle is kept
    EXPECT_TRUE(contour.elements()[2].curve);

    Document document;
    boost::shared_ptr<Piece> piece = document.createPiece("P");
    // Hands over a copy of the contour, so the dump below also shows that copying keeps the second
    // handles. The temporary editor is released at the end of the statement, before addPiece.
    Piece::startEdition(piece)->addContour(boost::shared_ptr<ZelContour>(new ZelContour(contour)));
    document.addPiece(piece);
    QJsonArray const elements = parse(DocumentDump::toJson(document))["pieces"].toArray()[0]
                                    .toObject()["contours"].toArray()[0].toObject()["elements"].toArray();
    // For an empty second handle the key is left out altogether instead of being written as null.
    EXPECT_FALSE(elements[0].toObject().contains("second"));
    EXPECT_EQ(elements[1].toObject()["second"].toObject()["x"].toDouble(), 9.0);
}


// The elements keep the order of addPoint and addCurve however they mix,
// and each second handle stays with its own point.
TEST(ZelContourPoints, ElementsKeepTheOrderOfPointsAndCurves)
{
    PointPtr a = corner(0, 0), b = corner(1, 0), c = corner(2, 0), q = corner(9, 9);
    boost::shared_ptr<ZelCurve> first(new ZelCurve(a, b)), second(new ZelCurve(b, c));
    ZelContour contour;
    // Begins with a curve and puts the other one between points, so the order could not be rebuilt
    // from one list of points and one of curves.
    contour.addCurve(first);
    contour.addPoint(a, PointPtr());
    // An empty handle is still an element and still counts as a point, hence six elements and four
    // points below.
    contour.addPoint(PointPtr(), PointPtr());
    contour.addCurve(second);
    contour.addPoint(c, q);
    contour.addPoint(b, PointPtr());

    std::vector<std::string> seen;
    for (ZelContour::Element const& e : contour.elements()) {
        // An element with a curve is named after the curve, any other after its point. A "+?"
        // would mark a second handle other than q, and a q that moved to another point would show
        // up next to the wrong letter.
        std::string kind = e.curve ? (e.curve == first ? "first" : "second") : e.point == a ? "a"
                                                                        : e.point == b ? "b"
                                                                        : e.point == c ? "c"
                                                                                       : "empty";
        if (e.second)
            kind += e.second == q ? "+q" : "+?";
        seen.push_back(kind);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "a", "empty", "second", "c+q", "b"}));
    EXPECT_EQ(contour.elements().size(), 6u);
    EXPECT_EQ(contour.points.size(), 4u);
    EXPECT_EQ(contour.curves(), (std::vector<boost::shared_ptr<ZelCurve>>{first, second}));

    // A contour that never receives a curve must list its elements in the same way, each with an
    // empty curve handle and its own second handle.
    ZelContour pointsOnly;
    EXPECT_TRUE(pointsOnly.elements().empty());
    pointsOnly.addPoint(a, q);
    pointsOnly.addPoint(b, PointPtr());
    ASSERT_EQ(pointsOnly.elements().size(), 2u);
    EXPECT_EQ(pointsOnly.elements()[0].second, q);
    EXPECT_FALSE(pointsOnly.elements()[1].second);
    EXPECT_FALSE(pointsOnly.elements()[1].curve);
}
// The category given at construction is kept apart from the current one, and setCategory is
// counted even when it changes nothing, as with the second CurvePoint.
TEST(ZelPointCategory, ConstructorAndLaterCallsAreKept)
{
    ZelPoint p(1, 2, ZelPoint::Corner);
    EXPECT_EQ(p.constructedCategory(), ZelPoint::Corner);
    EXPECT_EQ(p.categoryCalls(), 0);
    p.setCategory(ZelPoint::CurvePoint);
    p.setCategory(ZelPoint::CurvePoint);
    EXPECT_EQ(p.category(), ZelPoint::CurvePoint);
    EXPECT_EQ(p.constructedCategory(), ZelPoint::Corner);
    EXPECT_EQ(p.categoryCalls(), 2);
    // The copy takes over the count of its source instead of starting again at 0.
    ZelPoint copy(p);
    EXPECT_EQ(copy.categoryCalls(), 2);
    // The count stops at 255 and does not wrap: 2 + 300 calls make 302, which in a wrapping byte
    // would read 46.
    for (int i = 0; i < 300; ++i)
        p.setCategory(ZelPoint::Corner);
    EXPECT_EQ(p.categoryCalls(), 255);
}

// A curve made from two ends alone is complete: its control exists, with
// category 3, and it has no samples until the fitting asks for them.
TEST(ZelCurveHandles, ACurveWithoutSamplesIsValid)
{
    // Compared with the count at the end, when the curve, its control point and its samples must
    // all be gone. Taking the difference instead of expecting 0 allows for points that are alive
    // elsewhere.
    long const before = ZelPoint::liveCount();
    {
        PointPtr a = corner(0, 0), b = corner(4, 2);
        ZelCurve curve(a, b);
        EXPECT_EQ(curve.p1(), a);
        EXPECT_EQ(curve.p2(), b);
        ASSERT_TRUE(curve.control());
        EXPECT_EQ(curve.control()->category(), ZelPoint::ControlPoint);
        EXPECT_TRUE(curve.bezier().empty());
        // Fills in ten samples. The first and last are the very handles a and b, not copies, which
        // leaves eight between them.
        curve.Allouer_Points_Internes();
        ASSERT_EQ(curve.bezier().size(), 10u);
        EXPECT_EQ(curve.bezier().front(), a);
        EXPECT_EQ(curve.bezier().back(), b);
    }
    EXPECT_EQ(ZelPoint::liveCount(), before);
}

TEST(RectangleValues, CentreLeftBottomAndSize)
{
    // The arguments are left, bottom, width and height, so the centre lies at 1 + 4 / 2 = 3 and 2
    // + 6 / 2 = 5.
    Rectangle const r(1, 2, 4, 6);
    EXPECT_EQ(r.leftBottom(), Point2D(1, 2));
    EXPECT_EQ(r.center(), Point2D(3, 5));
    EXPECT_EQ(r.width(), 4.0);
    EXPECT_EQ(r.height(), 6.0);
    EXPECT_FALSE(r.isEmpty());
    // Being empty is not the same as having no area: a default rectangle is empty, while one given
    // a size of 0 by 0 is not.
    EXPECT_TRUE(Rectangle().isEmpty());
    EXPECT_FALSE(Rectangle(0, 0, 0, 0).isEmpty());
}

TEST(PieceBounds, BoxOfTheGeometryMovedByTheLayout)
{
    Document document;
    boost::shared_ptr<Piece> piece = document.createPiece("P");
    PointPtr a = corner(0, 0), b = corner(4, 0);
    ContourPtr contour = contourOf({a, b, corner(4, -3), a});
    // bulges to y = 2 at its middle: (0 + 2*4 + 0) / 4
    boost::shared_ptr<ZelCurve> curve(new ZelCurve(a, b));
    curve->control()->x = 2;
    curve->control()->y = 4;
    contour->addCurve(curve);
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
        editor->addContour(contour);
        editor->addPunchHole(ZelPoint(5, 1, ZelPoint::Corner));
    }
    // The contour's points span x from 0 to 4 and y from -3 to 0. The curve raises the top to 2
    // and the punch hole moves the right side to 5, which makes 5 by 5. The control point at y = 4
    // is not part of the box.
    Rectangle r = piece->boundingRectangle();
    EXPECT_EQ(r.leftBottom(), Point2D(0, -3));
    EXPECT_EQ(r.width(), 5.0);
    EXPECT_EQ(r.height(), 5.0);

    // The move adds (10, 20), and the 0.5 passed below is a margin on every side: left is 0 + 10 -
    // 0.5 = 9.5, bottom is -3 + 20 - 0.5 = 16.5, and the width grows by twice the margin to 6.
    Piece::startEdition(piece)->layoutPiece(ZelPoint(10, 20, ZelPoint::Corner));
    r = piece->boundingRectangle(0.5);
    EXPECT_EQ(r.leftBottom(), Point2D(9.5, 16.5));
    EXPECT_EQ(r.width(), 6.0);
    EXPECT_EQ(r.center(), Point2D(12.5, 19.5));

    // nothing drawn: the empty box at the offset
    boost::shared_ptr<Piece> empty = document.createPiece("E");
    empty->offsetX = 3;
    r = empty->boundingRectangle();
    EXPECT_EQ(r.leftBottom(), Point2D(3, 0));
    EXPECT_EQ(r.width(), 0.0);
    EXPECT_EQ(r.height(), 0.0);

    // a coordinate that is no number leaves no value defined
    boost::shared_ptr<Piece> broken = document.createPiece("N");
    // Only one y is NaN, yet the width must be NaN too. Comparisons with NaN are false, so a plain
    // search for minimum and maximum could pass over the bad coordinate and return a box that
    // looks valid.
    Piece::startEdition(broken)->addContour(contourOf({corner(0, 0), corner(1, std::nan("")), corner(2, 2)}));
    EXPECT_TRUE(std::isnan(broken->boundingRectangle().height()));
    EXPECT_TRUE(std::isnan(broken->boundingRectangle().width()));
}

// Only getRightValue counts as a read. Neither setting the value nor asking for the count adds to
// it, so the two reads below give 2.
TEST(DocumentRightValue, DefaultsToZeroIsSettableAndReadsAreCounted)
{
    Document document;
    EXPECT_EQ(document.rightValueReads(), 0);
    EXPECT_EQ(document.getRightValue(), 0.0);
    document.setRightValue(-7.25);
    EXPECT_EQ(document.getRightValue(), -7.25);
    EXPECT_EQ(document.rightValueReads(), 2);
}

TEST(HostProgress, ReportsOutsideZeroToHundredAreListed)
{
    // The host's record is reached through ZelApplication::instance() and outlives a single test.
    // It is reset here so that the indices start at 0, and again at the end so that these reports
    // do not reach later tests.
    TrelTest::resetHost();
    ProgressReporter* reporter = ZelApplication::instance()->mainWindow()->progressReporter();
    // Both 0 and 100 are in range; 101, -1 and 255 are not. They are the reports with index 2, 3
    // and 5, and the dump gives that index from the full progress list.
    for (int percent : {10, 100, 101, -1, 0, 255})
        reporter->reportProgress(0x80000, percent);
    Document document;
    QJsonObject const host = parse(DocumentDump::toJson(document))["host"].toObject();
    EXPECT_EQ(host["progress"].toArray().size(), 6);
    QJsonArray const outside = host["progressOutOfRange"].toArray();
    ASSERT_EQ(outside.size(), 3);
    EXPECT_EQ(outside[0].toObject()["index"].toInt(), 2);
    EXPECT_EQ(outside[0].toObject()["percent"].toInt(), 101);
    EXPECT_EQ(outside[1].toObject()["percent"].toInt(), -1);
    EXPECT_EQ(outside[2].toObject()["index"].toInt(), 5);
    TrelTest::resetHost();
}

// Everything a piece can receive shows in the dump.
TEST(HostDump, JsonShowsEveryElementOfAPiece)
{
    Document document;
    boost::shared_ptr<Piece> piece = Piece::create(document, "Front", true);
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
        editor->addContourAndSewing(square(0, 0, 10), {square(1, 1, 8)}, false, false);
        editor->addInternalSegment(corner(0, 5), corner(10, 5));
        editor->addInternalSegment(contourOf({corner(2, 2), corner(3, 3)}));
        editor->addPunchHole(ZelPoint(5, 5, ZelPoint::Corner));
        // What addMinitor receives ends up in mirrorLines, and the dump writes the two points as
        // start and end.
        editor->addMinitor(ZelPoint(0, 0, ZelPoint::Corner), ZelPoint(0, 10, ZelPoint::Corner));
        editor->addPieceInfo({ZelText(1, 9, 0.4, 0, "info", "")});
        editor->addPieceText({ZelText(1, 1, 0.4, 0, "size", "")});
        editor->rotationGroupe(1.25);
        editor->layoutPiece(ZelPoint(30, 0, ZelPoint::Corner));
    }
    document.addPiece(piece);
    QJsonObject const p = parse(DocumentDump::toJson(document))["pieces"].toArray()[0].toObject();
    EXPECT_EQ(p["createdBy"].toString(), "Piece::create(true)");
    EXPECT_EQ(p["contours"].toArray().size(), 1);
    // Four corners and the closing handle make five elements.
    EXPECT_EQ(p["sewingContours"].toArray()[0].toObject()["elements"].toArray().size(), 5);
    QJsonArray const internal = p["internalLines"].toArray();
    ASSERT_EQ(internal.size(), 2);
    EXPECT_EQ(internal[0].toObject()["from"].toString(), "points");
    EXPECT_EQ(internal[1].toObject()["from"].toString(), "contour");
    EXPECT_EQ(p["punchHoles"].toArray()[0].toObject()["x"].toDouble(), 5.0);
    EXPECT_EQ(p["mirrorLines"].toArray()[0].toObject()["end"].toObject()["y"].toDouble(), 10.0);
    EXPECT_EQ(p["infoTexts"].toArray()[0].toObject()["text"].toString(), "info");
    EXPECT_EQ(p["texts"].toArray()[0].toObject()["text"].toString(), "size");
    EXPECT_EQ(p["rotation"].toDouble(), 1.25);
    EXPECT_EQ(p["offset"].toObject()["x"].toDouble(), 30.0);
    // QJsonArray::contains compares whole values, so the text has to equal a complete log entry
    // and not just a part of one.
    EXPECT_TRUE(p["editLog"].toArray().contains("addContourAndSewing(points=5, curves=0, sewing=1, false, false)"));
}

// The grain arrow runs through the middle of the piece at the grain angle,
// its head at the end the angle points to.
TEST(HostDump, SvgDrawsTheGrainAsAnArrow)
{
    // Angles turn counterclockwise in the piece, whose y grows upwards. An angle of pi / 2 points
    // up there and so becomes (0, -1) in the drawing.
    struct Case {
        double rotation;
        double dx, dy;  // expected direction in drawing units (y down)
    } const cases[] = {{0.0, 1, 0}, {M_PI / 2, 0, -1}, {M_PI, -1, 0}, {-M_PI / 2, 0, 1}};
    for (Case const& c : cases) {
        Document document;
        boost::shared_ptr<Piece> piece = document.createPiece("P");
        {
            boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
            editor->addContour(square(0, 0, 10));
            editor->rotationGroupe(c.rotation);
        }
        document.addPiece(piece);
        QString const svg = QString::fromUtf8(DocumentDump::toSvg(document));
        // Captures the shaft alone, from its tail to its head; whatever follows the second M is
        // not read.
        QRegularExpressionMatch m = QRegularExpression("<path class=\"grain\" d=\"M (\\S+) (\\S+) L (\\S+) (\\S+) M")
                                        .match(svg);
        ASSERT_TRUE(m.hasMatch()) << svg.toStdString();
        double const x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        double const x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        double const len = std::hypot(x1 - x0, y1 - y0);
        // The direction is divided by len, so the arrow needs a real length. The drawing is larger
        // than the piece: a square of side 10 has to give an arrow longer than 50.
        ASSERT_GT(len, 50.0);
        EXPECT_NEAR((x1 - x0) / len, c.dx, 1e-3) << c.rotation;
        EXPECT_NEAR((y1 - y0) / len, c.dy, 1e-3) << c.rotation;
        // the middle of the arrow is the middle of the square's drawing
        QRegularExpressionMatch box = QRegularExpression("<path d=\"M (\\S+) (\\S+) L (\\S+) (\\S+) L (\\S+) (\\S+)")
                                          .match(svg);
        ASSERT_TRUE(box.hasMatch());
        double const left = box.captured(1).toDouble(), bottom = box.captured(2).toDouble();
        double const right = box.captured(3).toDouble(), top = box.captured(6).toDouble();
        EXPECT_NEAR((x0 + x1) / 2, (left + right) / 2, 0.02);
        EXPECT_NEAR((y0 + y1) / 2, (bottom + top) / 2, 0.02);
    }
}
