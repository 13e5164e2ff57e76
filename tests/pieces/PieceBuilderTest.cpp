// The piece builder on small tables of piece records: what each record
// gives the host, the progress it reports, the sewing contour it picks,
// and what happens to records the builder cannot or the host will not take.
#include "AssertionError.h"
#include "Grading/RuleTable.h"
#include "Pieces/PieceBuilder.h"
#include "ContourTestUtil.h"
#include "PieceTestUtil.h"
#include "TrelDB/DocumentDump.h"
#include "TrelDB/PieceEditor.h"
#include "ZelCore/HostRecord.h"
#include "support/LiveHostObjects.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using namespace PieceTest;
using TrelTest::LiveHostObjects;

namespace {

// Qt owns the codec it returns, so no caller deletes it. ISO-8859-1 maps each byte to one
// character, which the name test relies on when it expects byte 0xE8 to come out as è.
QTextCodec* latin1() { return QTextCodec::codecForName("ISO-8859-1"); }

// A record of a 100 x 100 square outline.
DxfPieces record(std::string const& name)
{
    DxfPieces r;
    r.name = name;
    // The fifth vertex repeats the first and so closes the square. The cut contour drops that
    // copy, which is why the tests expect four contour points for this record.
    r.outline = set({poly(0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}})});
    return r;
}

std::vector<int> progress()
{
    std::vector<int> out;
    // The reports come from the one host record that all builds share and they pile up in call
    // order. A test that builds in a loop has to reset the host before it reads them again.
    for (HostRecord::Progress const& p : HostRecord::instance().progress) {
        EXPECT_EQ(p.code, 0x80000);
        out.push_back(p.percent);
    }
    return out;
}

void build(Document& document, std::vector<DxfPieces> const& records, double tolerance = 1.0)
{
    RuleTable rules;
    addPieces(document, rules, records, latin1(), tolerance);
}

// Whether the edit log holds a call that begins so.
bool called(Piece const& piece, QString const& call)
{
    // Matching is by prefix, so a bare name finds a call whatever its arguments, while a full text
    // such as "layoutPiece(12,0)" also pins them. A short prefix can hit more than one call:
    // "addContour" begins "addContourAndSewing" as well.
    for (QString const& entry : piece.editLog)
        if (entry.startsWith(call))
            return true;
    return false;
}

// Three sewing lines well inside the outline: open, closed, open.
PolylineMap threeSewingLines(bool firstClosed, bool secondClosed)
{
    // Without the flags all three lines are open. Repeating a line's first vertex at its end is
    // what makes it closed, so the flags decide which lines qualify as the sewing contour. The
    // keys 10, 11 and 12 fix the order in which the lines are expected back.
    Polyline a = poly(10, {{20, 20}, {30, 20}, {30, 25}}, 14);
    if (firstClosed)
        a.vertices.emplace_back(20, 20);
    Polyline b = poly(11, {{40, 40}, {50, 40}, {50, 50}}, 14);
    if (secondClosed)
        b.vertices.emplace_back(40, 40);
    Polyline c = poly(12, {{60, 60}, {70, 60}}, 14);
    return set({a, b, c});
}

XY const kFirst{{20, 20}, {30, 20}, {30, 25}};
// A sewing or internal contour keeps its closing copy, so the closed line has four points here,
// unlike the cut contour, which loses its own.
XY const kSecondClosed{{40, 40}, {50, 40}, {50, 50}, {40, 40}};
XY const kSecondOpen{{40, 40}, {50, 40}, {50, 50}};
XY const kThird{{60, 60}, {70, 60}};
XY const kInternal{{10, 80}, {20, 80}};

} // namespace

// With no records the right value is still read once and the opening 10 still reported, so both
// come before the loop over the records and do not depend on it.
TEST(AddPieces, NoRecordReadsTheRightValueAndReportsTen)
{
    Document document;
    build(document, {});
    EXPECT_EQ(document.rightValueReads(), 1);
    EXPECT_EQ(progress(), (std::vector<int>{10}));
    EXPECT_TRUE(document.pieces().empty());
}

TEST(AddPieces, OneRecordEditorCallsInOrder)
{
    // The count of live host objects is taken before the inner scope and compared after it, when
    // the document and the record are gone. Anything the build leaked would still be alive at that
    // comparison.
    LiveHostObjects const live;
    {
        Document document;
        // The right value turns up again as the first argument of layoutPiece, the last edit
        // before the release.
        document.setRightValue(7.5);
        DxfPieces r = record("Back");
        r.internalLines = set({poly(3, kInternal, 8)});
        Point hole(25, 30);
        r.punchHoles = {hole, Point(40, 41)};
        r.mirrorLine.index = 0;
        r.mirrorLine.start = Point(50, 0);
        r.mirrorLine.end = Point(50, 100);
        r.infoTexts << ZelText(1, 2, 3, 0, "info", "");
        r.pieceTexts << ZelText(4, 5, 6, 90, "Back", "STANDARD");
        r.rotation = -0.5;
        build(document, {r});

        // One report of 10 opens the call and six follow for a record without sewing lines. The
        // test over many counts builds its indices on these six.
        EXPECT_EQ(progress(), (std::vector<int>{10, 19, 20, 28, 40, 55, 100}));
        ASSERT_EQ(document.pieces().size(), 1u);
        Piece const& piece = *document.pieces()[0];
        EXPECT_EQ(piece.name(), "Back");
        EXPECT_EQ(piece.createdBy, "Piece::create(true)");
        EXPECT_EQ(piece.editLog,
                  QStringList({"startEdition", "addContour(points=4, curves=0)",
                               "addInternalSegment(contour points=2, curves=0)", "addPunchHole(25,30)",
                               "addPunchHole(40,41)", "addMinitor(50,0 50,100)", "addPieceInfo(1)",
                               "addPieceText(1)", "rotationGroupe(-0.5)", "layoutPiece(7.5,0)", "release"}));
        // the editor is released once the piece is in the document
        EXPECT_EQ(piece.addPieceCalls, 1);
        // The piece must go into the document while its editor is still open. Ten of the eleven
        // log entries exist at that moment; the eleventh is the release, which follows and is not
        // counted among the calls after adding.
        EXPECT_EQ(piece.editorsOpenAtAddPiece, 1);
        EXPECT_EQ(piece.editLogAtAddPiece, 10);
        EXPECT_TRUE(piece.callsAfterAddPiece.isEmpty());
        EXPECT_EQ(xy(piece.contours), (std::vector<XY>{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}));
        EXPECT_EQ(xy(piece.internalLines), (std::vector<XY>{kInternal}));
        EXPECT_EQ(piece.internalLineSources, (std::vector<Piece::InternalLineSource>{Piece::FromContour}));
        EXPECT_EQ(document.rightValueReads(), 1);
    }
    EXPECT_TRUE(live.unchanged());
}

TEST(AddPieces, ProgressWithSewingLines)
{
    Document document;
    DxfPieces r = record("Front");
    r.sewingLines = set({poly(1, {{1, 1}, {99, 1}, {99, 99}, {1, 99}, {1, 1}}, 14)});
    build(document, {r});
    // Sewing lines replace the single step 28 with 21, 25 and 32; the other steps stay. Such a
    // record therefore makes eight reports instead of six.
    EXPECT_EQ(progress(), (std::vector<int>{10, 19, 20, 21, 25, 32, 40, 55, 100}));
    ASSERT_EQ(document.pieces().size(), 1u);
    // The entry after startEdition is the contour call. With a sewing contour, cut and sewing go
    // to the host together in one call instead of through addContour.
    EXPECT_EQ(document.pieces()[0]->editLog.mid(1, 1),
              QStringList({"addContourAndSewing(points=4, curves=0, sewing=1, false, false)"}));
}

// Record i ends at 10 + 90 (i + 1) / N, so every count ends at 100, and
// counts above 90 still move.
TEST(AddPieces, ProgressOfEveryCountEndsAtHundred)
{
    // Above 90 records each one is worth less than a percent. With 150 the first ends at 10.6 and
    // the second at 11.2, reported as 10 and 11. Neighbouring reports may be equal, so the order
    // check below allows repeats.
    for (int n : {2, 7, 90, 91, 150, 255}) {
        // Without the reset, the reports of the previous count would stand in front and shift
        // every index used below.
        TrelTest::resetHost();
        Document document;
        std::vector<DxfPieces> records;
        for (int i = 0; i < n; ++i)
            records.push_back(record("P" + std::to_string(i)));
        build(document, records);
        std::vector<int> const p = progress();
        ASSERT_EQ(p.size(), std::size_t(1 + 6 * n)) << n;
        EXPECT_EQ(p.front(), 10);
        EXPECT_EQ(p.back(), 100) << n;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(p[std::size_t(6 * (i + 1))], int(10 + 90.0 * (i + 1) / n)) << n << " records, record " << i;
        EXPECT_TRUE(std::is_sorted(p.begin(), p.end())) << n;
        EXPECT_EQ(document.pieces().size(), std::size_t(n));
    }
}

// The first closed sewing line becomes the sewing contour and the remaining ones are handed over
// as internal lines. If none is closed, all of them stay sewing contours and nothing moves.
TEST(AddPieces, SewingContourChoice)
{
    struct Case {
        char const* name;
        PolylineMap sewing;
        std::vector<XY> sewingContours;
        std::vector<XY> internalLines;  // after the internal line itself
    } const cases[] = {
        {"only the second closed", threeSewingLines(false, true), {kSecondClosed}, {kFirst, kThird}},
        {"none closed: all are sewing lines", threeSewingLines(false, false), {kFirst, kSecondOpen, kThird}, {}},
        {"several closed: the first stays", threeSewingLines(true, true),
         {{{20, 20}, {30, 20}, {30, 25}, {20, 20}}}, {kSecondClosed, kThird}},
        {"a single open one", set({poly(10, kFirst, 14)}), {kFirst}, {}},
    };
    for (Case const& c : cases) {
        TrelTest::resetHost();
        Document document;
        DxfPieces r = record("S");
        r.sewingLines = c.sewing;
        r.internalLines = set({poly(3, kInternal, 8)});
        build(document, {r});
        ASSERT_EQ(document.pieces().size(), 1u) << c.name;
        Piece const& piece = *document.pieces()[0];
        EXPECT_EQ(xy(piece.sewingContours), c.sewingContours) << c.name;
        // The record's own internal line comes first and the sewing lines that were not picked
        // follow in their own order, so the expected list is built the same way.
        std::vector<XY> internal{kInternal};
        internal.insert(internal.end(), c.internalLines.begin(), c.internalLines.end());
        EXPECT_EQ(xy(piece.internalLines), internal) << c.name;
        EXPECT_EQ(xy(piece.contours), (std::vector<XY>{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}})) << c.name;
    }
}

// A sewing contour without points is open, and nothing reads its ends.
TEST(AddPieces, SewingContourWithoutPointsCountsAsOpen)
{
    Document document;
    DxfPieces r = record("E");
    r.sewingLines = threeSewingLines(false, true);
    // Key 5 puts the empty line ahead of 10 to 12, so it is the first one examined when the closed
    // contour is sought. It is not dropped afterwards: it heads the moved lines as a contour with
    // no points.
    r.sewingLines[5] = poly(5, {}, 14);
    build(document, {r});
    ASSERT_EQ(document.pieces().size(), 1u);
    Piece const& piece = *document.pieces()[0];
    EXPECT_EQ(xy(piece.sewingContours), (std::vector<XY>{kSecondClosed}));
    EXPECT_EQ(xy(piece.internalLines), (std::vector<XY>{{}, kFirst, kThird}));
}

// Each optional call has its own condition, and the two records take opposite sides of those for
// mirror and rotation. A rotation of 1e-13 counts as none, while -0.5 is passed on, so the test is
// on size and not on sign.
TEST(AddPieces, OptionalCalls)
{
    Document document;
    document.setRightValue(0.0);
    std::vector<DxfPieces> records;
    DxfPieces a = record("mirror 0, rotation 1e-13");
    a.mirrorLine.index = 0;
    a.rotation = 1e-13;
    records.push_back(a);
    DxfPieces b = record("mirror -1, rotation -0.5");
    // The index alone decides whether there is a mirror line. Index 0 counts as one even with both
    // ends at the origin, and -1 means none although a start point is set.
    b.mirrorLine.index = -1;
    b.mirrorLine.start = Point(1, 1);
    b.rotation = -0.5;
    records.push_back(b);
    build(document, records);
    ASSERT_EQ(document.pieces().size(), 2u);
    Piece const& first = *document.pieces()[0];
    Piece const& second = *document.pieces()[1];
    EXPECT_TRUE(called(first, "addMinitor(0,0 0,0)"));
    EXPECT_FALSE(called(second, "addMinitor"));
    EXPECT_FALSE(called(first, "rotationGroupe"));
    EXPECT_TRUE(called(second, "rotationGroupe(-0.5)"));
    for (Piece const* p : {&first, &second}) {
        EXPECT_TRUE(called(*p, "addPieceInfo(0)")) << "always, also empty";
        EXPECT_FALSE(called(*p, "addPieceText"));
        EXPECT_FALSE(called(*p, "addPunchHole"));
        EXPECT_FALSE(called(*p, "layoutPiece"));
    }
    // a right value below zero moves nothing either; above it moves every piece
    for (double right : {-5.0, 12.0}) {
        Document other;
        other.setRightValue(right);
        build(other, {record("A"), record("B")});
        for (auto const& p : other.pieces())
            EXPECT_EQ(called(*p, "layoutPiece(12,0)"), right > 0) << right;
    }
}

TEST(AddPieces, NameDecodedUpToTheFirstZeroByte)
{
    Document document;
    // The explicit length carries the zero byte into the string; built from the bare literal, it
    // would end there. The literal is split after \xe8 because the letters c and e are hex digits
    // and would otherwise be read as part of the escape.
    build(document, {record(std::string("Pi\xe8" "ce\0junk", 9))});
    ASSERT_EQ(document.pieces().size(), 1u);
    EXPECT_EQ(document.pieces()[0]->name(), QString::fromUtf8("Pièce"));
    RuleTable rules;
    // A null codec is refused as soon as there is a record whose name needs decoding. With an
    // empty list the same null passes, as the next line shows.
    EXPECT_THROW(addPieces(document, rules, {record("A")}, nullptr, 1.0), AssertionError);
    EXPECT_NO_THROW(addPieces(document, rules, {}, nullptr, 1.0));
}

// A cut line that does not chain into one outline leaves its record out,
// with a warning that names it; the others are built.
TEST(AddPieces, RecordWhoseCutLineDoesNotChainIsLeftOut)
{
    Document document;
    DxfPieces stray = record("Stray");
    // The first entry ends at (100, 100), away from its start, and the second shares no end with
    // it, so no closed chain can be formed.
    stray.outline = set({poly(0, {{0, 0}, {100, 0}, {100, 100}}), poly(7, {{200, 200}, {210, 200}})});
    // The bad record stands in the middle, so the piece after it proves that the loop goes on.
    std::vector<DxfPieces> const records{record("One"), stray, record("Three")};
    ASSERT_NO_THROW(build(document, records));
    ASSERT_EQ(document.pieces().size(), 2u);
    EXPECT_EQ(document.pieces()[0]->name(), "One");
    EXPECT_EQ(document.pieces()[1]->name(), "Three");
    auto const& messages = HostRecord::instance().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].level, 1);
    EXPECT_TRUE(messages[0].text.contains("Stray")) << messages[0].text.toStdString();
    std::vector<int> const p = progress();
    EXPECT_EQ(p.back(), 100);
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
}

// A cut line that closes with entries to spare is built from its closed
// chain; one warning names the piece and how many entries were left out.
TEST(AddPieces, CutLineThatClosesWithEntriesToSpare)
{
    for (std::size_t spare : {1u, 2u}) {
        // The messages are counted per run, so the first run's warning must be gone before the
        // second.
        HostRecord::instance().clear();
        Document document;
        DxfPieces r = record("Spur");
        // This entry touches the outline at the corner (0, 0), so it could be taken for part of
        // the chain; the one added for the second run lies far from everything. Neither may add a
        // point to the contour.
        r.outline[1] = poly(1, {{0, 0}, {-5, 3}});
        if (spare == 2)
            r.outline[2] = poly(2, {{200, 200}, {210, 200}});
        build(document, {r});
        ASSERT_EQ(document.pieces().size(), 1u);
        auto const& points = document.pieces()[0]->contours[0]->points;
        XY at;
        for (auto const& p : points)
            at.emplace_back(p->x, p->y);
        EXPECT_EQ(at, (XY{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        auto const& messages = HostRecord::instance().messages;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].level, 1);
        // The whole text is compared because the count changes its wording: "entry" and "it" for
        // one, "entries" and "them" for two.
        EXPECT_EQ(messages[0].text.toStdString(),
                  spare == 1 ? "Piece \"Spur\": 1 cut-line entry left out: the cut line closes without it."
                             : "Piece \"Spur\": 2 cut-line entries left out: the cut line closes without them.");
    }
}

// An exception from the host ends the call: the pieces before stay, the
// piece being built is not added, the later ones are not built.
TEST(AddPieces, HostExceptionAtOneRecord)
{
    LiveHostObjects const live;
    {
        Document document;
        PieceEditor::setCallHook([](Piece const& piece, QString const& call) {
            // The prefix covers addContour and addContourAndSewing, so the hook would also fire if
            // the record had sewing lines. By then the edition of P2 has started, which makes this
            // an exception in the middle of a piece.
            if (piece.name() == "P2" && call.startsWith("addContour"))
                throw std::runtime_error("the host refuses");
        });
        std::vector<DxfPieces> records;
        for (int i = 0; i < 4; ++i)
            records.push_back(record("P" + std::to_string(i)));
        EXPECT_THROW(build(document, records), std::runtime_error);
        // The hook is set on the class and would outlast this test. The expectation above does not
        // end the test when it fails, so this line is still reached.
        PieceEditor::setCallHook(nullptr);
        ASSERT_EQ(document.pieces().size(), 2u);
        EXPECT_EQ(document.pieces()[0]->name(), "P0");
        EXPECT_EQ(document.pieces()[1]->name(), "P1");
    }
    EXPECT_TRUE(live.unchanged());
}

TEST(AddPieces, CallersRecordsStayAsTheyWere)
{
    Document document;
    DxfPieces r = record("R");
    // an end short of the outline is carried onto it, and the outline gains it
    r.sewingLines = set({poly(1, {{0.5, 10}, {50, 10}, {50, 50}}, 14)});
    r.internalLines = set({poly(2, {{50, 10}, {50, 50}}, 8)});
    std::vector<DxfPieces> const records{r};
    build(document, records);
    ASSERT_EQ(document.pieces().size(), 1u);
    // the copy was snapped: the cut contour has the foot of the sewing end
    EXPECT_EQ(document.pieces()[0]->contours[0]->points.size(), 5u);
    // The snapping changes lines and outline, so it has to work on a copy. All three line maps of
    // the caller are compared, since the internal line shares its points with the sewing line.
    EXPECT_EQ(view(records[0].outline), view(r.outline));
    EXPECT_EQ(view(records[0].sewingLines), view(r.sewingLines));
    EXPECT_EQ(view(records[0].internalLines), view(r.internalLines));
}

// A whole record, built through addPieces, shows every element in the dump.
TEST(AddPieces, WholeRecordInTheJsonDump)
{
    Document document;
    DxfPieces r = record("Sleeve");
    r.sewingLines = set({poly(1, {{1, 1}, {99, 1}, {99, 99}, {1, 99}, {1, 1}}, 14)});
    r.internalLines = set({poly(2, {{30, 50}, {70, 50}}, 8)});
    Polyline notched = r.outline.begin()->second;
    // Kind 3 turns the second vertex, (100, 0), into a notch, which is why the dump is searched
    // for it in element 1. Its dy is the sine of the angle, exactly 1 at 90 degrees. The dx is not
    // compared: the cosine comes out just above 0.
    std::next(notched.vertices.begin())->kind = 3;
    std::next(notched.vertices.begin())->angle = 90;
    r.outline[0] = notched;
    r.punchHoles = {Point(40, 60)};
    r.mirrorLine.index = 4;
    r.mirrorLine.start = Point(50, 0);
    r.mirrorLine.end = Point(50, 100);
    r.rotation = 1.5;
    r.infoTexts << ZelText(5, 5, 1, 0, "Size 38", "");
    r.pieceTexts << ZelText(50, 70, 2, 0, "Sleeve", "STANDARD");
    build(document, {r});

    QJsonParseError error;
    QJsonDocument const json = QJsonDocument::fromJson(DocumentDump::toJson(document), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    QJsonArray const pieces = json.object()["pieces"].toArray();
    ASSERT_EQ(pieces.size(), 1);
    QJsonObject const piece = pieces[0].toObject();
    EXPECT_EQ(piece["name"].toString(), "Sleeve");

    auto pointsOf = [](QJsonValue const& contour) {
        XY out;
        // A contour's elements list points and curves together, so the filter on the type leaves
        // the points in their order.
        for (QJsonValue const& e : contour.toObject()["elements"].toArray())
            if (e.toObject()["type"].toString() == "point")
                out.emplace_back(e.toObject()["x"].toDouble(), e.toObject()["y"].toDouble());
        return out;
    };
    QJsonArray const contours = piece["contours"].toArray();
    ASSERT_EQ(contours.size(), 1);
    EXPECT_EQ(pointsOf(contours[0]), (XY{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    QJsonObject const notch = contours[0].toObject()["elements"].toArray()[1].toObject()["notch"].toObject();
    EXPECT_EQ(notch["type"].toInt(), 2);
    EXPECT_EQ(notch["dy"].toDouble(), 1.0);

    QJsonArray const sewing = piece["sewingContours"].toArray();
    ASSERT_EQ(sewing.size(), 1);
    // Five points are expected here against four for the cut contour, because the sewing contour
    // keeps the vertex that closes it.
    EXPECT_EQ(pointsOf(sewing[0]), (XY{{1, 1}, {99, 1}, {99, 99}, {1, 99}, {1, 1}}));

    QJsonArray const internal = piece["internalLines"].toArray();
    ASSERT_EQ(internal.size(), 1);
    EXPECT_EQ(internal[0].toObject()["from"].toString(), "contour");
    EXPECT_EQ(pointsOf(internal[0]), (XY{{30, 50}, {70, 50}}));

    QJsonArray const holes = piece["punchHoles"].toArray();
    ASSERT_EQ(holes.size(), 1);
    EXPECT_EQ(holes[0].toObject()["x"].toDouble(), 40.0);
    EXPECT_EQ(holes[0].toObject()["y"].toDouble(), 60.0);

    QJsonArray const mirrors = piece["mirrorLines"].toArray();
    ASSERT_EQ(mirrors.size(), 1);
    EXPECT_EQ(mirrors[0].toObject()["start"].toObject()["x"].toDouble(), 50.0);
    EXPECT_EQ(mirrors[0].toObject()["end"].toObject()["y"].toDouble(), 100.0);

    EXPECT_EQ(piece["rotation"].toDouble(), 1.5);
    ASSERT_EQ(piece["texts"].toArray().size(), 1);
    EXPECT_EQ(piece["texts"].toArray()[0].toObject()["text"].toString(), "Sleeve");
    EXPECT_EQ(piece["texts"].toArray()[0].toObject()["style"].toString(), "STANDARD");
    ASSERT_EQ(piece["infoTexts"].toArray().size(), 1);
    EXPECT_EQ(piece["infoTexts"].toArray()[0].toObject()["text"].toString(), "Size 38");

    // The progress stands under "host", beside the pieces and not inside one. The check that it is
    // not empty comes first so that there is a last report to read.
    QJsonArray const reports = json.object()["host"].toObject()["progress"].toArray();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().toObject()["percent"].toInt(), 100);
}
