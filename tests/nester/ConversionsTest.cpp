// The nester's value conversions: parameter values, angles, symmetry
// trades and the narrowing of file numbers.
#include "NesterTestUtil.h"

#include "AssertionError.h"
#include "Nester/NesterNumbers.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/throw_exception.hpp>
#include <cmath>
#include <functional>
#include <limits>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using namespace NesterTest;

namespace {

// Runs the nester's small conversions by themselves, mostly from tables of an input and its
// expected result. The order goes from parameter texts to angles, the symmetry trade, the
// narrowing of file numbers and the fold text, and ends with the details a failure carries. Where
// a function answers through pointers, its outputs are first set to values that differ from most
// expected results, so that one left unwritten shows up.
double const kInf = std::numeric_limits<double>::infinity();
double const kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(NesterConversions, UnitValues)
{
    // Both results are compared to the last bit, so reordering the arithmetic behind the INCH
    // factor can fail here even if the value is as good as equal.
    EXPECT_EQ(Convertir_Une_String_CM_INCH_En_Unit("CM"), 1.0);
    EXPECT_EQ(Convertir_Une_String_CM_INCH_En_Unit("INCH"), 0.39375000000000615);
    // The text has to match exactly: lower case and a leading blank are refused with an exception,
    // not corrected.
    for (char const* bad : {"cm", "Inch", "", " CM", "MM"})
        EXPECT_THROW(Convertir_Une_String_CM_INCH_En_Unit(bad), AssertionError) << bad;
}

TEST(NesterConversions, RotationValues)
{
    // A text that gives no 16-bit number, such as "x" or "99999", counts as 0 and does not throw.
    // Only a number that was read but is not accepted, such as 30 or 270, throws.
    struct Case {
        char const* text;
        short value;
    } const cases[] = {{"", 0}, {"0", 0}, {"45", 45}, {"90", 90}, {"180", 180}, {"x", 0}, {"99999", 0}};
    for (Case const& c : cases)
        EXPECT_EQ(Convertir_Une_String_Rot_En_Chiffre(c.text), c.value) << c.text;
    for (char const* bad : {"30", "-90", "360", "270"})
        EXPECT_THROW(Convertir_Une_String_Rot_En_Chiffre(bad), AssertionError) << bad;
}

TEST(NesterConversions, FlagValues)
{
    // A bad flag is reported through status 8002 together with the value false, not by an
    // exception; the trailing blank in "TRUE " is enough to cause it.
    struct Case {
        char const* text;
        short status;
        bool value;
    } const cases[] = {{"TRUE", 0, true}, {"FALSE", 0, false}, {"true", 8002, false}, {"", 8002, false},
                       {"TRUE ", 8002, false}, {"1", 8002, false}};
    for (Case const& c : cases) {
        short status = -1;
        bool value = true;
        Convertir_Une_String_False_True_En_Booleen(c.text, &status, &value);
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NesterConversions, NormaliseAngle)
{
    // Results lie from 0 to 359, also for negative input. At the ends of 16 bits, 32767 is 91
    // turns (32760) and 7, and -32768 is -91 turns and -8, which becomes 352.
    struct Case {
        short in, out;
    } const cases[] = {{-90, 270}, {725, 5}, {-720, 0}, {0, 0}, {359, 359}, {360, 0}, {-1, 359},
                       {32767, 7}, {-32768, 352}};
    for (Case const& c : cases)
        EXPECT_EQ(Normalise_Angle(c.in), c.out) << c.in;
}

TEST(NesterConversions, FractionneAngle)
{
    // The base is the nearest multiple of the step and the fine part is the signed rest: 80 with
    // step 90 gives 90 and -10. A tie goes to the lower multiple (45 gives 0 and 45), and a base
    // of 360 wraps to 0, so 350 with step 45 gives 0 and -10. Without a step everything is fine
    // rotation, brought above -180 and up to 180: 181 becomes -179.
    struct Case {
        short angle, step, base, fine;
    } const cases[] = {
        {100, 90, 90, 10}, {80, 90, 90, -10}, {45, 90, 0, 45}, {350, 45, 0, -10}, {200, 0, 0, -160},
        {0, 90, 0, 0},     {-90, 90, 270, 0}, {180, 0, 0, 180}, {181, 0, 0, -179}, {360, 45, 0, 0},
        {30, 0, 0, 30},    {-30, 180, 0, -30},
    };
    for (Case const& c : cases) {
        short base = -1, fine = -1;
        Fractionne_Angle(c.angle, c.step, &base, &fine);
        EXPECT_EQ(base, c.base) << c.angle << "/" << c.step;
        EXPECT_EQ(fine, c.fine) << c.angle << "/" << c.step;
    }
    short out = 0;
    // Either output pointer may not be null, even when the other is given.
    EXPECT_THROW(Fractionne_Angle(10, 90, nullptr, &out), AssertionError);
    EXPECT_THROW(Fractionne_Angle(10, 90, &out, nullptr), AssertionError);
}

TEST(NesterConversions, RemplaceSymetrie)
{
    // A trade moves the angle by a half turn, down for a positive angle and up otherwise. Without
    // a rotation step the new angle must stay within the fine allowance: 175 becomes -5, within
    // 10, while 30 would become -150 and is left alone.
    struct Case {
        short step;
        double fineAllowed;
        short angle;
        bool traded;
        short after;
    } const cases[] = {
        {0, 0, 180, true, 0},     // a half turn is both symmetries
        {0, 0, -180, true, 0},
        {0, 10, 30, false, 30},   // 30 - 180 is past the allowance
        {0, 10, 175, true, -5},
        {0, 10, -175, true, 5},
        {90, 0, 90, true, -90},   // a rotation step allows any trade
        {0, 0, 0, false, 0},      // 0 + 180 is no whole turn
        {0, 180, 0, true, 180},
    };
    for (Case const& c : cases) {
        CDbPieceObject piece(QStringLiteral("P"));
        piece.rotationStep = c.step;
        piece.fineRotation = c.fineAllowed;
        // One symmetry is set and the other clear at the start. A trade swaps the two flags, and a
        // refusal must leave both flags and the angle as they were.
        bool drop = true, take = false;
        short angle = c.angle;
        EXPECT_EQ(Remplace_Symetrie(&piece, &drop, &take, &angle), c.traded) << c.angle;
        EXPECT_EQ(angle, c.after) << c.angle;
        EXPECT_EQ(drop, !c.traded) << c.angle;
        EXPECT_EQ(take, c.traded) << c.angle;
    }
}

// NaN, infinities and values past 16 bits never reach a conversion the
// language leaves undefined; a value a hair from a whole number is that number.
TEST(NesterConversions, FileNumbersNarrowSafely)
{
    // Fractions are cut toward zero, not rounded, so 1.5 gives 1 and -1.5 gives -1. Only a value
    // about a millionth or less from a whole number snaps to it: 29.999999 gives 30, but
    // 29.9999989 is 1.1 millionths away and gives 29. Out of range means 0, not the nearest limit.
    struct Case {
        double in;
        short whole;
    } const cases[] = {{-1.0, -1},       {-0.9999999, -1}, {-0.5, 0},      {0.9999995, 1},  {1.5, 1},
                       {-1.5, -1},       {32767.0, 32767}, {32768.0, 0},   {-32768.0, -32768},
                       {-32769.0, 0},    {kInf, 0}, {-kInf, 0}, {kNaN, 0},     {1e300, 0},
                       {89.9999999, 90}, {2.000001, 2},
                       // decimal texts 1e-6 from a whole number, read a hair farther off
                       {29.999999, 30},  {-0.999999, -1}, {0.999999, 1},   {-30.999999, -31},
                       {29.9999989, 29}, {-0.9999989, 0}, {-2.0000011, -2}};
    for (Case const& c : cases)
        EXPECT_EQ(wholeShort(c.in), c.whole) << c.in;

    EXPECT_EQ(shortOrZero(32767), 32767);
    EXPECT_EQ(shortOrZero(-32768), -32768);
    EXPECT_EQ(shortOrZero(32768), 0);
    // The smallest 32-bit int is written as a difference because 2147483648 by itself does not fit
    // an int.
    EXPECT_EQ(shortOrZero(-2147483647 - 1), 0);

    // Whole turns come off before narrowing, so 40000 gives 40 although it is past 16 bits, and
    // 1e10 leaves 280. Unlike Normalise_Angle, the sign stays: -90.2 gives -90, not 270.
    struct Angle {
        double in;
        short degrees;
    } const angles[] = {{89.9999999, 90}, {90.7, 90},  {-90.2, -90}, {725.0, 5},   {-720.0, 0},   {359.9999999, 0},
                        {1e10, 280},      {-1e10, -280}, {kInf, 0},    {-kInf, 0},    {kNaN, 0},
                        {40000.0, 40},    {-0.9999999, -1}, {29.999999, 30}, {-16.000001, -16}, {29.9999989, 29}};
    for (Angle const& a : angles)
        EXPECT_EQ(wholeDegrees(a.in), a.degrees) << a.in;
}

TEST(NesterConversions, FoldTexts)
{
    // One leading colon is optional and blanks or tabs around it and the word are dropped. A
    // second colon on either side, another word or lower case gives 0, no fold.
    struct Case {
        char const* text;  // what follows "FOLDABLE" on the comment line
        int fold;
    } const cases[] = {{":UP", 1}, {":DOWN", 2}, {"UP", 1}, {": UP ", 1}, {" :DOWN", 2}, {":up", 0},
                       {"", 0},    {":", 0},     {"::UP", 0}, {":SIDE", 0}, {":UP:", 0}, {"\t:\tDOWN\t", 2}};
    for (Case const& c : cases)
        EXPECT_EQ(foldOf(c.text), c.fold) << "\"" << c.text << "\"";
}

// Each failure of the nester names the processor's source and the function
// that raised it, whichever part of the import it comes from.
TEST(NesterConversions, FailuresNameTheProcessorSource)
{
    struct Case {
        char const* function;
        std::function<void()> call;
    } const cases[] = {
        {"Convertir_Une_String_CM_INCH_En_Unit", [] { Convertir_Une_String_CM_INCH_En_Unit("MM"); }},
        {"Nom_Style_Existe_Dans_Liste",
         [] {
             short index = 0;
             Nom_Style_Existe_Dans_Liste(nullptr, "S", &index);
         }},
        {"Fractionne_Angle", [] { Fractionne_Angle(10, 90, nullptr, nullptr); }},
        {"createBlockData",
         [] {
             NesterProcessor processor;  // no drawing
             processor.createBlockData();
         }},
    };
    for (Case const& c : cases) {
        // EXPECT_THROW would not hand over the exception, and the details inside it are what is
        // tested here.
        try {
            c.call();
            ADD_FAILURE() << c.function << ": no failure";
        } catch (AssertionError const& e) {
            // Boost returns a pointer to the stored value, itself a char pointer, or null if that
            // detail was never attached; hence the double pointer and the null check before it is
            // followed.
            char const* const* file = boost::get_error_info<boost::throw_file>(e);
            ASSERT_NE(file, nullptr) << c.function;
            EXPECT_STREQ(*file, "src/Nester/NesterProcessor") << c.function;
            char const* const* function = boost::get_error_info<boost::throw_function>(e);
            ASSERT_NE(function, nullptr) << c.function;
            // Searching for the name lets the recorded text hold more than the bare name, such as
            // a full signature.
            EXPECT_NE(std::string(*function).find(c.function), std::string::npos) << *function;
        }
    }
}
