/*
 * Drives the percentage and scale validators with plain strings and no widget. Text is judged in
 * three ways: validate classifies it, validAndInRange reports whether it parses and whether its
 * value is allowed, and fixup rewrites it in place. The tests set a fixed locale wherever
 * separators matter, because a validator otherwise starts from the default one. Text is in percent
 * while the range is in factors, so 50 % stands for 0.5.
 */
#include "DXFOptionsWidget.h"

#include <QObject>
#include <gtest/gtest.h>

using ZelSystem::DXF::PercentageValidator;
using ZelSystem::DXF::ScaleValidator;

namespace {

struct Case {
    char const* input;
    QValidator::State state;
    bool parsed;
    bool inRange;
    char const* fixed;  // fixup result, or null to skip
};

// The owner outlives the validators, which are locals of the test bodies: they go first and detach
// themselves from it, so it does not delete them again.
class Validator : public ::testing::Test {
protected:
    QObject owner;
};

} // namespace

TEST_F(Validator, ClassifiesParsesAndFixesPercentages)
{
    // A value outside the range is still Acceptable: -5 % parses and only inRange turns false.
    // Trailing junk makes the text Intermediate and fixup cuts it off, but with junk in front
    // there is no number to keep. 214,748,364,700 % is the factor 2147483647, the maximum, and
    // 0.0001 % more is already too much.
    Case const cases[] = {
        {"", QValidator::Intermediate, false, false, ""},
        {"   ", QValidator::Intermediate, false, false, "   "},
        {"50 %", QValidator::Acceptable, true, true, "50 %"},
        {" 50% ", QValidator::Acceptable, true, true, "50 %"},
        {"50", QValidator::Acceptable, true, true, "50 %"},
        {"1,234.5 %", QValidator::Acceptable, true, true, "1,234.5 %"},
        {"12.5 %x", QValidator::Intermediate, false, false, "12.5 %"},
        {"12.5abc", QValidator::Intermediate, false, false, "12.5 %"},
        {"abc", QValidator::Intermediate, false, false, "abc"},
        {"x50 %", QValidator::Intermediate, false, false, "x50 %"},
        {"-5 %", QValidator::Acceptable, true, false, "-5 %"},
        {"0 %", QValidator::Acceptable, true, true, "0 %"},
        {"214,748,364,700 %", QValidator::Acceptable, true, true, nullptr},
        {"214748364700.0001 %", QValidator::Acceptable, true, false, nullptr},
        {"1e400 %", QValidator::Acceptable, true, false, nullptr},
    };
    PercentageValidator validator(&owner);
    validator.setLocale(QLocale::c());
    EXPECT_FALSE(validator.allowEmpty());
    for (Case const& c : cases) {
        SCOPED_TRACE(c.input);
        QString input = QString::fromUtf8(c.input);
        int pos = 0;
        EXPECT_EQ(validator.validate(input, pos), c.state);
        EXPECT_EQ(input, QString::fromUtf8(c.input));  // validate leaves the text alone
        // This has to come before fixup, which changes input.
        EXPECT_EQ(validator.validAndInRange(input), std::make_pair(c.parsed, c.inRange));
        if (c.fixed) {
            validator.fixup(input);
            EXPECT_EQ(input, QString::fromUtf8(c.fixed));
        }
    }
}

TEST_F(Validator, MaximumIsInRangeWithinTolerance)
{
    PercentageValidator validator(&owner);
    validator.setLocale(QLocale::c());
    double const max = 2147483647.0;
    ZelSystem::ZelLocale const locale(QLocale::c());
    EXPECT_EQ(validator.validAndInRange(locale.formatPercentage(max + 1e-12, ZelSystem::ZelLocale::WithUnit)),
              std::make_pair(true, true));
    // The text reads back as a tiny negative factor, which still counts as zero here.
    EXPECT_EQ(validator.validAndInRange(locale.formatPercentage(-1e-13, ZelSystem::ZelLocale::WithUnit)),
              std::make_pair(true, true));
    EXPECT_EQ(validator.valueRange(), std::make_pair(0.0, max));
    EXPECT_EQ(validator.valueRangeStr(), std::make_pair(QString("0 %"), QString("214,748,364,700 %")));
}

TEST_F(Validator, EmptyTextIsAcceptableWhenAllowed)
{
    PercentageValidator validator(&owner, true);
    QString input = "  ";
    int pos = 0;
    EXPECT_EQ(validator.validate(input, pos), QValidator::Acceptable);
    // Blank text holds no number, yet with allowEmpty it counts as parsed and in range; without it
    // the same call gives false twice.
    EXPECT_EQ(validator.validAndInRange(input), std::make_pair(true, true));
    validator.fixup(input);
    EXPECT_EQ(input, "  ");
}

TEST_F(Validator, UsesItsOwnLocale)
{
    PercentageValidator validator(&owner);
    validator.setLocale(QLocale(QLocale::German, QLocale::Germany));
    QString input = "12,5 %abc";
    int pos = 0;
    EXPECT_EQ(validator.validate(input, pos), QValidator::Intermediate);
    validator.fixup(input);
    EXPECT_EQ(input, "12,5 %");
    EXPECT_EQ(validator.validate(input, pos), QValidator::Acceptable);
    EXPECT_EQ(validator.valueRangeStr().second, "214.748.364.700 %");
}

TEST_F(Validator, ScaleRangeExcludesZeroAndInfinity)
{
    ScaleValidator validator(&owner);
    validator.setLocale(QLocale::c());
    EXPECT_EQ(validator.parent(), &owner);
    EXPECT_EQ(validator.validAndInRange("50 %"), std::make_pair(true, true));
    // All of these parse but miss the range. Text without a unit is still a percentage, so -1e-13
    // is the factor -1e-15, and even that close to zero it is out.
    for (char const* text : {"0 %", "-0 %", "-1e-13", "-1 %", "1e400 %", "214748364700.0001 %"})
        EXPECT_EQ(validator.validAndInRange(text), std::make_pair(true, false)) << text;
    EXPECT_EQ(validator.validAndInRange("abc"), std::make_pair(false, false));
    QString zero = "0 %";
    int pos = 0;
    EXPECT_EQ(validator.validate(zero, pos), QValidator::Acceptable);  // range is not tested while typing
}
