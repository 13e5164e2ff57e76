#pragma once

namespace ZelSystem {

// A bounding rectangle, y axis up: left is the smallest x, top the largest
// y, right the largest x, bottom the smallest y. Its first double is thus an
// x and its fourth a y: (left, bottom) is the lower-left corner.
struct Rect_Reel {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

} // namespace ZelSystem
