#include "Nester/NesterNumbers.h"

#include <climits>
#include <cmath>
#include <limits>

namespace ZelSystem {
namespace DXF {

namespace {

// The whole number the value stands for; the value must be finite. The
// text "29.999999" reads as a double a hair more than 1e-6 from 30: two
// ulps of margin take in what the reading rounded.
double whole(double value)
{
    double const nearest = std::round(value);
    double const size = std::fabs(value);
    double const ulp = std::nextafter(size, std::numeric_limits<double>::infinity()) - size;
    return std::fabs(value - nearest) <= kWholeTolerance + 2.0 * ulp ? nearest : std::trunc(value);
}

} // namespace

short wholeShort(double value)
{
    if (!std::isfinite(value))
        return 0;
    double const w = whole(value);
    if (w < double(SHRT_MIN) || w > double(SHRT_MAX))
        return 0;
    return short(w);
}

short shortOrZero(int value) { return value < SHRT_MIN || value > SHRT_MAX ? short(0) : short(value); }

short wholeDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // -0 from fmod narrows to 0.
    return short(std::fmod(whole(degrees), 360.0));
}

} // namespace DXF
} // namespace ZelSystem
