/*
 * Checks how percentages are written and read in the C and German locales. Values are factors, so
 * 1.0 is written as 100 %. One table fixes the exact text for a value, a second fixes what the
 * parser makes of a text and what it leaves over, and the last test feeds formatted text back into
 * the parser.
 */
#include "ZelCore/ZelLocale.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using ZelSystem::ZelLocale;

namespace {

struct FormatCase {
    QLocale::Language language;
    double value;
    ZelLocale::Options options;
    char const* text;
};

// ok says that the text starts with a number, complete that nothing follows the number, its unit
// and blanks. Without a number, value is 0 and rest is the whole text.
struct ParseCase {
    QLocale::Language language;
    char const* text;  // UTF-8
    bool ok;
    bool complete;
    double value;
    char const* rest;
};

QLocale localeOf(QLocale::Language language)
{
    return language == QLocale::C ? QLocale::c() : QLocale(language, QLocale::Germany);
}

} // namespace

TEST(ZelLocale, FormatsPercentagesInTheLocale)
{
    // 0.07 * 100 is 7.000000000000001 in doubles, so the row expecting 7 % checks that such noise
    // is not printed.
    FormatCase const cases[] = {
        {QLocale::C, 1.0, ZelLocale::WithUnit, "100 %"},
        {QLocale::C, 0.125, ZelLocale::WithUnit, "12.5 %"},
        {QLocale::C, 12.345, ZelLocale::WithUnit, "1,234.5 %"},
        {QLocale::C, 12.345, ZelLocale::WithUnit | ZelLocale::OmitGroupSeparator, "1234.5 %"},
        {QLocale::C, -0.5, ZelLocale::WithUnit, "-50 %"},
        {QLocale::C, 1e-7, ZelLocale::WithUnit, "1e-05 %"},
        {QLocale::C, 0.07, ZelLocale::WithUnit, "7 %"},
        {QLocale::C, 1e18, ZelLocale::WithUnit, "1e+20 %"},
        {QLocale::C, 1.0, ZelLocale::NoOption, "100"},
        {QLocale::German, 0.125, ZelLocale::WithUnit, "12,5 %"},
        {QLocale::German, 12.345, ZelLocale::WithUnit, "1.234,5 %"},
    };
    for (FormatCase const& c : cases)
        EXPECT_EQ(ZelLocale(localeOf(c.language)).formatPercentage(c.value, c.options), QString::fromUtf8(c.text))
            << c.text;
}

TEST(ZelLocale, ParsesTheLongestNumberPrefix)
{
    double const inf = HUGE_VAL;
    // A separator groups only when the digits after it fit: German 1.234 is 1234, while 12.5 there
    // is twelve and a half, and in C 1,5 stops after the 1. An exponent without digits is left
    // over, so 1e gives 1 % and the rest e. Overflow gives infinity and underflow zero, both still
    // complete.
    ParseCase const cases[] = {
        {QLocale::C, "100 %", true, true, 1.0, ""},
        {QLocale::C, "  12.5%  ", true, true, 0.125, ""},
        {QLocale::C, "50", true, true, 0.5, ""},
        {QLocale::C, ".5", true, true, 0.005, ""},
        {QLocale::C, "5.", true, true, 0.05, ""},
        {QLocale::C, "-12.5 %", true, true, -0.125, ""},
        {QLocale::C, "+3e1 %", true, true, 0.3, ""},
        {QLocale::C, "1,234.5 %", true, true, 12.345, ""},
        {QLocale::C, "12.5 % x", true, false, 0.125, "x"},
        {QLocale::C, "1,5", true, false, 0.01, ",5"},
        {QLocale::C, "1e", true, false, 0.01, "e"},
        {QLocale::C, "abc", false, false, 0.0, "abc"},
        {QLocale::C, "", false, false, 0.0, ""},
        {QLocale::C, "%", false, false, 0.0, "%"},
        {QLocale::C, "-", false, false, 0.0, "-"},
        {QLocale::C, "1e400 %", true, true, inf, ""},
        {QLocale::C, "-1e400", true, true, -inf, ""},
        {QLocale::C, "1e-400 %", true, true, 0.0, ""},
        {QLocale::C, "\xD9\xA5\xD9\xA0 %", true, true, 0.5, ""},  // Arabic-Indic 50
        {QLocale::German, "12,5 %", true, true, 0.125, ""},
        {QLocale::German, "1.234,5 %", true, true, 12.345, ""},
        {QLocale::German, "1.234 %", true, true, 12.34, ""},
        {QLocale::German, "12.5 %", true, true, 0.125, ""},
        {QLocale::German, "12,5 %abc", true, false, 0.125, "abc"},
    };
    for (ParseCase const& c : cases) {
        ZelLocale::ParseResult const r = ZelLocale(localeOf(c.language)).parsePercentage(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.complete, c.complete);
        // Allows a few units in the last place, as the value has been scaled by 100; equal
        // infinities pass.
        EXPECT_DOUBLE_EQ(r.value, c.value);
        EXPECT_EQ(r.rest, QString::fromUtf8(c.rest));
    }
}

TEST(ZelLocale, FormattedTextReadsBack)
{
    double const values[] = {1.0, 0.125, 1.2345678901234567, 12.345, 1e-7, 3e6, 0.0, -2.5};
    for (QLocale::Language language : {QLocale::C, QLocale::German}) {
        ZelLocale const locale(localeOf(language));
        for (double v : values) {
            ZelLocale::ParseResult const r = locale.parsePercentage(locale.formatPercentage(v, ZelLocale::WithUnit));
            EXPECT_TRUE(r.ok && r.complete) << v;
            // The tolerance is relative, so 0.0 has to come back exactly, while 1.2345678901234567
            // may lose its last digits.
            EXPECT_NEAR(r.value, v, std::fabs(v) * 1e-14) << v;
        }
    }
}
