// Files no one should send, and what the import makes of them: the message
// and result of a normal import, never a crash, a hang or runaway memory.
#include "support/ImportRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using TrelTest::ImportRun;
using TrelTest::importBytes;

namespace {

std::string block(std::string const& name, std::string const& body)
{
    return "0\nBLOCK\n2\n" + name + "\n8\n1\n10\n0.0\n20\n0.0\n70\n0\n" + body + "0\nENDBLK\n";
}

std::string polyline(std::string const& vertices, bool closed = true)
{
    return "0\nPOLYLINE\n8\n1\n66\n1\n70\n0\n" + vertices + (closed ? "0\nSEQEND\n" : "");
}

std::string vertex(std::string const& x, std::string const& y)
{
    return "0\nVERTEX\n8\n1\n10\n" + x + "\n20\n" + y + "\n";
}

std::string square()
{
    return vertex("0", "0") + vertex("10", "0") + vertex("10", "10") + vertex("0", "10") + vertex("0", "0");
}

std::string section(std::string const& name, std::string const& body)
{
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

std::string header() { return section("HEADER", "9\n$ACADVER\n1\nAC1009\n"); }

// A small complete file: a header, one block with a square, an ENTITIES section.
std::string wholeFile()
{
    return header() + section("BLOCKS", block("A", polyline(square()) + "0\nLINE\n8\n1\n10\n1\n20\n1\n11\n5\n21\n5\n")) +
           section("ENTITIES", "") + "0\nEOF\n";
}

struct Case {
    char const* name;
    std::function<std::string()> text;
    bool result;
    char const* closing;
    int pieces;
};

class HostileFiles : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(HostileFiles, GiveTheSpecifiedOutcome)
{
    Case const& c = GetParam();
    std::string const text = c.text();
    ImportRun run = importBytes(QByteArray(text.data(), int(text.size())));
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.closing(), QString::fromLatin1(c.closing));
    EXPECT_EQ(run.pieceCount(), c.pieces);
    ASSERT_FALSE(run.messages.isEmpty());
    EXPECT_EQ(run.messages.front(), "Now importing, please wait...");
    EXPECT_EQ(run.messages.size(), 2);
}

namespace {

std::string withNulAfterBlocks()
{
    std::string t = header() + section("BLOCKS", block("A", polyline(square())));
    t += std::string(1, '\0') + "\x01\x02 garbage 0\nSECTION\n";
    return t;
}

std::string manyEmptyBlocks()
{
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += block("B" + std::to_string(i), "");
    return section("BLOCKS", body) + "0\nEOF\n";
}

std::string millionVertices()
{
    std::string v;
    v.reserve(30000000);
    for (int i = 0; i < 1000000; ++i)
        v += "0\nVERTEX\n8\n1\n10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 7) + "\n";
    return section("BLOCKS", block("BIG", polyline(v))) + "0\nEOF\n";
}

std::string longLine()
{
    std::string text(10 * 1024 * 1024, 'x');
    return section("BLOCKS", block("A", polyline(square()) + "0\nTEXT\n8\n1\n10\n1\n20\n1\n40\n1\n1\n" + text + "\n")) +
           "0\nEOF\n";
}

std::string replaceAll(std::string s, std::string const& from, std::string const& to)
{
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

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
             [] { return header() + "0\nSECTION\n2\nBLOCKS\n" + block("A", polyline(square())); }, true,
             "Import done partially", 1},
        Case{"OnlySectionWithoutEndsec", [] { return std::string("0\nSECTION\n2\nBLOCKS\n") + block("A", ""); },
             false, "Error parsing DXF file", 0},
        // A block without ENDBLK keeps what was read before the failure.
        Case{"BlockWithoutEndblk",
             [] { return section("BLOCKS", "0\nBLOCK\n2\nA\n8\n1\n" + polyline(square())) + "0\nEOF\n"; }, true,
             "Import done successfully", 1},
        Case{"PolylineWithoutSeqend",
             [] { return section("BLOCKS", block("A", polyline(square(), false))) + "0\nEOF\n"; }, true,
             "Import done successfully", 1},
        Case{"VertexOutsideAnyPolyline",
             [] { return section("BLOCKS", block("A", polyline(square()))) + section("ENTITIES", vertex("1", "2")) +
                         "0\nEOF\n"; },
             true, "Import done successfully", 1},
        Case{"HugeAndNanCoordinates",
             [] { return section("BLOCKS", block("A", polyline(vertex("1e400", "0") + vertex("nan", "5") +
                                                                vertex("-1e400", "1e400") + vertex("3", "nan")))) +
                         "0\nEOF\n"; },
             true, "Import done successfully", 1},
        Case{"IntegerPast32Bits",
             [] { return section("BLOCKS", block("A", replaceAll(polyline(square()), "70\n0\n", "70\n4294967296\n") +
                                                         "0\nPOINT\n8\n99999999999\n10\n1\n20\n1\n")) +
                         "0\nEOF\n"; },
             true, "Import done successfully", 1},
        Case{"CodeLineWithTrailingBlank",
             [] { return section("BLOCKS", block("A", polyline(vertex("0", "0") + "0\nVERTEX\n10 \n1\n"))) + "0\nEOF\n"; },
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
    for (std::size_t at = 0; at <= whole.size(); ++at) {
        if (at != whole.size() && whole[at] != '\n')
            continue;
        std::string const prefix = whole.substr(0, at == whole.size() ? at : at + 1);
        TrelTest::resetHost();
        ImportRun run = importBytes(QByteArray(prefix.data(), int(prefix.size())));
        ASSERT_EQ(run.messages.size(), 2) << "cut after byte " << at;
        QString const closing = run.closing();
        if (run.result)
            EXPECT_TRUE(closing == "Import done successfully" || closing == "Import done partially") << at;
        else
            EXPECT_TRUE(closing == "Error parsing DXF file" || closing == "Error processing DXF file") << at;
        // Pieces come only from the one block, and only once its polyline began.
        EXPECT_LE(run.pieceCount(), 1) << at;
        ++cuts;
    }
    EXPECT_GT(cuts, 40);
}
