#pragma once
#include <map>
#include <string>

namespace ZelSystem {
namespace DXF {

// The values of the entity being read.
struct ParseState {
    int layer = 0;          // group 8, integer form
    double x = 0.0;         // 10
    double x2 = 0.0;        // 11
    double y = 0.0;         // 20
    double y2 = 0.0;        // 21
    double z = 0.0;         // 30
    double z2 = 0.0;        // 31
    double height = 0.0;    // 40
    double angle = 0.0;     // 50
    double angle2 = 0.0;    // 51
    double thickness = 0.0; // 39
    std::string text;       // 1
    std::string style;      // 7
    std::string name;       // 2, 9, 100, 999, 8 text form
    std::string placeholder;
    std::string foldable;
    int bundle = 0;
    double scaleY = 0.0;    // 42
    int flags = 0;          // 70
    std::map<int, std::string> groups;  // every other group, first value kept
};

} // namespace DXF
} // namespace ZelSystem
