#pragma once
#include "ZelCore/Export.h"
#include <cmath>

namespace ZelSystem {

// A 2-D point or offset.
struct ZELCORE_API Point2D {
    double x = 0.0;
    double y = 0.0;

    Point2D() = default;
    Point2D(double px, double py) : x(px), y(py) {}

    // True when both coordinates agree within the tolerance.
    bool equals(Point2D const& other, double tolerance) const
    {
        return std::fabs(x - other.x) <= tolerance && std::fabs(y - other.y) <= tolerance;
    }
    Point2D& operator*=(double s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(Point2D const& o) const { return x == o.x && y == o.y; }
    bool operator!=(Point2D const& o) const { return !(*this == o); }
};

} // namespace ZelSystem
