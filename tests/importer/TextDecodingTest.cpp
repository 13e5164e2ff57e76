// Texts decoded through any codec Qt offers read as the codec itself reads
// them, whether or not they skip it.
#include "TextDecoding.h"

#include <QTextCodec>
#include <gtest/gtest.h>

#include <string>

using ZelSystem::DXF::decodeText;

namespace {

// Starts at 1: NUL has its own text in the test below.
std::string allAscii()
{
    std::string s;
    for (int c = 1; c < 0x80; ++c)
        s += char(c);
    return s;
}

} // namespace

TEST(TextDecoding, EveryCodecReadsAsItself)
{
    // Some literals are split because a hex escape takes in every hex digit after it, such as the
    // e after \xdf. The text with a NUL needs its length spelled out.
    std::string const texts[] = {
        "", "PIECE NAME:FRONT", allAscii(), "Gr\xf6\xdf" "e 38", "\x80\xa4 tail", std::string("a\0b", 3),
        "\xef\xbb\xbf" "BOM", "\\~yen",
    };
    int codecs = 0;
    for (int mib : QTextCodec::availableMibs()) {
        QTextCodec* codec = QTextCodec::codecForMib(mib);
        ASSERT_NE(codec, nullptr);
        ++codecs;
        for (std::string const& t : texts)
            EXPECT_EQ(decodeText(codec, t.data(), int(t.size())), codec->toUnicode(t.data(), int(t.size())))
                << codec->name().constData() << " on \"" << t << '"';
    }
    // Keeps the test from passing on an empty or tiny codec list.
    EXPECT_GT(codecs, 10);
}

TEST(TextDecoding, WithoutACodecLatinOne)
{
    // Latin-1 maps each byte to the code point of equal value, so 0xE9 becomes U+00E9.
    std::string const t = "caf\xe9";
    EXPECT_EQ(decodeText(nullptr, t.data(), int(t.size())), QString::fromLatin1("caf\xe9"));
}
