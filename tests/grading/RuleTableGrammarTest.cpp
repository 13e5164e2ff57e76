// The rule-table text format, one short text per case.
#include "GradingTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

namespace {

using Rules = std::map<int, std::vector<Point2D>>;

// complete is the result expected from the parse, separate from what was stored: "SAMPLE SIZE: M"
// without a line end gives false, yet the sample size M is kept.
struct GrammarCase {
    char const* what;
    std::string text;
    bool complete;
    std::string units;
    std::string tableName;
    std::string sampleSize;
    std::vector<std::string> sizes;
    Rules rules;
};

// A rule's numbers are taken in pairs, with blanks, commas, line ends and END as mere separators:
// after rule number 1, "1 END 2" is the point (1, 2). In "1 1 2 3" the 3 has no partner and is
// dropped. UNITS keeps the blank after its colon, hence " METRIC", while the table name drops that
// blank but keeps a trailing one, hence "T1 ".
std::vector<GrammarCase> const grammarCases = {
    {"empty text", "", true, "", "", "", {}, {}},
    {"headers with LF",
     "UNITS: METRIC\nGRADE RULE TABLE: T1 \nSAMPLE SIZE: M\nSIZE LIST: S M L\n", true,
     " METRIC", "T1 ", "M", {"S", "M", "L"}, {}},
    {"headers with CR LF",
     "UNITS: METRIC\r\nGRADE RULE TABLE: T1 \r\nSAMPLE SIZE: M\r\nSIZE LIST: S M L\r\n", true,
     " METRIC", "T1 ", "M", {"S", "M", "L"}, {}},
    {"END alone as the last line", "SIZE LIST: S\nEND", true, "", "", "", {"S"}, {}},
    {"END with a blank before it", "SIZE LIST: S\n END", false, "", "", "", {"S"}, {}},
    {"END separates pairs", "RULE: DELTA 1 1 END 2\n", true, "", "", "", {}, {{1, {{1, 2}}}}},
    {"rule over several lines", "RULE: DELTA 3\n 1 2\n3 4,\n,5 6\n", true, "", "", "", {},
     {{3, {{1, 2}, {3, 4}, {5, 6}}}}},
    {"rule number on the next line", "RULE:\nDELTA\n7 1 1\n", true, "", "", "", {}, {{7, {{1, 1}}}}},
    {"lone trailing number skips its line", "RULE: DELTA 1 1 2 3\nUNITS: X\n", true, " X", "", "", {},
     {{1, {{1, 2}}}}},
    {"head without a number", "RULE: DELTA x\n1 2\n", true, "", "", "", {}, {}},
    {"exponent without digits is no number", "RULE: DELTA 1 1e 2\n", true, "", "", "", {}, {{1, {}}}},
    {"numbers with dots and exponents", "  RULE: DELTA -2 .5 -5.e-1 +1E2 3\n", true, "", "", "", {},
     {{-2, {{0.5, -0.5}, {100, 3}}}}},
    {"first rule of a number wins", "RULE: DELTA 3 1 1\nRULE: DELTA 3 2 2\n", true, "", "", "", {},
     {{3, {{1, 1}}}}},
    {"ends right after a rule's last number", "RULE: DELTA 1 1 2", true, "", "", "", {}, {{1, {{1, 2}}}}},
    {"repeated headers", "UNITS: A\nUNITS: B\nSIZE LIST: S\nSIZE LIST: M L\nSAMPLE SIZE: S\nSAMPLE SIZE: L\n",
     true, " B", "", "L", {"S", "M", "L"}, {}},
    {"sample size with trailing blanks", "SAMPLE SIZE: M  \n", true, "", "", "M", {}, {}},
    {"last line without line end", "SAMPLE SIZE: M", false, "", "", "M", {}, {}},
    {"comma inside a size name", "SIZE LIST: S,M L \n", true, "", "", "", {"S,M", "L"}, {}},
    {"lower-case keywords are other lines", "units: METRIC\nrule: delta 1 1 1\n", true, "", "", "", {}, {}},
    {"END is text inside a value", "UNITS: ENDLESS\nGRADE RULE TABLE:AEND B\n", true, " ENDLESS", "AEND B", "",
     {}, {}},
    {"8-bit size names", "SIZE LIST: \xC4" "1 \xFF\n", true, "", "", "", {"\xC4" "1", "\xFF"}, {}},
};

TEST(RuleTableGrammar, ReadsEachCase)
{
    for (GrammarCase const& c : grammarCases) {
        SCOPED_TRACE(c.what);
        RuleTable table;
        EXPECT_EQ(GradingTest::parseText(table, c.text), c.complete);
        RuleTable::Parser const& p = table.parser();
        EXPECT_EQ(p.units, c.units);
        EXPECT_EQ(p.tableName, c.tableName);
        EXPECT_EQ(p.sampleSize, c.sampleSize);
        EXPECT_EQ(p.sizeList, c.sizes);
        // Equal counts rule out surplus rules, so walking the expected ones is enough. A failed
        // ASSERT leaves the whole test, so later cases do not run then.
        ASSERT_EQ(p.rules.size(), c.rules.size());
        for (auto const& rule : c.rules) {
            // The rule must be there before at() is called, which would throw for a missing
            // number.
            ASSERT_TRUE(table.ruleExist(rule.first)) << rule.first;
            std::vector<Point2D> const& got = p.rules.at(rule.first);
            // The loop below indexes both vectors with one counter, so their lengths have to agree
            // first.
            ASSERT_EQ(got.size(), rule.second.size()) << rule.first;
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_DOUBLE_EQ(got[i].x, rule.second[i].x);
                EXPECT_DOUBLE_EQ(got[i].y, rule.second[i].y);
            }
        }
    }
}

TEST(RuleTableGrammar, ReadsOnlyUpToTheFirstNul)
{
    // The second SIZE LIST and the UNITS line lie behind the NUL and must leave no trace in the
    // table.
    static char const text[] = "SIZE LIST: S\n\0SIZE LIST: M\nUNITS: X";
    RuleTable table;
    // The length is passed explicitly because a string built from the pointer alone would end at
    // the NUL; the - 1 drops the literal's own terminator. The result is true although "UNITS: X"
    // has no line end, since the part before the NUL is complete.
    EXPECT_TRUE(GradingTest::parseText(table, std::string(text, sizeof text - 1)));
    EXPECT_EQ(table.getSizeList(), std::vector<std::string>{"S"});
    EXPECT_EQ(table.parser().units, "");
}

} // namespace
