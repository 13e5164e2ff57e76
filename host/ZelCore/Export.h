#pragma once
// Symbols of the stand-in host libraries are visible to the plug-in.
#define ZELCORE_API __attribute__((visibility("default")))
