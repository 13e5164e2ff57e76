// Blocks far larger than any real pattern: a cut line of 100 000 segments,
// tens of thousands of sewing lines. These tests check what the cases give;
// how their time grows with the block is measured by bench/ScaleBench, which
// runs the same cases (tests/support/PieceInputs.h) at N and 4N.
#include "AssertionError.h"
#include "Grading/RuleTable.h"
#include "Pieces/Contours.h"
#include "Pieces/CurveRuns.h"
#include "Pieces/PieceBuilder.h"
#include "Pieces/PolylineSets.h"
#include "Pieces/SewingLines.h"
#include "Pieces/Snapping.h"
#include "ZelCore/HostRecord.h"
#include "pieces/ContourTestUtil.h"
#include "support/DxfText.h"
#include "support/ImportRun.h"
#include "support/PieceInputs.h"
#include "TrelDB/Document.h"

#include <QSettings>
#include <QStringList>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ZelSystem::DXF;
using namespace TrelTest;

namespace {

int const kSegments = 100000;
int const kSewingLines = 20000;

std::size_t pointsOf(std::list<boost::shared_ptr<ZelSystem::ZelContour>> const& contours)
{
    std::size_t n = 0;
    for (auto const& c : contours)
        n += c->points.size();
    return n;
}

// Numbers that break arithmetic among plain ones, drawn by a fixed generator.
class AbsurdNumbers {
public:
    explicit AbsurdNumbers(unsigned seed) : m_state(seed) {}
    unsigned next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) & 0xffffff;
    }
    double pick()
    {
        double const inf = std::numeric_limits<double>::infinity();
        double const nan = std::numeric_limits<double>::quiet_NaN();
        double const values[] = {0.0,      1.0, -3.5, 1e300, -1e300, 1.7e308, 1e-300,
                                 4.9e-324, inf, -inf, nan,   1e154,  2e154};
        return values[next() % (sizeof values / sizeof values[0])];
    }

private:
    unsigned m_state;
};

void build(ZelSystem::Document& document, DxfPieces const& record)
{
    RuleTable rules;
    addPieces(document, rules, {record}, QTextCodec::codecForName("ISO-8859-1"), 1.0);
}

} // namespace

TEST(PieceScale, CutLineOfTwoVertexPolylines)
{
    for (bool alternate : {false, true}) {
        for (bool shuffled : {false, true}) {
            PolylineMap m = circle(kSegments, alternate, shuffled);
            std::vector<Polyline> const r = resetPolyline(m);
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r.front().vertices.size(), std::size_t(kSegments)) << alternate << shuffled;
        }
    }
}

TEST(PieceScale, ChainTurnedAtEveryStep)
{
    PolylineMap m = bothEnds(kSegments);
    std::vector<Polyline> const r = resetPolyline(m);
    EXPECT_EQ(r.front().vertices.size(), std::size_t(kSegments) + 1);
}

TEST(PieceScale, SewingLineOfManyLinesJoinedAndSnapped)
{
    // A zigzag of 100 000 LINEs along the bottom edge, head to tail: one
    // sewing line, whose ends are snapped and extended.
    PolylineMap outline = rectangle(kSegments * 0.1 + 10, 100);
    PolylineMap sewing = sewingLineOfLines(kSegments);
    sewPointToBorderPoint(outline, sewing, 1.0, false);
    ASSERT_EQ(sewing.size(), 1u);
    EXPECT_EQ(sewing.begin()->second.vertices.size(), std::size_t(kSegments) + 2);
    EXPECT_EQ(outline.begin()->second.vertices.size(), 7u);
}

TEST(PieceScale, ManySewingLinesNearOneEdge)
{
    PolylineMap outline = rectangle(kSewingLines * 0.1 + 10, 100);
    PolylineMap sewing = shortSewingLines(kSewingLines);
    sewPointToBorderPoint(outline, sewing, 1.0, false);
    EXPECT_EQ(sewing.size(), std::size_t(kSewingLines));
    EXPECT_EQ(outline.begin()->second.vertices.size(), 5u + kSewingLines + kSewingLines / 2);
}

TEST(PieceScale, SewingLinesCutAlongABigOutline)
{
    // Each sewing line runs along one edge of a 100 000-segment outline and
    // leaves it again: cut there, and its pieces joined again.
    PolylineMap outline = ringOutline(kSegments);
    PolylineMap sewing = sewingLinesAlongRing(kSegments, kSewingLines);
    deleteOverPointInSewAndOutline(outline, sewing);
    EXPECT_EQ(sewing.size(), std::size_t(2 * kSewingLines));
}

TEST(PieceScale, SewingLinesRepeatedByInternalLines)
{
    PolylineMap sewing, internal;
    sewingLinesRepeatedByInternalLines(kSewingLines, sewing, internal);
    deleteOverPointInSewAndinternalline(sewing, internal);
    EXPECT_TRUE(sewing.empty());
    EXPECT_EQ(internal.begin()->second.vertices.size(), 4u);
}

TEST(PieceScale, SewingLinesMovedToTheInternalLines)
{
    PolylineMap sewing, internal;
    sewingLinesBesideInternalLines(kSewingLines, sewing, internal);
    sewingLinesToInternalLine(sewing, internal);
    EXPECT_EQ(sewing.size(), 1u);
    EXPECT_EQ(internal.size(), std::size_t(kSewingLines) * 2 - 1 - (kSewingLines - 1));
}

// Absurd coordinates in a block's cut line, sewing and internal lines, each
// case imported whole: what it gives is stated, either the piece left out
// with its warning line (the file then has no valid piece and the import
// fails), or the piece with what it holds, and its warning line if any.
TEST(PieceScale, AbsurdCoordinatesNeitherCrashNorHang)
{
    struct Case {
        char const* name;
        char const* unit;      // the panel's unit: "0" inch, "1" centimetre
        std::string corner;    // x of the cut line's corner (10, 10)
        std::string sewing;    // x of the sewing line's middle vertex (5, 2)
        std::string internal;  // x of the internal line's end (6, 6)
        bool leftOut;
        QString warning;         // the line naming the piece, empty for none
        int cutPoints;           // of a built piece: its cut contour's points,
        std::size_t internalLines;  // its internal lines (one sewing contour each)
    };
    QString const leftOut =
        QStringLiteral("Piece \"ABSURD\" left out: its cut line has a coordinate that is not a finite number.");
    QString const dropped =
        QStringLiteral("Piece \"ABSURD\": 1 point(s) with a coordinate that is not a finite number left out.");
    Case const cases[] = {
        {"plain", "1", "10", "5", "6", false, QString(), 4, 1},
        {"corner at 1e400", "1", "1e400", "5", "6", true, leftOut, 0, 0},
        {"corner at -1e400", "1", "-1e400", "5", "6", true, leftOut, 0, 0},
        {"corner at 1.7e308", "1", "1.7e308", "5", "6", false, QString(), 4, 1},
        {"corner at 1.7e308, beyond the doubles once in inch", "0", "1.7e308", "5", "6", true, leftOut, 0, 0},
        {"corner at 1e300", "1", "1e300", "5", "6", false, QString(), 4, 1},
        {"corner at -1e300", "1", "-1e300", "5", "6", false, QString(), 4, 1},
        {"corner at 1e154", "1", "1e154", "5", "6", false, QString(), 4, 1},
        {"corner at 4.9e-324", "1", "4.9e-324", "5", "6", false, QString(), 5, 1},
        {"sewing vertex at 1e400", "1", "10", "1e400", "6", false, dropped, 4, 1},
        {"sewing vertex at 1e300", "1", "10", "1e300", "6", false, QString(), 4, 1},
        {"sewing vertex at 2e154", "1", "10", "2e154", "6", false, QString(), 4, 1},
        {"internal end at -1e400: a line of one point, dropped", "1", "10", "5", "-1e400", false, dropped, 4, 0},
        {"internal end at 1.7e308", "1", "10", "5", "1.7e308", false, QString(), 4, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DxfText t;
        t.beginBlocks().block("ABSURD");
        t.beginPolyline(1).vertex(1, 0, 0).vertex(1, 10, 0).vertex(1, c.corner, "10").vertex(1, 0, 10).vertex(1, 0, 0);
        t.seqend();
        t.beginPolyline(14).vertex(14, "1", "1").vertex(14, c.sewing, "2").vertex(14, "9", "1").seqend();
        t.beginPolyline(8).vertex(8, "2", "2").vertex(8, c.internal, "6").seqend();
        t.endBlock().endFile();
        QSettings().setValue("aama_import_options", QStringList({c.unit, "1", "0", "0"}));
        ImportRun const run = importBytes(t.bytes(), "DXF-AAMA");
        EXPECT_EQ(run.messages.filter("ABSURD"), c.warning.isEmpty() ? QStringList() : QStringList({c.warning}));
        if (c.leftOut) {
            EXPECT_FALSE(run.result);
            EXPECT_EQ(run.pieceCount(), 0);
            EXPECT_EQ(run.closing(), "Error processing DXF file");
            EXPECT_EQ(run.messageBoxes,
                      QStringList({"Could not import, because the file contains no valid piece.\n"}));
            continue;
        }
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.closing(), "Import done successfully");
        ASSERT_EQ(run.pieceCount(), 1);
        ZelSystem::Piece const& p = *run.document->pieces()[0];
        ASSERT_EQ(p.contours.size(), 1u);
        EXPECT_EQ(int(p.contours[0]->points().size()), c.cutPoints);
        ASSERT_EQ(p.sewingContours.size(), 1u);
        EXPECT_EQ(p.internalLines.size(), c.internalLines);
        auto finite = [](ZelSystem::ZelContour const& contour) {
            for (auto const& q : contour.points())
                if (!std::isfinite(q->x) || !std::isfinite(q->y))
                    return false;
            return true;
        };
        EXPECT_TRUE(finite(*p.contours[0]));
        EXPECT_TRUE(finite(*p.sewingContours[0]));
        for (auto const& l : p.internalLines)
            EXPECT_TRUE(finite(*l));
    }
}

TEST(PieceScale, InternalLineOfManySegmentsIsOneContour)
{
    RuleTable rules;
    for (bool alternate : {false, true}) {
        auto const contours = convertToContourList(PolylineMap(), zigzag(kSegments, alternate), rules, false);
        ASSERT_EQ(contours.size(), 1u);
        EXPECT_EQ(contours.front()->points.size(), std::size_t(kSegments) + 1);
    }
    // keys out of drawing order: a chain grows only at its end, so it takes
    // several; every vertex is there once per chain it ends
    auto const shuffled = convertToContourList(PolylineMap(), zigzag(kSegments, true, true), rules, false);
    EXPECT_GT(shuffled.size(), 1u);
    EXPECT_EQ(pointsOf(shuffled), std::size_t(kSegments) + shuffled.size());
}

TEST(PieceScale, LinesEndingAtOnePoint)
{
    // every other line joins the one before it at the centre
    PolylineMap const star = linesEndingAtTheOrigin(kSegments);
    PolylineMap joined = star;
    EXPECT_EQ(chainLineSet(joined).size(), std::size_t(kSegments) / 2);
    // joined where their ends meet: two by two at the centre as well
    joined = star;
    connectLine(joined);
    EXPECT_EQ(joined.size(), std::size_t(kSegments) / 2);
    // as the sewing lines of a piece
    {
        ZelSystem::Document document;
        build(document, sewingStar(kSewingLines));
        ASSERT_EQ(document.pieces().size(), 1u);
        EXPECT_EQ(document.pieces()[0]->sewingContours.size(), std::size_t(kSewingLines) / 2);
    }

    // curve points on one spot in every chain, and many times in one
    std::vector<std::vector<Polyline>> chains = curvePointsShared(kSewingLines, kSegments);
    changeTypePointOfIntersection(chains);
    EXPECT_EQ(chains[0][0].vertices.front().kind, 1);
    EXPECT_EQ(chains[0][0].vertices.back().kind, 2);
    EXPECT_EQ(chains.back()[0].vertices.front().kind, 2);
}

TEST(PieceScale, WholePiecesOfLargeBlocks)
{
    {
        ZelSystem::Document document;
        DxfPieces r;
        r.name = "internal lines";
        r.outline = rectangle(kSegments * 0.1 + 10, 100);
        r.internalLines = zigzag(kSegments, true);
        build(document, r);
        ASSERT_EQ(document.pieces().size(), 1u);
        ASSERT_EQ(document.pieces()[0]->internalLines.size(), 1u);
        EXPECT_EQ(document.pieces()[0]->internalLines[0]->points.size(), std::size_t(kSegments) + 1);
    }
    {
        ZelSystem::Document document;
        DxfPieces r;
        r.name = "sewing lines";
        r.outline = rectangle(kSewingLines * 0.1 + 10, 100);
        r.sewingLines = shortSewingLines(kSewingLines);
        build(document, r);
        ASSERT_EQ(document.pieces().size(), 1u);
        EXPECT_EQ(document.pieces()[0]->sewingContours.size(), std::size_t(kSewingLines));
        EXPECT_EQ(document.pieces()[0]->contours[0]->points.size(), 4u + kSewingLines + kSewingLines / 2);
    }
    {
        ZelSystem::Document document;
        DxfPieces r;
        r.name = "cut line";
        r.outline = circle(kSegments, true, true);
        build(document, r);
        ASSERT_EQ(document.pieces().size(), 1u);
        EXPECT_EQ(document.pieces()[0]->contours[0]->points.size(), std::size_t(kSegments));
    }
}

// Records of absurd numbers, curve points among them, built by both curve
// methods, with absurd tolerances, notches, rotations and right values. A
// record whose line vertices are all finite chains (its cut line is a ring)
// and gives one piece: named, one cut contour, its punch hole, a mirror line
// when its index is 0 or more, and no message. A record with a vertex that
// is not finite either gives such a piece, or is left out with the one
// warning that names it, or is refused with an AssertionError; nothing else
// (no crash, hang or leak).
TEST(PieceScale, AbsurdRecordsNeitherCrashNorHang)
{
    AbsurdNumbers numbers(11);
    auto next = [&] { return numbers.next(); };
    auto pick = [&] { return numbers.pick(); };
    // mostly plain coordinates, so that curve runs get fitted, now and then an absurd one
    auto coordinate = [&] { return next() % 8 ? (next() % 2000) * 0.01 : pick(); };
    auto vertex = [&](double x, double y) {
        Point v(x, y);
        v.kind = int(next() % 4);
        v.z = pick();
        v.angle = pick();
        v.thickness = next() % 2 ? 0.0 : pick();
        return v;
    };
    int raised = 0, leftOut = 0, built = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        PieceTest::CurveMethod const method(round % 2 == 0);
        DxfPieces r;
        r.name = "absurd";
        // a ring of absurd points chains; its vertices absurd kinds and notches
        Point first = vertex(coordinate(), coordinate()), a = first;
        int const sides = 3 + int(next() % 4);
        for (int k = 0; k < sides; ++k) {
            Point b = k + 1 == sides ? first : vertex(coordinate(), coordinate());
            Polyline p;
            p.index = k;
            p.vertices = {a, b};
            if (next() % 2)
                p.vertices.insert(std::next(p.vertices.begin()), vertex(coordinate(), coordinate()));
            r.outline[k] = p;
            a = b;
        }
        for (int k = 0; k < int(next() % 3); ++k) {
            Polyline p;
            p.index = 10 + k;
            for (int v = 0; v < 2 + int(next() % 3); ++v)
                p.vertices.push_back(vertex(coordinate(), coordinate()));
            (next() % 2 ? r.sewingLines : r.internalLines)[p.index] = p;
        }
        r.punchHoles = {Point(coordinate(), pick())};
        r.mirrorLine.index = int(next() % 2) - 1;
        r.rotation = pick();
        ZelSystem::Document document;
        document.setRightValue(pick());
        RuleTable rules;
        // an infinite tolerance is refused by the outline's cells
        double const tolerance = next() % 8 ? 1.0 : pick();
        bool finite = std::isfinite(tolerance);
        for (PolylineMap const* lines : {&r.outline, &r.sewingLines, &r.internalLines})
            for (auto const& line : *lines)
                for (Point const& v : line.second.vertices)
                    finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
        ZelSystem::HostRecord::instance().clear();
        bool refused = false;
        try {
            addPieces(document, rules, {r}, QTextCodec::codecForName("ISO-8859-1"), tolerance);
        } catch (ZelSystem::AssertionError const&) {
            refused = true;
        }
        auto const& messages = ZelSystem::HostRecord::instance().messages;
        if (refused) {
            EXPECT_FALSE(finite) << "a finite record refused";
            ++raised;
        } else if (document.pieces().empty()) {
            EXPECT_FALSE(finite) << "a finite record left out";
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].level, 1);
            EXPECT_EQ(messages[0].text, "Piece \"absurd\" left out: its cut line does not chain into one outline.");
            ++leftOut;
        } else {
            ASSERT_EQ(document.pieces().size(), 1u);
            ZelSystem::Piece const& piece = *document.pieces()[0];
            EXPECT_EQ(piece.name(), "absurd");
            EXPECT_EQ(piece.contours.size(), 1u);
            EXPECT_EQ(piece.punchHoles.size(), 1u);
            EXPECT_EQ(piece.mirrorLines.size(), r.mirrorLine.index >= 0 ? 1u : 0u);
            EXPECT_TRUE(messages.empty());
            ++built;
        }
    }
    // Both ends of the table are reached: most records are built, a few
    // with a vertex that is not finite are left out.
    EXPECT_GT(built, 100);
    EXPECT_GT(leftOut + raised, 0);
    RecordProperty("raised", raised);
    RecordProperty("leftOut", leftOut);
}
