#pragma once
// Square cells of width 2^level, for filing things of any size: each thing
// goes to cells at least as wide as it is, so it lies in a few cells of its
// level and of every level above.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ZelSystem {
namespace DXF {
namespace CellLevels {

// The exponent std::frexp gives a finite v (v = m 2^e, 0.5 <= |m| < 1; 0
// for zero), read off its bits.
inline int frexpExponent(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    int const biased = int(bits >> 52 & 0x7ff);
    if (biased != 0)
        return biased - 1022;
    std::uint64_t const mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (mantissa == 0)
        return 0;
    int top = 51;  // the highest bit set: the value lies in [2^(top-1074), 2^(top-1073))
    while (!(mantissa >> top & 1))
        --top;
    return top - 1073;
}

// The level whose cells are at least `extent` wide and still resolve
// coordinates as large as maxAbs (cell indices below 2^50).
inline int levelFor(double extent, double maxAbs)
{
    int level = -1074;
    if (!std::isfinite(extent) || !std::isfinite(maxAbs))
        return 1023;
    if (extent > 0.0)
        level = std::max(level, frexpExponent(extent));  // extent < 2^e
    level = std::max(level, frexpExponent(maxAbs) - 50);
    return std::min(level, 1023);
}

// v times 2^e, as std::ldexp gives it: where 2^e is a normal double, one
// multiplication by it rounds the same, without the call.
inline double timesPowerOfTwo(double v, int e)
{
    if (e > -1023 && e < 1024) {
        std::uint64_t const bits = std::uint64_t(1023 + e) << 52;
        double f;
        std::memcpy(&f, &bits, sizeof f);
        return v * f;
    }
    return std::ldexp(v, e);
}

// The index of the cell that holds v on one axis; false when v lies beyond
// the cells of this level (it is then far from everything filed there).
inline bool cellIndex(double v, int level, std::int64_t& index)
{
    double const q = std::floor(timesPowerOfTwo(v, -level));
    if (!(std::fabs(q) < 4611686018427387904.0))  // 2^62
        return false;
    index = static_cast<std::int64_t>(q);
    return true;
}

inline std::uint64_t mixBits(std::uint64_t v)
{
    v += 0x9e3779b97f4a7c15ull;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
    return v ^ (v >> 31);
}

} // namespace CellLevels
} // namespace DXF
} // namespace ZelSystem
