/*
 * Scales entity records in place and compares points by position. Scaling runs from a section
 * through its blocks and inserts down to single coordinates. Positions and text heights change,
 * while angles, grading offsets and an insert's scaleY keep their values.
 */
#include "DXFRecords.h"

#include <algorithm>
#include <cmath>

namespace ZelSystem {
namespace DXF {

// One shared empty vector lets lists without offsets return a reference without allocating.
std::vector<Point2D> const& OffsetList::none()
{
    static std::vector<Point2D> const empty;
    return empty;
}

// Leaves z, thickness and the grading offsets as they are.
Point& Point::operator*=(double s)
{
    x *= s;
    y *= s;
    return *this;
}

void Polyline::scale(double s)
{
    for (Point& v : vertices)
        v *= s;
}

void Line::scale(double s)
{
    start.x *= s;
    start.y *= s;
    end.x *= s;
    end.y *= s;
}

void Text::scale(double s)
{
    x *= s;
    y *= s;
    height *= s;
}

void Insert::scale(double s)
{
    x *= s;
    y *= s;
}

void Block::scale(double s)
{
    for (Polyline& p : polylines)
        p.scale(s);
    for (Point& p : points)
        p *= s;
    for (Point& p : punchHoles)
        p *= s;
    for (Line& l : lines)
        l.scale(s);
    for (Text& t : texts)
        t.scale(s);
    x *= s;
    y *= s;
}

void scaleObjectsInSection(Section& section, double s)
{
    for (Block& b : section.blocks)
        b.scale(s);
    for (Insert& i : section.inserts)
        i.scale(s);
}

namespace {

// A non-finite coordinate equals none: an infinite one would otherwise pass
// against any finite one, the bound growing infinite with it.
bool sameCoordinate(double a, double b)
{
    // The bound grows with the values: near 1000 a gap of 1e-9 passes, while 0 equals only 0.
    return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

bool isSamePos(Point const& a, Point const& b)
{
    return sameCoordinate(a.x, b.x) && sameCoordinate(a.y, b.y);
}

bool isSamePos(Point const& a, Point const& b, double tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

} // namespace DXF
} // namespace ZelSystem
