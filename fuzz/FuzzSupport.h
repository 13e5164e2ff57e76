#pragma once
#include <cstddef>
#include <cstdint>

namespace TrelFuzz {

// A QApplication on the offscreen platform, settings in a temporary folder,
// message boxes answered at once. Call from LLVMFuzzerInitialize.
void initHost(int* argc, char*** argv);

// One whole import of the bytes through the plug-in's factory; with a
// marker description, into a document that holds that marker.
void importBytes(char const* format, uint8_t const* data, size_t size, char const* markerJson = nullptr);

} // namespace TrelFuzz
