// Cell levels read exponents as std::frexp gives them and scale
// coordinates by powers of two exactly as std::ldexp does, to the last bit,
// over the whole range of doubles.
#include "Pieces/CellLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using ZelSystem::DXF::CellLevels::frexpExponent;
using ZelSystem::DXF::CellLevels::timesPowerOfTwo;

namespace {

// Comparing bit patterns instead of values keeps 0.0 apart from -0.0 and lets a NaN equal itself,
// neither of which == on doubles does.
std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

TEST(CellLevels, PowerOfTwoScalingIsLdexpBitForBit)
{
    double const special[] = {0.0, -0.0, 1.0, -1.5, 0.1, 1e-300, 5e-324, 2.2250738585072014e-308, 1e300,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    // Strides of 50 lead from -2200 through -1100 to -1050; single steps then run to 1100, and
    // strides of 50 resume. The far ends exceed the whole exponent span of a double, so even
    // 5e-324 overflows and the largest double underflows to zero.
    for (int e = -2200; e <= 2200; e += (e > -1100 && e < 1100) ? 1 : 50) {
        for (double v : special)
            ASSERT_EQ(bitsOf(timesPowerOfTwo(v, e)), bitsOf(std::ldexp(v, e))) << v << " e " << e;
        for (int k = 0; k < 20; ++k) {
            std::uint64_t const b = anyBits(random);
            double v;
            std::memcpy(&v, &b, sizeof v);
            if (std::isnan(v))
                continue;
            ASSERT_EQ(bitsOf(timesPowerOfTwo(v, e)), bitsOf(std::ldexp(v, e))) << v << " e " << e;
        }
    }
}

TEST(CellLevels, ExponentIsFrexpsForEveryFiniteDouble)
{
    auto frexpOf = [](double v) {
        int e = 0;
        std::frexp(v, &e);
        return e;
    };
    for (double v : {0.0, -0.0, 5e-324, -5e-324, 1e-310, 2.2250738585072009e-308, 2.2250738585072014e-308, 0.5, 1.0,
                     3.0, -7.25, 1e300, std::numeric_limits<double>::max()})
        EXPECT_EQ(frexpExponent(v), frexpOf(v)) << v;
    std::mt19937_64 random(11);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    for (int k = 0; k < 200000; ++k) {
        std::uint64_t b = anyBits(random);
        // Odd rounds keep only the low k % 53 bits, which clears sign and exponent: k = 7 leaves a
        // value below 128 units of 5e-324, and k = 53 leaves 0.0.
        if (k % 2)
            b &= (std::uint64_t(1) << (k % 53)) - 1;  // subnormals of every length
        double v;
        std::memcpy(&v, &b, sizeof v);
        // The exponent std::frexp stores for an infinity or a NaN is unspecified, so there is
        // nothing to compare with.
        if (!std::isfinite(v))
            continue;
        ASSERT_EQ(frexpExponent(v), frexpOf(v)) << v;
    }
}
