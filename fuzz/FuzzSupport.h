#pragma once
#include "DXFRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZelSystem {
namespace DXF {
class RuleTable;
} // namespace DXF
} // namespace ZelSystem

namespace TrelFuzz {

// A QApplication on the offscreen platform, settings in a temporary folder,
// message boxes answered at once. Call from LLVMFuzzerInitialize.
void initHost(int* argc, char*** argv);

// One whole import of the bytes through the plug-in's factory; with a
// marker description, into a document that holds that marker.
void importBytes(char const* format, uint8_t const* data, size_t size, char const* markerJson = nullptr);

// A rule table without sizes, or (graded) one whose nest holds S, M and L;
// made once, kept for the process.
ZelSystem::DXF::RuleTable& sizeTable(bool graded);

// Curve points (kind 2) read from the bytes, at most 400: from (0, 0), every
// four bytes two 16-bit steps, dx and dy, times step; graded, each point
// with three per-size offsets made of its steps.
std::vector<ZelSystem::DXF::Point> readRun(uint8_t const* data, size_t size, double step, bool graded);

} // namespace TrelFuzz
