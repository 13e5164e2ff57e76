/*
 * Stores a corner and a size, and derives the center from them.
 */
#include "ZelCore/Rectangle.h"

namespace ZelSystem {

Rectangle::Rectangle(double left, double bottom, double width, double height)
    : m_left(left), m_bottom(bottom), m_width(width), m_height(height)
{
}

Point2D Rectangle::leftBottom() const { return Point2D(m_left, m_bottom); }

Point2D Rectangle::center() const { return Point2D(m_left + m_width / 2.0, m_bottom + m_height / 2.0); }

// Written as a negation so that a NaN size, for which >= is false, counts as empty; a zero size
// does not.
bool Rectangle::isEmpty() const { return !(m_width >= 0.0 && m_height >= 0.0); }

} // namespace ZelSystem
