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

// An axis-aligned rectangle given by its left-bottom corner and its size.
class ZELCORE_API Rectangle {
public:
    Rectangle() = default;
    Rectangle(double left, double bottom, double width, double height)
        : m_left(left), m_bottom(bottom), m_width(width), m_height(height) {}

    Point2D leftBottom() const { return Point2D(m_left, m_bottom); }
    Point2D center() const { return Point2D(m_left + m_width / 2.0, m_bottom + m_height / 2.0); }
    double width() const { return m_width; }
    double height() const { return m_height; }
    bool isEmpty() const { return !(m_width >= 0.0 && m_height >= 0.0); }

private:
    double m_left = 0.0;
    double m_bottom = 0.0;
    double m_width = -1.0;
    double m_height = -1.0;
};

} // namespace ZelSystem
