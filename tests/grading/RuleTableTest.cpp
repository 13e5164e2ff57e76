// The rule table: nest, units, offsets, new rules, DXF texts, real files
// and hostile input.
#include "GradingTestUtil.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using GradingTest::logTexts;
using GradingTest::parseText;

namespace {

struct NestEntry {
    int number;
    SizeBreak::Value sizeBreak;
    QString name;
};

// Flattens the nest into plain entries in the order of its size numbers, so that a test can write
// down what it expects. On the way it checks for each size that the colour follows from the size
// break and that the flag is set.
std::vector<NestEntry> nestOf(RuleTable const& table)
{
    std::vector<NestEntry> entries;
    GradingNest const nest = table.gradingNest();
    for (SizeNumber const& n : nest.sizeNumberList()) {
        GradingSize const* size = nest.size(n);
        entries.push_back({n.value(), size->sizeBreak.value(), size->name});
        EXPECT_EQ(size->colour, size->sizeBreak.color());
        EXPECT_TRUE(size->flag);
    }
    return entries;
}

void expectNest(RuleTable const& table, std::vector<NestEntry> const& expected)
{
    std::vector<NestEntry> const got = nestOf(table);
    // The loop indexes both lists, so a differing length ends the comparison here.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].number, expected[i].number);
        EXPECT_EQ(got[i].sizeBreak, expected[i].sizeBreak);
        EXPECT_EQ(got[i].name, expected[i].name);
    }
}

void expectOffset(Point2D const& got, double x, double y)
{
    // An absolute tolerance is used because scaling by factors such as 0.1 is not exact in binary.
    EXPECT_NEAR(got.x, x, 1e-12);
    EXPECT_NEAR(got.y, y, 1e-12);
}

// The number depends on the position alone: index minus (count - 1) / 2 in whole numbers, so four
// sizes run from -1 to 2 and seven from -3 to 3. The size break depends on the distance from the
// sample size. With D as sample of seven, B and C are both Small and just the outermost A is
// xsmall.
TEST(RuleTable, NumbersSizesAroundTheMiddleWithBreaksFromTheSample)
{
    using B = SizeBreak;
    RuleTable four;
    ASSERT_TRUE(parseText(four, "GRADE RULE TABLE: Four\nSIZE LIST: S M L XL\nSAMPLE SIZE: M\n"));
    EXPECT_EQ(four.gradingNest().name(), "Four");
    expectNest(four, {{-1, B::Small, "S"}, {0, B::medium, "M"}, {1, B::large, "L"}, {2, B::xlarge, "XL"}});

    RuleTable seven;
    ASSERT_TRUE(parseText(seven, "SIZE LIST: A B C D E F G\nSAMPLE SIZE: D\n"));
    expectNest(seven, {{-3, B::xsmall, "A"}, {-2, B::Small, "B"}, {-1, B::Small, "C"}, {0, B::medium, "D"},
                       {1, B::large, "E"}, {2, B::large, "F"}, {3, B::xlarge, "G"}});

    RuleTable one;
    ASSERT_TRUE(parseText(one, "SIZE LIST: M\nSAMPLE SIZE: M\n"));
    expectNest(one, {{0, B::medium, "M"}});

    RuleTable none;
    ASSERT_TRUE(parseText(none, ""));
    EXPECT_TRUE(none.gradingNest().sizeNumberList().isEmpty());
    EXPECT_EQ(none.gradingNest().name(), "");
}

TEST(RuleTable, EverySizeEntersTheNestWithoutAKnownSampleSize)
{
    using B = SizeBreak;
    // A sample size that is missing and one that is not in the list have the same effect: the
    // first size takes the medium break and the later ones count up from it. The numbers stay
    // centred, so size -1 still gets the first pair of the rule and size 1 the third.
    for (char const* text : {"SIZE LIST: S M L\nRULE: DELTA 1 1 0 2 0 3 0\n",
                             "SIZE LIST: S M L\nSAMPLE SIZE: XL\nRULE: DELTA 1 1 0 2 0 3 0\n"}) {
        SCOPED_TRACE(text);
        RuleTable table;
        ASSERT_TRUE(parseText(table, text));
        expectNest(table, {{-1, B::medium, "S"}, {0, B::large, "M"}, {1, B::xlarge, "L"}});
        expectOffset(table.offset(1, SizeNumber(-1)), 1, 0);
        expectOffset(table.offset(1, SizeNumber(1)), 3, 0);
    }
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST(RuleTable, UnitsScaleOffsetsWithTheCallersFactor)
{
    struct UnitCase {
        char const* units;
        double factor;
        double expected;
    };
    // The caller's factor is multiplied by that of the unit word: ENGLISH with 2.0 gives 2.0 *
    // 2.5396825396825. An unknown or absent unit leaves the caller's factor as it is.
    UnitCase const cases[] = {
        {"UNITS: METRIC\n", 1.0, 0.1},           {"UNITS:   metric  \n", 1.0, 0.1},
        {"UNITS: ENGLISH\n", 2.0, 2.0 * 2.5396825396825}, {"UNITS: Imperial\n", 1.0, 2.5396825396825},
        {"UNITS: FURLONG\n", 3.0, 3.0},          {"", 0.5, 0.5},
    };
    for (UnitCase const& c : cases) {
        SCOPED_TRACE(c.units);
        RuleTable table;
        ASSERT_TRUE(parseText(table, std::string(c.units) + "SIZE LIST: M\nRULE: DELTA 1 10 -20\n", c.factor));
        EXPECT_DOUBLE_EQ(table.parser().unitFactor, c.expected);
        // A single size has the number 0. The rule's 10 and -20 are scaled when the offset is
        // asked for, so METRIC gives 1 and -2.
        Point2D const o = table.offset(1, SizeNumber(0));
        EXPECT_DOUBLE_EQ(o.x, 10 * c.expected);
        EXPECT_DOUBLE_EQ(o.y, -20 * c.expected);
    }
}

TEST(RuleTable, UnitFactorIsOneBeforeAnyFill)
{
    RuleTable table;
    EXPECT_EQ(table.parser().unitFactor, 1.0);
    // Without a previous parse the factor is 1, so the point is stored unchanged, and the first
    // rule of an empty table gets number 1.
    EXPECT_EQ(table.setOffset({{2.0, -3.0}}), 1);
    std::vector<Point2D> const& stored = table.parser().rules.at(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], Point2D(2.0, -3.0));
}

TEST(RuleTable, OffsetOfAMissingRuleOrSizeIsZeroWithALogLine)
{
    RuleTable table;
    // Rule 1 has two pairs for three sizes, so it covers S and M but not L, which is size 1. Rule
    // 2 is complete.
    ASSERT_TRUE(parseText(table, "SIZE LIST: S M L\nSAMPLE SIZE: M\nRULE: DELTA 1 1 1 2 2\n"
                                 "RULE: DELTA 2 1 1 2 2 3 3\n"));
    expectOffset(table.offset(2, SizeNumber(1)), 3, 3);
    // Checked before the misses, so that the three lines compared below come from them alone.
    EXPECT_TRUE(logTexts().isEmpty());

    expectOffset(table.offset(9, SizeNumber(0)), 0, 0);   // no such rule
    expectOffset(table.offset(1, SizeNumber(1)), 0, 0);   // rule shorter than the size list
    expectOffset(table.offset(2, SizeNumber(5)), 0, 0);   // size not in the nest
    EXPECT_EQ(logTexts(), (QStringList{"Rule 9 doesn't exist", "Rule 1 has no offset for size 1",
                                       "Rule 2 has no offset for size 5"}));
}

TEST(RuleTable, OffsetOfAnEmptyTableIsZeroWithALogLine)
{
    RuleTable table;
    EXPECT_FALSE(table.ruleExist(0));
    // 0 is also the result setOffset returns for a refusal, but a rule of that number may exist in
    // a file, so it is looked up like any other.
    expectOffset(table.offset(0, SizeNumber(0)), 0, 0);
    EXPECT_EQ(logTexts(), QStringList{"Rule 0 doesn't exist"});
}

TEST(RuleTable, SetOffsetNumbersNewRulesAfterTheLargest)
{
    RuleTable table;
    ASSERT_TRUE(parseText(table, "UNITS: METRIC\nSIZE LIST: M\nRULE: DELTA 5 0 0\n"));
    // setOffset takes scaled values and divides by the unit factor before storing: with METRIC 1.0
    // becomes 1.0 / 0.1 = 10. offset() multiplies again, so the caller gets back what was put in.
    EXPECT_EQ(table.setOffset({{1.0, 2.0}}), 6);
    std::vector<Point2D> const& stored = table.parser().rules.at(6);
    EXPECT_DOUBLE_EQ(stored[0].x, 10.0);
    EXPECT_DOUBLE_EQ(stored[0].y, 20.0);
    expectOffset(table.offset(6, SizeNumber(0)), 1.0, 2.0);
}

TEST(RuleTable, SetOffsetHandsOutOnlyPositiveShortNumbers)
{
    struct NumberCase {
        char const* rules;
        short expected;
    };
    // The new number is the largest one plus 1, but at least 1: after -5 it is 1 and not -4, after
    // -1 it is not 0, as 0 means refusal. 32767 is the last number a short can hold, so 32766
    // still has a successor. After 2147483647 even an int could not count on.
    NumberCase const cases[] = {
        {"", 1},
        {"RULE: DELTA -5 0 0\n", 1},
        {"RULE: DELTA -1 0 0\n", 1},
        {"RULE: DELTA 32766 0 0\n", 32767},
        {"RULE: DELTA 32767 0 0\n", 0},
        {"RULE: DELTA 40000 0 0\n", 0},
        {"RULE: DELTA 2147483647 0 0\n", 0},
    };
    for (NumberCase const& c : cases) {
        SCOPED_TRACE(c.rules);
        // Clears the log lines of the previous case, without which the checks for none or exactly
        // one line would fail.
        TrelTest::resetHost();
        RuleTable table;
        ASSERT_TRUE(parseText(table, c.rules));
        std::size_t const before = table.parser().rules.size();
        EXPECT_EQ(table.setOffset({{1.0, 1.0}}), c.expected);
        if (c.expected != 0) {
            EXPECT_TRUE(table.ruleExist(c.expected));
            EXPECT_TRUE(logTexts().isEmpty());
        } else {
            // A refused rule must leave the table as it was and say so in one log line.
            EXPECT_EQ(table.parser().rules.size(), before);
            ASSERT_EQ(logTexts().size(), 1);
            EXPECT_TRUE(logTexts()[0].startsWith("Rule number ")) << logTexts()[0].toStdString();
        }
    }
}

TEST(RuleTable, ClearForgetsEverything)
{
    RuleTable table;
    ASSERT_TRUE(parseText(table, "UNITS: METRIC\nGRADE RULE TABLE: T\nSIZE LIST: S M\nRULE: DELTA 1 1 1 2 2\n"));
    // The unit factor has to go back to 1 as well: the next text names no unit, and with a METRIC
    // factor left over its offset 4 would come out as 0.4.
    table.clear();
    EXPECT_EQ(table.name(), "");
    EXPECT_TRUE(table.getSizeList().empty());
    EXPECT_FALSE(table.ruleExist(1));
    EXPECT_TRUE(table.gradingNest().sizeNumberList().isEmpty());
    EXPECT_EQ(table.parser().unitFactor, 1.0);
    EXPECT_TRUE(parseText(table, "SIZE LIST: M\nRULE: DELTA 1 4 4\n"));
    expectOffset(table.offset(1, SizeNumber(0)), 4, 4);
}

TEST(RuleTable, InitRuleTableTakesKeysFromDxfTexts)
{
    auto text = [](std::string t) {
        Text record;
        record.text = std::move(t);
        return record;
    };
    Section entities;
    entities.name = "ENTITIES";
    // The keys are found in any case and with leading blanks. Of two UNITS texts the later one
    // wins, and its factor replaces the earlier one: the result is 0.1, not 0.1 times the ENGLISH
    // factor. "A:B:C" has no known key and is ignored.
    entities.texts = {text("sample size: M "), text(" UNITS: ENGLISH"), text("UNITS: METRIC"), text("A:B:C")};
    Block first;
    // Sizes are gathered from the blocks in order of first appearance, so the S of the second
    // block adds nothing. SIZE LIST is another key than SIZE here, and X stays out.
    first.texts = {text("SIZE: S"), text("Size:M"), text("SIZE LIST: X")};
    Block second;
    second.texts = {text("SIZE: S"), text("SIZE:L")};
    entities.blocks = {first, second};

    RuleTable table;
    table.initRuleTable({entities}, 1.0);
    EXPECT_EQ(table.parser().sampleSize, "M");
    EXPECT_EQ(table.parser().units, "METRIC");
    EXPECT_DOUBLE_EQ(table.parser().unitFactor, 0.1);
    EXPECT_EQ(table.getSizeList(), (std::vector<std::string>{"S", "M", "L"}));
    // M is the middle of three sizes and also the sample, so both the numbers and the breaks
    // centre on it.
    expectNest(table, {{-1, SizeBreak::Small, "S"}, {0, SizeBreak::medium, "M"}, {1, SizeBreak::large, "L"}});
}

TEST(RuleTable, ReadsTheGradedTShirtTable)
{
    QString const path = TrelTest::corpusFile("w_ss_graded.rul");
    if (path.isEmpty())
        GTEST_SKIP() << "corpus file w_ss_graded.rul not found";
    // The file is handed over unopened; parse() opens the device itself.
    QFile file(path);
    RuleTable table;
    ASSERT_TRUE(table.parse(file, 1.0));
    EXPECT_EQ(table.name(), "W SS");
    EXPECT_EQ(table.parser().sampleSize, "XS");
    EXPECT_EQ(table.getSizeList(), (std::vector<std::string>{"XS", "S", "M", "L", "XL", "2XL"}));
    EXPECT_DOUBLE_EQ(table.parser().unitFactor, 0.1);  // METRIC
    auto const& rules = table.parser().rules;
    ASSERT_EQ(rules.size(), 366u);
    // The map is sorted by rule number, so 366 entries from 0 to 365 mean that there is no gap.
    EXPECT_EQ(rules.begin()->first, 0);
    EXPECT_EQ(rules.rbegin()->first, 365);
    for (auto const& rule : rules)
        EXPECT_EQ(rule.second.size(), 6u) << rule.first;
    // Rule 1 at L: 30.00 -31.75 in millimetres.
    QList<SizeNumber> const sizes = table.gradingNest().sizeNumberList();
    ASSERT_EQ(sizes.size(), 6);
    // Six sizes start at -(6 - 1) / 2 = -2 in whole numbers, which puts L, the fourth, at 1.
    EXPECT_EQ(sizes.front().value(), -2);
    expectOffset(table.offset(1, sizes[3]), 3.0, -3.175);
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST(RuleTable, ReadsTheOneRuleTable)
{
    QString const path = TrelTest::corpusFile("amelia_azul_prova.rul");
    if (path.isEmpty())
        GTEST_SKIP() << "corpus file amelia_azul_prova.rul not found";
    QFile file(path);
    RuleTable table;
    ASSERT_TRUE(table.parse(file, 1.0));
    EXPECT_EQ(table.name(), "AMELIA AZUL prova");
    EXPECT_EQ(table.parser().sampleSize, "M");
    EXPECT_EQ(table.getSizeList(), (std::vector<std::string>{"XS", "S", "M", "L", "XL"}));
    // With five sizes the single rule must have five pairs, one for each.
    ASSERT_EQ(table.parser().rules.size(), 1u);
    EXPECT_EQ(table.parser().rules.at(1).size(), 5u);
}

TEST(RuleTable, DeviceThatCannotBeOpenedLeavesTheTableAlone)
{
    RuleTable table;
    ASSERT_TRUE(parseText(table, "GRADE RULE TABLE: Kept\n"));
    QFile missing("/nonexistent/folder/table.rul");
    // The device is opened before the old contents are dropped, so a failure costs nothing and the
    // earlier name is still there.
    EXPECT_FALSE(table.parse(missing, 1.0));
    EXPECT_EQ(table.name(), "Kept");
    EXPECT_TRUE(logTexts().isEmpty());
}

// A device that opens normally and then throws at the first read, which leads parse() past the
// opening and into its error handling. Being sequential, it has no size that could be asked for.
class FailingDevice : public QIODevice {
public:
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { throw std::runtime_error("read failure"); }
    qint64 writeData(char const*, qint64) override { return -1; }
};

TEST(RuleTable, ReadingStopsAtTheFirstNulOfAnEndlessDevice)
{
    QFile zeros("/dev/zero");
    if (!QFileInfo::exists(zeros.fileName()))
        GTEST_SKIP() << "no /dev/zero";
    RuleTable table;
    // The first byte is already a NUL, so the text is empty and an empty text is complete. Reading
    // to the end of the device instead would not return.
    EXPECT_TRUE(table.parse(zeros, 1.0));
    EXPECT_TRUE(table.getSizeList().empty());
}

TEST(RuleTable, AnExceptionWhileReadingIsLoggedAndFails)
{
    RuleTable table;
    FailingDevice device;
    // The exception must not leave parse(): the caller sees false and one log line.
    EXPECT_FALSE(table.parse(device, 1.0));
    EXPECT_EQ(logTexts(), QStringList{"Error while parsing rule table"});
}

TEST(RuleTable, HostileTextsEndInAResultNotACrash)
{
    // The fixed seed makes the junk the same in each run.
    std::mt19937 random(7);
    std::string junk(200000, '\0');
    // The values run from 1 to 255. A NUL would end the text early and most of the junk would go
    // unread.
    for (char& c : junk)
        c = char(1 + random() % 255);
    // The last character must not be a line end, so that the last line stays open and the expected
    // result is false.
    junk.back() = 'x';

    // The list runs from S0 to S4999 with S2500 as sample, and rule 1 gets 5000 pairs (1, -1), one
    // for each size.
    std::string manySizes = "SIZE LIST:";
    std::string longRule = "RULE: DELTA 1";
    for (int i = 0; i < 5000; ++i) {
        manySizes += " S" + std::to_string(i);
        longRule += " 1 -1";
    }
    manySizes += "\nSAMPLE SIZE: S2500\n" + longRule + "\n";

    struct HostileCase {
        char const* what;
        std::string text;
        bool complete;
    };
    // Size and range alone are no reason to fail: the two cases that expect false have no line end
    // at their end, while the others are complete although their numbers do not fit a double or an
    // int.
    HostileCase const cases[] = {
        {"binary junk", junk, false},
        {"one very long line", std::string(5000000, 'x'), false},
        {"long separator runs", "RULE: DELTA 1 1 1" + std::string(1000000, ',') + "\n", true},
        {"huge numbers", "SIZE LIST: M\nRULE: DELTA 1 1e400 -1e-400 " + std::string(400, '9') + " 1\n", true},
        {"rule number past int range", "RULE: DELTA 99999999999 1 1\n", true},
        {"thousands of sizes", manySizes, true},
    };
    for (HostileCase const& c : cases) {
        SCOPED_TRACE(c.what);
        RuleTable table;
        EXPECT_EQ(parseText(table, c.text), c.complete);
    }

    RuleTable big;
    ASSERT_TRUE(parseText(big, manySizes));
    QList<SizeNumber> const sizes = big.gradingNest().sizeNumberList();
    ASSERT_EQ(sizes.size(), 5000);
    // Looks up all 5000 sizes, which shows that the numbers and pairs still match at both ends of
    // the list.
    for (SizeNumber const& size : sizes)
        expectOffset(big.offset(1, size), 1, -1);
    EXPECT_TRUE(logTexts().isEmpty());

    RuleTable huge;
    ASSERT_TRUE(parseText(huge, "SIZE LIST: M\nRULE: DELTA 1 1e400 -1e-400\n"));
    // 1e400 is beyond the range of a double and is kept as infinity, not taken as a broken number
    // that would shift the pairs.
    EXPECT_TRUE(std::isinf(huge.offset(1, SizeNumber(0)).x));

    RuleTable pastInt;
    ASSERT_TRUE(parseText(pastInt, "RULE: DELTA 99999999999 1 1\n"));
    // 99999999999 does not fit an int, so the rule is left out instead of being filed under a
    // wrapped number.
    EXPECT_TRUE(pastInt.parser().rules.empty());
}

} // namespace
