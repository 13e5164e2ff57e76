// TIIP codes: the numbers of a code text, the layer of a line type, and what
// the TIIP processor makes of coded polylines, vertices and lines.
#include "PatternRead.h"

#include "AssertionError.h"
#include "TrelDB/Document.h"
#include "support/ImportRun.h"

using namespace PatternTest;
using ZelSystem::DXF::TIIPProcessor;
using ZelSystem::DXF::parseTIIPCode;
using ZelSystem::DXF::TiipLayer;

namespace {

struct CodeCase {
    char const* text;
    std::vector<short> numbers;
};

std::vector<short> parsed(std::string const& text)
{
    std::vector<short> codes(4, 7);
    parseTIIPCode(text, codes);
    return codes;
}

std::vector<std::pair<double, double>> holes(DxfPieces const& piece)
{
    std::vector<std::pair<double, double>> v;
    for (Point const& p : piece.punchHoles)
        v.emplace_back(p.x, p.y);
    return v;
}

// A cut line to keep the block, then the body.
std::string tiipBlock(DxfText const& body)
{
    return oneBlock("P", DxfText().polyline("1,0", {{0, 0}, {50, 0}, {50, 50}, {0, 0}}).raw(body.str()));
}

} // namespace

TEST(TiipCode, NumbersAreReadLikeAtoiWithinSixteenBits)
{
    CodeCase const cases[] = {
        {"", {0, 0, 0, 0}},
        {"1", {1, 0, 0, 0}},
        {"1,0", {1, 0, 0, 0}},
        {"1,,9", {1, 0, 9, 0}},
        {"1,,", {1, 0, 0, 0}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {" 12", {12, 0, 0, 0}},
        {"\t-3,9", {-3, 9, 0, 0}},
        {"+5, 9x", {5, 9, 0, 0}},
        {"7x,2", {7, 2, 0, 0}},
        {"abc", {0, 0, 0, 0}},
        {",,,4", {0, 0, 0, 4}},
        {"- 1,2", {0, 2, 0, 0}},
        {"32767,-32768", {32767, -32768, 0, 0}},
        // Numbers beyond 16 bits count as 0: they never wrap into a line type.
        {"65537", {0, 0, 0, 0}},
        {"99999,9", {0, 9, 0, 0}},
        {"32768,-32769", {0, 0, 0, 0}},
        {"1,99999999999999999999999", {1, 0, 0, 0}},
    };
    for (CodeCase const& c : cases)
        EXPECT_EQ(parsed(c.text), c.numbers) << '"' << c.text << '"';
}

TEST(TiipCode, VectorLongerThanFourIsZeroedShorterIsRefused)
{
    std::vector<short> six(6, 7);
    parseTIIPCode("1,2", six);
    EXPECT_EQ(six, (std::vector<short>{1, 2, 0, 0, 0, 0}));
    std::vector<short> three(3, 7);
    EXPECT_THROW(parseTIIPCode("1,2", three), ZelSystem::AssertionError);
}

TEST(TiipCode, LineTypeGivesTheLayer)
{
    std::pair<short, short> const table[] = {{1, 1},  {2, 14}, {3, 7},  {4, 6},  {5, 3},  {6, 3},  {7, 5},
                                             {8, 3},  {9, 3},  {10, 3}, {11, 3}, {12, 0}, {0, 0},  {-1, 0},
                                             {13, 0}, {100, 0}};
    for (auto const& row : table)
        EXPECT_EQ(TiipLayer({row.first, 0, 0, 0}), row.second) << row.first;
}

TEST(TiipCollection, CodeOnGroupEightOrNineNineNineGivesTheLayer)
{
    std::vector<DxfPieces> const pieces = records<TIIPProcessor>(tiipBlock(
        DxfText()
            .polyline("2,0", {{0, 0}, {10, 0}})     // code: sewing line
            .polyline(2, {{0, 1}, {10, 1}})         // a bare integer is the layer: internal line
            .polyline("12,0", {{0, 2}, {10, 2}})    // no line type of its own: layer 0
            .polyline("abc", {{0, 3}, {10, 3}})     // no code: group 8 gives layer 0
            .polyline("4,0", {{0, 4}, {10, 4}})     // mirror type on a polyline: internal
            .polyline("3,0", {{0, 5}, {10, 5}})     // grain type on a polyline: dropped
            .polyline("7,0", {{0, 6}, {10, 6}})     // layer 5: dropped
            .line(0, 0, 7, 10, 7).group(999, "4")   // mirror line
            .line(0, 0, 0, 1, 1).group(999, "3")    // grain line, 45 degrees
            .line(0, 0, 8, 10, 8).group(999, "2")   // sewing line
            .line(0, 0, 9, 10, 9).group(999, "0,9") // first number 0: group 8 (0), no punch hole
            .line(8, 0, 10, 10, 10).group(999, "-3,9")));
    ASSERT_EQ(pieces.size(), 1u);
    DxfPieces const& p = pieces[0];
    EXPECT_EQ(keys(p.sewingLines), (std::vector<int>{1, 10}));
    EXPECT_EQ(keys(p.internalLines), (std::vector<int>{2, 3, 4, 5, 11, 12}));
    EXPECT_EQ(p.internalLines.at(2).layer, 2);
    EXPECT_EQ(p.internalLines.at(3).layer, 0);
    EXPECT_EQ(p.internalLines.at(5).layer, 6);
    EXPECT_EQ(p.mirrorLine.index, 8);
    EXPECT_EQ(p.mirrorLine.layer, 6);
    EXPECT_DOUBLE_EQ(p.rotation, std::atan2(1.0, 1.0));
    EXPECT_TRUE(p.punchHoles.empty());
}

// The grammar keeps the leading integer of a LINE's group 8 as its layer,
// and a LINE takes its code from group 999 alone: "1,0" in group 8 makes
// the line layer 1, a cut line.
TEST(TiipCollection, LineWithItsCodeInGroupEightKeepsTheLeadingIntegerAsLayer)
{
    std::vector<DxfPieces> const pieces =
        records<TIIPProcessor>(oneBlock("P", DxfText().line("1,0", 0, 0, 10, 0).line("1,0", 10, 0, 0, 5)));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(keys(pieces[0].outline), (std::vector<int>{0, 1}));
    EXPECT_TRUE(pieces[0].internalLines.empty());
}

TEST(TiipCollection, CodedVerticesMarkPunchHolesAndCarryNotchValues)
{
    std::vector<DxfPieces> const pieces = records<TIIPProcessor>(tiipBlock(
        DxfText()
            .beginPolyline("8,0")
            .vertex("8,0", 0, 20)
            .vertex("5,9", 5, 20)
            .vertex("5,9", 5, 20)  // repeats the last vertex: a punch hole only
            .vertex("5,10", 6, 21)
            .vertex("1,2", 10, 20).group(30, 1.5).group(50, 90.0).group(39, 2.5)
            .vertex("0,9", 11, 20)   // line type below 1: the leading integer of group 8 is
            .vertex("-3,11", 12, 20) // the layer, and no punch hole
            .seqend()));
    ASSERT_EQ(pieces.size(), 1u);
    DxfPieces const& p = pieces[0];
    EXPECT_EQ(holes(p), (std::vector<std::pair<double, double>>{{5, 20}, {5, 20}, {6, 21}}));
    Polyline const& line = p.internalLines.at(1);
    EXPECT_EQ(line.layer, 3);
    EXPECT_EQ(xy(line), (std::vector<std::pair<double, double>>{{0, 20}, {5, 20}, {6, 21}, {10, 20}, {11, 20}, {12, 20}}));
    std::vector<int> layers;
    for (Point const& v : line.vertices)
        layers.push_back(v.layer);
    EXPECT_EQ(layers, (std::vector<int>{3, 3, 3, 1, 0, -3}));
    Point const& noted = vertexAt(line, 3);
    EXPECT_EQ(noted.kind, 3);  // a notch
    EXPECT_EQ(noted.z, 1.5);
    EXPECT_EQ(noted.angle, 90.0);
    EXPECT_EQ(noted.thickness, 2.5);
    EXPECT_EQ(vertexAt(line, 1).z, 0.0);
    EXPECT_EQ(vertexAt(line, 1).kind, 0);
}

// A cut line whose notches are coded on its vertices: one with an angle, one
// with a depth (thickness), one drawn as a repeat of the vertex before it.
TEST(TiipCollection, NotchVerticesAreNotchesOfTheCutContour)
{
    QSettings().setValue("tiip_import_options", QStringList({"1", "1", "0", "0"}));
    std::string const text = oneBlock("P", DxfText()
                                           .beginPolyline("1,0")
                                           .vertex("1,0", 0, 0)
                                           .vertex("1,2", 10, 0).group(50, 270.0)
                                           .vertex("1,0", 20, 0)
                                           .vertex("1,0", 20, 30)
                                           .vertex("1,2", 20, 30).group(30, -2.0).group(39, 1.0)
                                           .vertex("1,0", 0, 30)
                                           .vertex("1,0", 0, 0)
                                           .seqend());
    TrelTest::ImportRun const run = TrelTest::importBytes(QByteArray(text.data(), int(text.size())), "DXF-TIIP");
    ASSERT_TRUE(run.result);
    ASSERT_EQ(run.pieceCount(), 1);
    ZelSystem::Piece const& piece = *run.document->pieces()[0];
    ASSERT_EQ(piece.contours.size(), 1u);
    std::vector<std::pair<double, double>> at, direction;
    for (auto const& q : piece.contours[0]->points()) {
        if (!q->hasNotch())
            continue;
        at.emplace_back(q->x, q->y);
        direction.emplace_back(q->notchX(), q->notchY());
    }
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{10, 0}, {20, 30}}));
    ASSERT_EQ(direction.size(), 2u);
    EXPECT_NEAR(direction[0].first, 0.0, 1e-15);
    EXPECT_EQ(direction[0].second, -1.0);
    EXPECT_EQ(direction[1], (std::pair<double, double>(-1.0, -2.0)));  // a depth: its z
}

TEST(TiipCollection, CodedLinesGiveOnePunchHolePerDistinctEnd)
{
    std::vector<DxfPieces> const pieces = records<TIIPProcessor>(tiipBlock(
        DxfText()
            .line(0, 1, 2, 3, 4).group(999, "9")      // two holes, and an internal line of layer 3
            .line(0, 7, 7, 7, 7).group(999, "10")     // ends coincide: one hole, not three
            .line(0, 8, 8, 8, 8)                      // no code, no length: one hole
            .polyline(0, {{0, 30}, {1, 30}})          // takes the index after the stored line
            .line(0, 9, 9, 9, 9).group(999, "11,0")));
    ASSERT_EQ(pieces.size(), 1u);
    DxfPieces const& p = pieces[0];
    EXPECT_EQ(holes(p), (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}, {7, 7}, {8, 8}, {9, 9}}));
    EXPECT_EQ(keys(p.internalLines), (std::vector<int>{1, 2}));
    EXPECT_EQ(p.internalLines.at(1).layer, 0);  // a line's polyline has layer 0
    EXPECT_EQ(xy(p.internalLines.at(1)), (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}}));
    for (Point const& h : p.punchHoles) {
        EXPECT_EQ(h.layer, 0);
        EXPECT_EQ(h.kind, 0);
    }
}

TEST(TiipCollection, BadCodesGiveAClearLayer)
{
    std::vector<DxfPieces> const pieces = records<TIIPProcessor>(oneBlock(
        "P", DxfText()
                 .polyline("65537", {{0, 0}, {10, 0}, {10, 10}})  // would wrap to 1 in 16 bits: not a cut line
                 .polyline("1,,", {{0, 0}, {5, 0}, {5, 5}})
                 .polyline("99999,9", {{0, 1}, {5, 1}})
                 .polyline("abc", {{0, 2}, {5, 2}})));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(keys(pieces[0].outline), (std::vector<int>{1}));
    EXPECT_EQ(keys(pieces[0].internalLines), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(pieces[0].punchHoles.empty());
}

TEST(TiipCollection, NotchWithinToleranceOnBothAxes)
{
    std::vector<DxfPieces> const pieces = records<TIIPProcessor>(oneBlock(
        "P", DxfText()
                 .polyline("1,0", {{0, 0}, {10, 0}, {10, 10}, {0, 10}})
                 .point(4, 10.0009, -0.0009).group(30, 1.0).group(50, 45.0).group(39, 3.0)
                 .point(4, 10.0011, 10.0))); // over the tolerance on one axis
    ASSERT_EQ(pieces.size(), 1u);
    Polyline const& outline = pieces[0].outline.at(0);
    EXPECT_EQ(kinds(outline), (std::vector<int>{0, 3, 0, 0}));
    EXPECT_EQ(vertexAt(outline, 1).z, 1.0);
    EXPECT_EQ(vertexAt(outline, 1).angle, 45.0);
    EXPECT_EQ(vertexAt(outline, 1).thickness, 3.0);
    EXPECT_EQ(vertexAt(outline, 1).x, 10.0);  // the vertex stays where it is
}
