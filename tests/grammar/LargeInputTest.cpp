// Bad and large inputs: long lines, many entities, truncation anywhere.
#include "DXFGrammar.h"
#include "BasicProcessor.h"
#include "RecordingProcessor.h"
#include "support/DxfText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZelSystem::DXF;
using TrelTest::DxfText;
using TrelTest::dxfLines;

namespace {

// The grammar is a temporary that is gone when this returns. What was collected stays in the
// processor, which the caller owns.
Grammar::Result parseWith(Processor& p, std::string const& text)
{
    return Grammar(&p).parse(text.data(), text.data() + text.size());
}

TEST(LargeInput, LinesOfMegabytes)
{
    std::string const longText(10 * 1024 * 1024, 'a');
    // A 1 followed by over ten million zeros is beyond the range of a double and has to be read as
    // positive infinity.
    std::string const huge = "1" + std::string(10 * 1024 * 1024, '0');
    // The only digit other than zero comes after more than ten million places, too small for a
    // double, so the value becomes 0.
    std::string const tiny = "0." + std::string(10 * 1024 * 1024, '0') + "1";
    BasicProcessor p;
    Grammar::Result const r = parseWith(
        p, dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "TEXT", "1", longText, "10", huge,
                     "20", tiny, "0", "ENDBLK", "0", "ENDSEC", "0", "EOF"}));
    EXPECT_TRUE(r.complete);
    Text const& t = p.sections.front().blocks.front().texts.front();
    EXPECT_EQ(t.text.size(), longText.size());
    EXPECT_TRUE(std::isinf(t.x) && t.x > 0);
    EXPECT_EQ(t.y, 0.0);
}

// The blocks have neither name nor contents, and each must still be kept as a block of its own.
TEST(LargeInput, HundredThousandEmptyBlocks)
{
    DxfText text;
    text.section("BLOCKS");
    for (int i = 0; i < 100000; ++i)
        text.group(0, "BLOCK").endBlock();
    text.endSection().eof();
    BasicProcessor p;
    EXPECT_TRUE(parseWith(p, text.str()).complete);
    EXPECT_EQ(p.sections.front().blocks.size(), 100000u);
}

TEST(LargeInput, MillionVerticesInOnePolyline)
{
    int const n = 1000000;
    DxfText text;
    text.section("BLOCKS").group(0, "BLOCK").group(2, "B").group(0, "POLYLINE");
    // Each vertex has its own number as x, so the last x shows that the order was kept and none
    // was lost: 999999 for a million vertices.
    for (int i = 0; i < n; ++i)
        text.group(0, "VERTEX").group(10, i).group(20, 1.5);
    text.seqend().endBlock().endSection().eof();
    BasicProcessor p;
    EXPECT_TRUE(parseWith(p, text.str()).complete);
    PointList const& v = p.sections.front().blocks.front().polylines.front().vertices;
    // Fatal, because back() below needs a vertex to exist.
    ASSERT_EQ(v.size(), std::size_t(n));
    EXPECT_EQ(v.back().x, double(n - 1));
}

// Cut anywhere, a file matches exactly when its first section is whole.
TEST(LargeInput, TruncatedAtEveryByte)
{
    std::string const head = dxfLines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC"});
    std::string const text =
        head + dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "8", "1", "0", "POLYLINE", "70",
                         "1", "0", "VERTEX", "10", "1.5", "20", "-2", "0", "VERTEX", "10", "3", "20", "4", "0",
                         "SEQEND", "0", "TEXT", "1", "A DETENDRE", "T", "SUR ZIP", "0", "INSERT", "999",
                         "BUNDLE:3", "0", "ENDBLK", "0", "ENDSEC", "0", "EOF"});
    // Runs up to and including the full size, so the uncut text is tried as well.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::string const prefix = text.substr(0, cut);
        BasicProcessor p;
        Grammar::Result const r = parseWith(p, prefix);
        // The head counts as whole only with the line end after ENDSEC. Later cuts inside the
        // second section still match, through the first one.
        ASSERT_EQ(r.matched, cut >= head.size()) << "cut at " << cut;
        ASSERT_LE(r.length, cut);
    }
}

// Takes the literal as an array so that zero bytes inside it survive; a plain char pointer would
// end the text at the first. N - 1 leaves out the terminating zero.
template <std::size_t N>
std::string bytes(char const (&s)[N])
{
    return std::string(s, N - 1);
}

struct BadCase {
    char const* name;
    std::string text;
};

TEST(LargeInput, BinaryAndGarbageDoNotMatch)
{
    // The last two rows have a proper section around one bad code line, a zero byte or a number
    // too large for a code, and that alone must prevent the match.
    BadCase const cases[] = {
        {"binary sentinel", bytes("AutoCAD Binary DXF\r\n\x1a")},
        {"only blanks", "   \t  "},
        {"only line ends", "\n\r\n\r"},
        {"zero without name", "0\n"},
        {"NUL as a code", bytes("0\nSECTION\n\0\nx\n0\nENDSEC\n")},
        {"huge code", "0\nSECTION\n99999999999999999999\nx\n0\nENDSEC\n"},
    };
    for (BadCase const& c : cases) {
        TrelTest::RecordingProcessor p;
        EXPECT_FALSE(parseWith(p, c.text).matched) << c.name;
    }
}

} // namespace
