// Pattern files no one should send: blocks far larger than a real pattern,
// numbers that are not numbers, codes that are not codes. Each gives a clear
// outcome, in time linear in the size of the block.
#include "pattern/PatternRead.h"
#include "support/ImportRun.h"

#include <cmath>

using namespace PatternTest;
using ZelSystem::DXF::AAMAProcessor;
using ZelSystem::DXF::TIIPProcessor;

namespace {

int const kVertices = 100000;

Point onCircle(int k)
{
    double const a = 2.0 * M_PI * (k % kVertices) / kVertices;
    return Point(500.0 * std::cos(a), 500.0 * std::sin(a));
}

} // namespace

// A cut line of 100 000 vertices with a notch on every one.
TEST(PatternHostile, NotchOnEveryVertexOfAHugeCutLine)
{
    DxfText t;
    t.beginPolyline(1);
    for (int k = 0; k <= kVertices; ++k)
        t.vertex(1, onCircle(k).x, onCircle(k).y);
    t.seqend();
    for (int k = 0; k < kVertices; ++k)
        t.point(4, onCircle(k).x, onCircle(k).y).group(50, double(k));
    std::vector<DxfPieces> const pieces = records<AAMAProcessor>(oneBlock("BIG", t));
    ASSERT_EQ(pieces.size(), 1u);
    Polyline const& outline = pieces[0].outline.at(0);
    ASSERT_EQ(outline.vertices.size(), std::size_t(kVertices + 1));
    int k = 0;
    for (Point const& v : outline.vertices) {
        ASSERT_EQ(v.kind, 3) << k;
        ASSERT_EQ(v.angle, double(k % kVertices)) << k;
        ++k;
    }
}

// The same cut line drawn with 100 000 LINEs, a notch on every line end and
// one in the middle of every line.
TEST(PatternHostile, NotchesOnAndBetweenTheEndsOfHugeLineDrawnCutLine)
{
    DxfText t;
    for (int k = 0; k < kVertices; ++k)
        t.line(1, onCircle(k).x, onCircle(k).y, onCircle(k + 1).x, onCircle(k + 1).y);
    for (int k = 0; k < kVertices; ++k) {
        Point const a = onCircle(k), b = onCircle(k + 1);
        t.point(4, a.x, a.y).point(4, (a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    std::unique_ptr<TIIPProcessor> p = fresh<TIIPProcessor>();
    read(*p, oneBlock("BIG", t));
    std::vector<DxfPieces> const pieces = p->collectPieces();
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].outline.size(), std::size_t(kVertices));
    for (auto const& kv : pieces[0].outline)
        ASSERT_EQ(kinds(kv.second), (std::vector<int>{3, 3, 3})) << kv.first;
}

// Every LINE of a block on one spot, with notches there: the lines' ends
// match, nothing is inserted, and nothing is compared pair by pair.
TEST(PatternHostile, ManyEntitiesOnOneSpot)
{
    DxfText t;
    t.polyline(1, {{0, 0}, {10, 0}, {10, 10}});
    for (int k = 0; k < 20000; ++k)
        t.line(8, 5, 5, 5 + 1e-3 * (k % 7 + 1), 5);
    for (int k = 0; k < 2000; ++k)
        t.point(4, 5, 5);
    std::vector<DxfPieces> const pieces = records<AAMAProcessor>(oneBlock("SPOT", t));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].internalLines.size(), 20000u);
}

namespace {

struct BadFile {
    char const* name;
    std::string text;
    int pieces;  // under either format
};

std::string badBody(std::string const& body)
{
    return DxfText().beginBlocks().block("A").raw(body).endBlock().endFile().str();
}

} // namespace

// Neither format crashes or hangs on these: numbers that do not read stay
// 0, infinite ones leave a cut line out, bad codes count as 0; a file
// without a cut line ends with the warning box.
TEST(PatternHostile, BadNumbersAndCodesEndWithAClearOutcome)
{
    BadFile const files[] = {
        {"NaN cut line", badBody(DxfText().beginPolyline("1,0").vertex("1,0", "nan", "0").vertex("1,0", "1", "nan")
                                     .vertex("1,0", "1", "1").seqend().str()),
         1},
        {"1e400 cut line", badBody(DxfText().beginPolyline("1,0").vertex("1,0", "1e400", "0")
                                       .vertex("1,0", "-1e400", "1e400").vertex("1,0", "0", "1").seqend().str()),
         0},  // left out: its cut line is not finite
        {"huge grain and mirror", badBody(DxfText().polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}})
                                              .raw("0\nLINE\n8\n7\n10\n1e400\n20\n0\n11\n-1e400\n21\n0\n")
                                              .raw("0\nLINE\n8\n6\n10\n1e308\n20\n1e308\n11\n-1e308\n21\n0\n")
                                              .str()),
         1},
        {"codes", badBody(DxfText().polyline("1,,", {{0, 0}, {10, 0}, {10, 10}, {0, 0}})
                              .polyline("99999,9", {{0, 0}, {5, 5}})
                              .polyline("abc", {{1, 0}, {5, 5}})
                              .line(0, 0, 0, 1, 1).group(999, "9,9,9,9,9,9")
                              .line(0, 2, 2, 2, 2).group(999, "-99999999999999999999")
                              .str()),
         1},
        {"only sewing lines",
         badBody(DxfText().polyline(14, {{0, 0}, {10, 0}}).polyline("2,0", {{0, 1}, {1, 1}}).str()), 0},
    };
    for (BadFile const& f : files) {
        for (char const* format : {"DXF-AAMA", "DXF-TIIP"}) {
            TrelTest::ImportRun const run = TrelTest::importBytes(QByteArray(f.text.data(), int(f.text.size())), format);
            SCOPED_TRACE(std::string(f.name) + " " + format);
            EXPECT_EQ(run.pieceCount(), f.pieces);
            EXPECT_EQ(run.result, f.pieces > 0);
            EXPECT_EQ(run.closing(), f.pieces > 0 ? "Import done successfully" : "Error processing DXF file");
            EXPECT_EQ(run.messageBoxes.size(), f.pieces > 0 ? 0 : 1);
        }
    }
}

// The whole import of a cut line of 100 000 segments drawn as LINEs, a notch
// on every other line end: one piece, every notch on its cut contour.
TEST(PatternHostile, WholeImportOfAHugeNotchedCutLine)
{
    DxfText t;
    t.beginBlocks().block("BIG");
    for (int k = 0; k < kVertices; ++k)
        t.line(1, onCircle(k).x, onCircle(k).y, onCircle(k + 1).x, onCircle(k + 1).y);
    for (int k = 0; k < kVertices; k += 2)
        t.point(4, onCircle(k).x, onCircle(k).y).group(50, 90.0);
    t.endBlock().endFile();
    TrelTest::ImportRun const run = TrelTest::importBytes(t.bytes(), "DXF-AAMA");
    ASSERT_EQ(run.pieceCount(), 1);
    EXPECT_EQ(run.closing(), "Import done successfully");
    ZelSystem::Piece const& piece = *run.document->pieces()[0];
    ASSERT_EQ(piece.contours.size(), 1u);
    int notches = 0;
    for (auto const& p : piece.contours[0]->points())
        notches += p->hasNotch() ? 1 : 0;
    EXPECT_EQ(notches, kVertices / 2);
}
