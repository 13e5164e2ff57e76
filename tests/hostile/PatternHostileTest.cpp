// Pattern files no one should send: blocks far larger than a real pattern,
// numbers that are not numbers, codes that are not codes. Each gives a clear
// outcome; how the time of the large ones grows with the block is measured
// by bench/ScaleBench, which builds the same blocks (support/PatternInputs.h).
#include "pattern/PatternRead.h"
#include "support/ImportRun.h"
#include "support/PatternInputs.h"

#include <cmath>

using namespace PatternTest;
using ZelSystem::DXF::AAMAProcessor;
using ZelSystem::DXF::TIIPProcessor;

namespace {

int const kVertices = 100000;

} // namespace

// A cut line of 100 000 vertices with a notch on every one.
TEST(PatternHostile, NotchOnEveryVertexOfAHugeCutLine)
{
    std::vector<DxfPieces> const pieces =
        records<AAMAProcessor>(oneBlock("BIG", TrelTest::notchOnEveryVertex(kVertices)));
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
    std::unique_ptr<TIIPProcessor> p = fresh<TIIPProcessor>();
    read(*p, oneBlock("BIG", TrelTest::notchesOnAndBetweenLineEnds(kVertices)));
    std::vector<DxfPieces> const pieces = p->collectPieces();
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].outline.size(), std::size_t(kVertices));
    for (auto const& kv : pieces[0].outline)
        ASSERT_EQ(kinds(kv.second), (std::vector<int>{3, 3, 3})) << kv.first;
}

// Every LINE of a block on one spot, with notches there: the lines' ends
// match and nothing is inserted (its time at N and 4N: bench/ScaleBench).
TEST(PatternHostile, ManyEntitiesOnOneSpot)
{
    std::vector<DxfPieces> const pieces =
        records<AAMAProcessor>(oneBlock("SPOT", TrelTest::entitiesOnOneSpot(20000, 2000)));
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
    TrelTest::ImportRun const run =
        TrelTest::importBytes(TrelTest::hugeNotchedLineCutLine(kVertices).bytes(), "DXF-AAMA");
    ASSERT_EQ(run.pieceCount(), 1);
    EXPECT_EQ(run.closing(), "Import done successfully");
    ZelSystem::Piece const& piece = *run.document->pieces()[0];
    ASSERT_EQ(piece.contours.size(), 1u);
    int notches = 0;
    for (auto const& p : piece.contours[0]->points())
        notches += p->hasNotch() ? 1 : 0;
    EXPECT_EQ(notches, kVertices / 2);
}
