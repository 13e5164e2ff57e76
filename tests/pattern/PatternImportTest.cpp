// Whole pattern imports through the factory, checked on the host document:
// what each element of a block becomes on its piece, and the progress.
#include "PatternRead.h"

#include "TrelDB/Document.h"
#include "ZelCore/HostRecord.h"
#include "support/ImportRun.h"

#include <cmath>

using namespace PatternTest;

namespace {

// Builds a one-block DXF text in the AAMA or the TIIP notation, so that one set of expectations
// serves both. The first test sends it through the whole importer and checks the piece in the
// resulting document, then the progress in the host record, a singleton shared by the runs. The
// second test drives one processor by hand, read before buildDocument, and checks the piece as
// well as what the processor still holds. It then repeats the pair on the same processor.
std::string front(bool tiip)
{
    // TIIP carries a code text in group 8, where "1,0" means line type 1 and so layer 1; AAMA
    // gives the layer number itself.
    TrelTest::Layer const cut = tiip ? TrelTest::Layer("1,0") : TrelTest::Layer(1);
    DxfText t;
    t.polyline(cut, {{0, 0}, {20, 0}, {20, 30}});
    // A TIIP LINE takes its code from group 999 alone, so it sits on layer 0 until the group added
    // below makes it a cut line.
    t.line(tiip ? TrelTest::Layer(0) : TrelTest::Layer(1), 20, 30, 0, 30);
    if (tiip)
        t.group(999, "1");
    t.polyline(cut, {{0, 30}, {0, 0}});
    t.point(4, 20, 30).group(50, 90.0);              // on a vertex
    t.point(4, 0, 12).group(30, 0.5).group(39, 1.0);  // between two, with a depth
    if (tiip)
        t.line(0, 10, 15, 10, 15).group(999, "9").line(0, 5, 2, 5, 28).group(999, "3").line(0, 0, 15, 20, 15)
            .group(999, "4");
    else
        t.point(13, 10, 15).line(7, 5, 2, 5, 28).line(6, 0, 15, 20, 15);
    // TIIP reads a bare integer in group 8 as the layer, so this internal line needs no second
    // variant.
    t.polyline(8, {{2, 2}, {4, 4}});
    t.text(1, 1, 1, 0.5, "Piece Name: FRONT").text(2, 1, 2, 0.5, "SIZE: 38").text(9, 1, 3, 0.5, "label");
    return DxfText().beginBlocks().block("FRONT").raw(t.str()).endBlock().endFile().str();
}

} // namespace

TEST(PatternImport, BlockBecomesAPieceWithEveryElement)
{
    for (bool tiip : {false, true}) {
        SCOPED_TRACE(tiip ? "DXF-TIIP" : "DXF-AAMA");
        // The processor reads this setting when it is constructed, so it is stored before the
        // import. Unit 1 at scale 1 keeps the file's numbers: 20 stays 20.
        QSettings().setValue(tiip ? "tiip_import_options" : "aama_import_options", QStringList({"1", "1", "0", "0"}));
        ZelSystem::HostRecord::instance().clear();
        std::string const text = front(tiip);
        TrelTest::ImportRun const run = TrelTest::importBytes(QByteArray(text.data(), int(text.size())),
                                                              tiip ? "DXF-TIIP" : "DXF-AAMA");
        ASSERT_TRUE(run.result);
        ASSERT_EQ(run.pieceCount(), 1);
        EXPECT_EQ(run.closing(), "Import done successfully");
        ZelSystem::Piece const& piece = *run.document->pieces()[0];
        EXPECT_EQ(piece.name(), "FRONT");
        ASSERT_EQ(piece.contours.size(), 1u);
        auto const& points = piece.contours[0]->points();
        // The three cut records hold 3 + 2 + 2 = 7 vertices. The joints (20,30), (0,30) and (0,0)
        // each count once, which leaves 4, and the notch at (0,12) makes 5.
        ASSERT_EQ(points.size(), 5u);  // four corners and the notch between two
        std::vector<std::pair<double, double>> notches;
        for (auto const& p : points)
            if (p->hasNotch())
                notches.emplace_back(p->x, p->y);
        EXPECT_EQ(notches, (std::vector<std::pair<double, double>>{{20, 30}, {0, 12}}));
        for (auto const& p : points) {
            if (p->x == 20 && p->y == 30) {
                // The direction comes from the angle of 90 degrees, whose cosine in floating point
                // is about 6e-17 and not exactly 0.
                EXPECT_NEAR(p->notchX(), 0.0, 1e-15);
                EXPECT_EQ(p->notchY(), 1.0);
                EXPECT_EQ(p->notchType(), 2);
            } else if (p->x == 0 && p->y == 12) {
                EXPECT_EQ(p->notchX(), 1.0);  // a depth: its z
                EXPECT_EQ(p->notchY(), 0.5);
                EXPECT_EQ(p->notchType(), 4);
            }
        }
        ASSERT_EQ(piece.punchHoles.size(), 1u);
        EXPECT_EQ(piece.punchHoles[0]->x, 10.0);
        ASSERT_EQ(piece.mirrorLines.size(), 1u);
        EXPECT_EQ(piece.mirrorLines[0].second->x, 20.0);
        // The grain line runs from (5,2) to (5,28), straight up, which gives a quarter turn.
        EXPECT_DOUBLE_EQ(piece.rotation, M_PI / 2);
        EXPECT_EQ(piece.internalLines.size(), 1u);
        // The block has three texts: the name goes to infoTexts, the label to texts, and "SIZE:
        // 38" to neither.
        ASSERT_EQ(piece.infoTexts.size(), 1);
        EXPECT_EQ(piece.infoTexts[0].text, "Piece Name: FRONT");
        ASSERT_EQ(piece.texts.size(), 1);
        EXPECT_EQ(piece.texts[0].text, "label");
        std::vector<int> progress;
        for (auto const& p : ZelSystem::HostRecord::instance().progress)
            progress.push_back(p.percent);
        // Only the first two steps and the last are pinned, so values in between may change
        // freely.
        ASSERT_GE(progress.size(), 3u);
        EXPECT_EQ(progress[0], 5);
        EXPECT_EQ(progress[1], 10);
        EXPECT_EQ(progress.back(), 100);
    }
}

// The build frees the record tree before the pieces are built: the pieces
// still get what the tree held, the notches between the ends of a LINE
// among them, and the processor keeps nothing of it.
TEST(PatternImport, BuildFreesTheTreeAndThePiecesKeepItsContents)
{
    std::unique_ptr<ZelSystem::DXF::AAMAProcessor> p = fresh<ZelSystem::DXF::AAMAProcessor>();
    DxfText t;
    t.line(1, 0, 0, 20, 0).line(1, 20, 0, 20, 30).polyline(1, {{20, 30}, {0, 30}, {0, 0}});
    t.point(4, 10, 0);  // between the ends of the first line
    t.point(13, 5, 5);
    t.text(9, 1, 3, 0.5, "label");
    read(*p, oneBlock("FRONT", t));
    ZelSystem::Document document;
    ASSERT_TRUE(p->buildDocument(document));

    EXPECT_TRUE(p->sections.empty());
    EXPECT_EQ(p->currentBlocks, nullptr);
    EXPECT_EQ(p->currentTexts, nullptr);
    EXPECT_EQ(p->currentInserts, nullptr);
    ASSERT_EQ(document.pieces().size(), 1u);
    ZelSystem::Piece const& piece = *document.pieces()[0];
    ASSERT_EQ(piece.contours.size(), 1u);
    std::vector<std::pair<double, double>> notches;
    for (auto const& q : piece.contours[0]->points())
        if (q->hasNotch())
            notches.emplace_back(q->x, q->y);
    EXPECT_EQ(notches, (std::vector<std::pair<double, double>>{{10, 0}}));
    ASSERT_EQ(piece.punchHoles.size(), 1u);
    EXPECT_EQ(piece.punchHoles[0]->x, 5.0);
    ASSERT_EQ(piece.texts.size(), 1);
    EXPECT_EQ(piece.texts[0].text, "label");

    // The same processor reads and builds the next file from nothing.
    read(*p, oneBlock("BACK", DxfText().polyline(1, {{0, 0}, {5, 0}, {5, 5}, {0, 0}})));
    // A new document keeps the count below to what the second build adds.
    ZelSystem::Document second;
    ASSERT_TRUE(p->buildDocument(second));
    ASSERT_EQ(second.pieces().size(), 1u);
    EXPECT_EQ(second.pieces()[0]->name(), "BACK");
}

// A file whose every record is left out (its cut line in two pieces that do
// not meet) ends as a file without a valid piece: the warning box, "Error
// processing DXF file", result false. With one record that chains beside
// it, the import succeeds with that piece and the warning for the other.
TEST(PatternImport, EveryRecordLeftOutEndsAsAFileWithoutAValidPiece)
{
    for (bool tiip : {false, true}) {
        SCOPED_TRACE(tiip ? "DXF-TIIP" : "DXF-AAMA");
        TrelTest::Layer const cut = tiip ? TrelTest::Layer("1,0") : TrelTest::Layer(1);
        auto broken = [&](char const* name) {
            DxfText t;
            t.polyline(cut, {{0, 0}, {10, 0}, {10, 10}}).polyline(cut, {{50, 50}, {60, 50}});
            return DxfText().block(name).raw(t.str()).endBlock().str();
        };
        DxfText whole;
        whole.polyline(cut, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
        std::string const good = DxfText().block("GOOD").raw(whole.str()).endBlock().str();
        struct Case {
            std::string blocks;
            bool result;
            int pieces;
            char const* closing;
            QStringList boxes;
        };
        Case const cases[] = {
            {broken("ONE") + broken("TWO"), false, 0, "Error processing DXF file",
             {"Could not import, because the file contains no valid piece.\n"}},
            {broken("ONE") + good + broken("TWO"), true, 1, "Import done successfully", {}},
        };
        for (Case const& c : cases) {
            std::string const text = DxfText().beginBlocks().raw(c.blocks).endFile().str();
            TrelTest::ImportRun const run = TrelTest::importBytes(QByteArray(text.data(), int(text.size())),
                                                                  tiip ? "DXF-TIIP" : "DXF-AAMA");
            EXPECT_EQ(run.result, c.result);
            EXPECT_EQ(run.pieceCount(), c.pieces);
            EXPECT_EQ(run.closing(), c.closing);
            EXPECT_EQ(run.messageBoxes, c.boxes);
            for (char const* name : {"ONE", "TWO"})
                EXPECT_EQ(run.messages.filter(QStringLiteral("Piece \"%1\" left out").arg(name)).size(), 1) << name;
        }
    }
}

// A coordinate that is not a finite number: on the cut line it leaves the
// piece out, elsewhere the point is dropped; one warning line names the
// piece either way, and the other pieces import.
TEST(PatternImport, NonFiniteCoordinates)
{
    struct Case {
        char const* name;
        std::string entity;  // in block BAD, which also has a plain cut line unless it holds one
        bool cutLine;        // the entity is (part of) the cut line
        QString warning;     // the line naming BAD, empty for none
        int points;          // the points of BAD's cut contour, when it imports
    };
    std::string const square = DxfText().polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}).str();
    QString const leftOut =
        QStringLiteral("Piece \"BAD\" left out: its cut line has a coordinate that is not a finite number.");
    auto dropped = [](int n) {
        return QStringLiteral("Piece \"BAD\": %1 point(s) with a coordinate that is not a finite number left out.")
            .arg(n);
    };
    Case const cases[] = {
        {"cut-line vertex at 1e400",
         DxfText().beginPolyline(1).vertex(1, 0, 0).vertex(1, "1e400", "0").vertex(1, 10, 10).vertex(1, 0, 0).seqend()
             .str(),
         true, leftOut, 0},
        {"cut-line vertex at -1e400",
         DxfText().beginPolyline(1).vertex(1, 0, 0).vertex(1, "10", "-1e400").vertex(1, 10, 10).vertex(1, 0, 0).seqend()
             .str(),
         true, leftOut, 0},
        {"cut-line LINE to -1e400", DxfText().polyline(1, {{0, 0}, {10, 0}, {10, 10}}).raw(
                                      "0\nLINE\n8\n1\n10\n10\n20\n10\n11\n-1e400\n21\n0\n").str(), true, leftOut, 0},
        {"sewing-line vertex", DxfText().beginPolyline(14).vertex(14, 1, 1).vertex(14, "1e400", "1").vertex(14, 9, 1)
                                   .seqend().str(), false, dropped(1), 4},
        {"internal line of two, one not finite", DxfText().beginPolyline(8).vertex(8, 1, 1).vertex(8, "1e400", "1e400")
                                                     .seqend().str(), false, dropped(1), 4},
        {"mirror LINE", std::string("0\nLINE\n8\n6\n10\n0\n20\n1e999\n11\n5\n21\n5\n"), false, dropped(1), 4},
        {"drill hole", DxfText().raw("0\nPOINT\n8\n13\n10\n1e400\n20\n1\n").point(13, 2, 2).str(), false, dropped(1),
         4},
        {"text", DxfText().raw("0\nTEXT\n8\n9\n10\n1e400\n20\n1\n40\n1\n1\nlabel\n").str(), false, dropped(1), 4},
        {"notch point", DxfText().raw("0\nPOINT\n8\n4\n10\n1e400\n20\n0\n").str(), false, QString(), 4},
    };
    QSettings().setValue("aama_import_options", QStringList({"1", "1", "0", "0"}));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const text = DxfText()
                                     .beginBlocks()
                                     .block("BAD")
                                     .raw(c.cutLine ? "" : square)
                                     .raw(c.entity)
                                     .endBlock()
                                     .block("GOOD")
                                     .raw(square)
                                     .endBlock()
                                     .endFile()
                                     .str();
        TrelTest::ImportRun const run = TrelTest::importBytes(QByteArray(text.data(), int(text.size())), "DXF-AAMA");
        EXPECT_TRUE(run.result);
        QStringList const named = run.messages.filter("BAD");
        EXPECT_EQ(named, c.warning.isEmpty() ? QStringList() : QStringList({c.warning}));
        std::vector<std::string> names;
        for (auto const& p : run.document->pieces())
            names.push_back(p->name().toStdString());
        if (c.points == 0) {
            EXPECT_EQ(names, std::vector<std::string>({"GOOD"}));
            continue;
        }
        ASSERT_EQ(names, (std::vector<std::string>{"BAD", "GOOD"}));
        ZelSystem::Piece const& bad = *run.document->pieces()[0];
        ASSERT_EQ(bad.contours.size(), 1u);
        EXPECT_EQ(int(bad.contours[0]->points().size()), c.points);
        for (auto const& q : bad.contours[0]->points())
            EXPECT_TRUE(std::isfinite(q->x) && std::isfinite(q->y));
        for (auto const& l : bad.internalLines)
            for (auto const& q : l->points())
                EXPECT_TRUE(std::isfinite(q->x) && std::isfinite(q->y));
        for (auto const& h : bad.punchHoles)
            EXPECT_TRUE(std::isfinite(h->x) && std::isfinite(h->y));
        EXPECT_TRUE(bad.mirrorLines.empty());
        for (auto const& t : bad.texts)
            EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y));
    }
}
