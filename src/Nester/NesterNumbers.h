#pragma once
// Narrowing of the numbers a nester file gives into the 16-bit values of
// the marker. No value reaches an undefined conversion.

namespace ZelSystem {
namespace DXF {

// A value within this distance of a whole number is taken as that number
// (with a margin of two ulps for the reading of its decimal text).
constexpr double kWholeTolerance = 1e-6;

// A whole number in 16 bits: within kWholeTolerance of a whole number the
// value is that number, otherwise it is truncated toward zero. NaN, the
// infinities and values past 16 bits give 0.
short wholeShort(double value);

// An int in 16 bits; values past them give 0.
short shortOrZero(int value);

// Degrees as a whole angle in 16 bits: made whole as wholeShort does, then
// reduced with fmod into (-360, 360). NaN and the infinities give 0.
short wholeDegrees(double degrees);

} // namespace DXF
} // namespace ZelSystem
