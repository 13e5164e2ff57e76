// Files no one should send, and what the import makes of them: the message
// and result of a normal import, never a crash, a hang or runaway memory.
#include "support/DxfText.h"
#include "support/ImportRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using TrelTest::ImportRun;
using TrelTest::importBytes;

namespace {

using TrelTest::DxfText;

// The fifth point repeats the first, so the outline closes on itself. Cases that expect one piece
// mostly get it from this shape.
std::vector<DxfText::XY> const square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// A small complete file: a header, one block with a square, an ENTITIES section.
std::string wholeFile()
{
    // The cut test at the end of the file needs more than 40 line ends from this text, so
    // shortening it can fail that test.
    return DxfText().beginBlocks().block("A").polyline(1, square).line(1, 1, 1, 5, 5).endBlock().endFile().str();
}

struct Case {
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    char const* name;
    // A function rather than a string, so the multi-megabyte texts are built while their own case
    // runs and are not kept in the table.
    std::function<std::string()> text;
    // True for a partial import too: SectionWithoutEndsec expects true together with "Import done
    // partially".
    bool result;
    char const* closing;
    // In this table a false result goes with 0 pieces and a true one with exactly 1.
    int pieces;
};

class HostileFiles : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(HostileFiles, GiveTheSpecifiedOutcome)
{
    Case const& c = GetParam();
    std::string const text = c.text();
    // The length is passed explicitly because some texts contain NUL bytes; from the pointer
    // alone, QByteArray would stop at the first one.
    ImportRun run = importBytes(QByteArray(text.data(), int(text.size())));
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.closing(), QString::fromLatin1(c.closing));
    EXPECT_EQ(run.pieceCount(), c.pieces);
    // An ASSERT, because front() below must not be called on an empty list.
    ASSERT_FALSE(run.messages.isEmpty());
    EXPECT_EQ(run.messages.front(), "Now importing, please wait...");
    // Exactly the opening and the closing message, so a failure that is reported twice also fails
    // the case.
    EXPECT_EQ(run.messages.size(), 2);
}

namespace {

std::string withNulAfterBlocks()
{
    // BLOCKS is closed before the NUL, so block A is already complete and full success is
    // expected. The NUL is added through std::string(1, '\0') because a literal converted to a
    // string ends at its first NUL.
    return DxfText()
        .beginBlocks()
        .block("A")
        .polyline(1, square)
        .endBlock()
        .endSection()
        .raw(std::string(1, '\0') + "\x01\x02 garbage 0\nSECTION\n")
        .str();
}

std::string manyEmptyBlocks()
{
    // The blocks B0 to B99999 are well formed but hold no geometry. The expected closing is
    // therefore the processing error, not the parsing error that broken files get.
    DxfText t;
    t.section("BLOCKS");
    for (int i = 0; i < 100000; ++i)
        t.block("B" + std::to_string(i)).endBlock();
    return t.endSection().eof().str();
}

std::string millionVertices()
{
    DxfText t;
    t.section("BLOCKS").block("BIG").beginPolyline(1);
    // The points form a sawtooth: y climbs from 0 to 6 and drops back to 0 at x = 7. Since x grows
    // at each step, no two vertices coincide, and the line ends open at (999999, 0).
    for (int i = 0; i < 1000000; ++i)
        t.vertex(1, i, i % 7);
    return t.seqend().endBlock().endSection().eof().str();
}

std::string longLine()
{
    // Parentheses select the count constructor, giving 10,485,760 characters in one value. The
    // square beside it supplies the expected piece.
    std::string const text(10 * 1024 * 1024, 'x');
    return DxfText()
        .section("BLOCKS")
        .block("A")
        .polyline(1, square)
        .text(1, 1, 1, 1, text)
        .endBlock()
        .endSection()
        .eof()
        .str();
}

std::string replaceAll(std::string s, std::string const& from, std::string const& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern,
    // such as "\n" to "\r\n", is not replaced again. The pattern must not be empty: an empty one
    // matches at every position and the loop would not end.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

// Rows follow the field order of Case. BinaryDxf gives its length, 32, to keep the embedded NULs:
// 18 characters of title, 2 for the line end, 1 for \x1a, 3 NULs, 7 for SECTION and a last NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileFiles,
    ::testing::Values(
        Case{"Empty", [] { return std::string(); }, false, "Error parsing DXF file", 0},
        Case{"LoneLineEnd", [] { return std::string("\n"); }, false, "Error parsing DXF file", 0},
        Case{"BinaryDxf", [] { return std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0", 32); }, false,
             "Error parsing DXF file", 0},
        Case{"NulAfterACompleteSection", withNulAfterBlocks, true, "Import done successfully", 1},
        // The unfinished section's entities stay filed; the parse is partial.
        Case{"SectionWithoutEndsec",
             [] { return DxfText().beginBlocks().block("A").polyline(1, square).endBlock().str(); }, true,
             "Import done partially", 1},
        Case{"OnlySectionWithoutEndsec", [] { return DxfText().section("BLOCKS").block("A").endBlock().str(); }, false,
             "Error parsing DXF file", 0},
        // A block without ENDBLK keeps what was read before the failure.
        Case{"BlockWithoutEndblk",
             [] {
                 // The section and the file are still closed properly, which is why this expects
                 // full success where SectionWithoutEndsec expects a partial import.
                 return DxfText()
                     .section("BLOCKS")
                     .group(0, "BLOCK")
                     .group(2, "A")
                     .group(8, 1)
                     .polyline(1, square)
                     .endSection()
                     .eof()
                     .str();
             },
             true, "Import done successfully", 1},
        Case{"PolylineWithoutSeqend",
             [] {
                 // ENDBLK follows the last vertex directly, so the end of the block has to end the
                 // polyline as well.
                 DxfText t;
                 t.section("BLOCKS").block("A").beginPolyline(1);
                 for (DxfText::XY const& p : square)
                     t.vertex(1, p.first, p.second);
                 return t.endBlock().endSection().eof().str();
             },
             true, "Import done successfully", 1},
        Case{"VertexOutsideAnyPolyline",
             [] {
                 // The stray vertex comes after a complete block and must neither add a piece nor
                 // spoil the result.
                 return DxfText()
                     .section("BLOCKS")
                     .block("A")
                     .polyline(1, square)
                     .endBlock()
                     .endSection()
                     .section("ENTITIES")
                     .vertex(1, 1, 2)
                     .endSection()
                     .eof()
                     .str();
             },
             true, "Import done successfully", 1},
        Case{"HugeAndNanCoordinates",
             [] {
                 // Coordinates are given as strings so that they reach the file unchanged; 1e400
                 // is beyond the largest double, about 1.8e308.
                 return DxfText()
                     .section("BLOCKS")
                     .block("A")
                     .beginPolyline(1)
                     .vertex(1, "1e400", "0")
                     .vertex(1, "nan", "5")
                     .vertex(1, "-1e400", "1e400")
                     .vertex(1, "3", "nan")
                     .seqend()
                     .endBlock()
                     .endSection()
                     .eof()
                     .str();
             },
             true, "Import done successfully", 1},
        Case{"IntegerPast32Bits",
             [] {
                 DxfText t;
                 // The groups are written one by one to control the value of group 70. 4294967296
                 // is 2 to the power 32, which would become 0 if cut to 32 bits.
                 t.section("BLOCKS").block("A").group(0, "POLYLINE").group(8, 1).group(66, 1).group(70, "4294967296");
                 for (DxfText::XY const& p : square)
                     t.vertex(1, p.first, p.second);
                 // The point's layer, 99999999999, is past 32 bits as well.
                 return t.seqend().point("99999999999", 1, 1).endBlock().endSection().eof().str();
             },
             true, "Import done successfully", 1},
        Case{"CodeLineWithTrailingBlank",
             [] {
                 // The vertex is raw text to get the blank after the code 10. One such code line
                 // fails the whole import, rather than costing just that vertex.
                 return DxfText()
                     .section("BLOCKS")
                     .block("A")
                     .beginPolyline(1)
                     .vertex(1, 0, 0)
                     .raw("0\nVERTEX\n10 \n1\n")
                     .seqend()
                     .endBlock()
                     .endSection()
                     .eof()
                     .str();
             },
             false, "Error parsing DXF file", 0},
        Case{"CarriageReturnsOnly", [] { return replaceAll(wholeFile(), "\n", "\r"); }, true, "Import done successfully", 1},
        Case{"MixedLineEnds",
             [] {
                 std::string t = wholeFile();
                 std::string out;
                 int n = 0;
                 for (char ch : t) {
                     if (ch == '\n')
                         out += (n++ % 3 == 0) ? "\r\n" : (n % 3 == 1 ? "\r" : "\n");
                     else
                         out += ch;
                 }
                 return out;
             },
             true, "Import done successfully", 1},
        Case{"TenMegabyteLine", longLine, true, "Import done successfully", 1},
        Case{"HundredThousandEmptyBlocks", manyEmptyBlocks, false, "Error processing DXF file", 0},
        Case{"MillionVerticesInOnePolyline", millionVertices, true, "Import done successfully", 1}),
    [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

// Every cut of a whole file gives one closing message and never crashes.
TEST(HostileFilesCut, EveryLineCutGivesOneClosingMessage)
{
    std::string const whole = wholeFile();
    int cuts = 0;
    // Runs up to and including size(), so the uncut file is tried too; the size check comes first
    // in the condition below.
    for (std::size_t at = 0; at <= whole.size(); ++at) {
        if (at != whole.size() && whole[at] != '\n')
            continue;
        // A cut keeps its line end: in a text starting "0\nSECTION\n", the first two prefixes are
        // 2 and 10 bytes long.
        std::string const prefix = whole.substr(0, at == whole.size() ? at : at + 1);
        TrelTest::resetHost();
        ImportRun run = importBytes(QByteArray(prefix.data(), int(prefix.size())));
        ASSERT_EQ(run.messages.size(), 2) << "cut after byte " << at;
        QString const closing = run.closing();
        // Where the cut falls decides between the two closings on each side, so only their
        // agreement with the result is checked.
        if (run.result)
            EXPECT_TRUE(closing == "Import done successfully" || closing == "Import done partially") << at;
        else
            EXPECT_TRUE(closing == "Error parsing DXF file" || closing == "Error processing DXF file") << at;
        // Pieces come only from the one block, and only once its polyline began.
        EXPECT_LE(run.pieceCount(), 1) << at;
        ++cuts;
    }
    // Guards against a loop that passes because it tried hardly any cuts.
    EXPECT_GT(cuts, 40);
}
