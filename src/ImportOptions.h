#pragma once

namespace ZelSystem {
namespace DXF {

// The unit and smoothing choices of the options panel; BasicProcessor
// carries them as BasicProcessor::Unit and BasicProcessor::SmoothAlgorithm.
struct ImportOptions {
    // Fixed type: a stored setting may name any number.
    enum Unit : int { UnitInch = 0, UnitCentimeter = 1, UnitMillimeter = 2, UnitThirtySecondInch = 3 };
    enum SmoothAlgorithm : int { SmoothLowPrecision = 0, SmoothBestFit = 2 };
};

} // namespace DXF
} // namespace ZelSystem
