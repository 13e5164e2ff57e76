#pragma once
#include "ZelCore/Export.h"
#include "ZelCore/Point2D.h"

namespace ZelSystem {

// An axis-aligned rectangle given by its left-bottom corner and its size.
class ZELCORE_API Rectangle {
public:
    Rectangle() = default;
    Rectangle(double left, double bottom, double width, double height);

    Point2D leftBottom() const;
    Point2D center() const;
    double width() const { return m_width; }
    double height() const { return m_height; }
    // True for the default rectangle and any negative or undefined size.
    bool isEmpty() const;

private:
    double m_left = 0.0;
    double m_bottom = 0.0;
    double m_width = -1.0;
    double m_height = -1.0;
};

} // namespace ZelSystem
