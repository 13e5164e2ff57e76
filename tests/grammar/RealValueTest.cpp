// Group values read as reals: every spelling gives the double the general
// conversion (strtod, with a point as the decimal separator) gives for the same text, the short
// decimal forms the writers use included.
#include "DXFGrammar.h"
#include "BasicProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace ZelSystem::DXF;
using TrelTest::dxfLines;

namespace {

// The x of one POINT per value, read through the grammar.
std::vector<double> readAsX(std::vector<std::string> const& values)
{
    std::vector<std::string> lines{"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B"};
    for (std::string const& v : values)
        lines.insert(lines.end(), {"0", "POINT", "10", v});
    lines.insert(lines.end(), {"0", "ENDBLK", "0", "ENDSEC", "0", "EOF"});
    std::string const text = dxfLines(lines);
    BasicProcessor p;
    Grammar::Result const r = Grammar(&p).parse(text.data(), text.data() + text.size());
    EXPECT_TRUE(r.complete);
    std::vector<double> xs;
    for (Point const& point : p.sections.front().blocks.front().points)
        xs.push_back(point.x);
    return xs;
}

void expectSameAsStrtod(std::vector<std::string> const& values)
{
    std::vector<double> const xs = readAsX(values);
    ASSERT_EQ(xs.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        double const expected = std::strtod(values[i].c_str(), nullptr);
        // Bit for bit: the sign of a zero counts, and no value may be off by
        // one unit in the last place.
        EXPECT_EQ(std::memcmp(&xs[i], &expected, sizeof expected), 0)
            << values[i] << ": read " << xs[i] << ", expected " << expected;
    }
}

TEST(RealValue, ShortDecimalsAsTheGeneralConversion)
{
    ASSERT_STREQ(std::localeconv()->decimal_point, ".") << "strtod reads another decimal point here";
    std::vector<std::string> values;
    unsigned seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // Up to 19 digits, up to 22 of them after the point, any sign.
        int const digits = 1 + int(next() % 19);
        int const fraction = int(next() % (digits + 4 < 23 ? digits + 4 : 23));
        std::string number;
        for (int d = 0; d < digits; ++d)
            number += char('0' + next() % 10);
        if (fraction > 0) {
            while (int(number.size()) < fraction)
                number.insert(number.begin(), '0');
            number.insert(number.size() - std::size_t(fraction), ".");
        }
        char const* const sign = next() % 3 == 0 ? "-" : next() % 5 == 0 ? "+" : "";
        values.push_back(sign + number);
    }
    // Coordinates as the writers print them.
    for (int i = 0; i < 2000; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.4f", (double(next()) - 8e6) / 997.0);
        values.push_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%.15g", (double(next()) - 8e6) / 7919.0);
        values.push_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%.17g", double(next()) / 3.0);
        values.push_back(buffer);
    }
    expectSameAsStrtod(values);
}

TEST(RealValue, EdgesOfTheExactForm)
{
    expectSameAsStrtod({
        "9007199254740992",          // 2^53
        "9007199254740993",          // 2^53 + 1: not a double
        "9007199254740993.0",
        "900719925474099.3",
        "9999999999999999999",       // 19 digits
        "99999999999999999999",      // 20 digits
        "0.0000000000000000000001",  // 22 decimals
        "0.00000000000000000000001", // 23 decimals
        "1.2345678901234567890123",
        "0000000000000000000000000001.5",
        "-0",
        "-0.0",
        "+.5",
        "5.",
        "-.0",
        "0.1",
        "0.3",
        "2.675",
        "1.0000000000000002",
        "1.00000000000000011",
        "4.9406564584124654e-324",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "123456.789e-3",
        "1E5",
    });
}

} // namespace
