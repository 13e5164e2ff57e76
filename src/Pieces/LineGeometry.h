#pragma once
// Plane tests and distances of piece construction. They read x and y only;
// tolerances are absolute, in centimetres (square centimetres for the cross
// products). None of them throws: degenerate input gives what the arithmetic
// gives, and a NaN makes every comparison fail.
#include "DXFRecords.h"

namespace ZelSystem {
namespace DXF {

// Positions within this of each other on both axes are the same position.
constexpr double kSamePoint = 1e-12;

// a and b at the same position: isSamePos with kSamePoint.
inline bool samePoint(Point const& a, Point const& b)
{
    return isSamePos(a, b, kSamePoint);
}

// Lines AB and CD are parallel: |cross product| <= 1e-12 (a point segment is
// parallel to everything).
bool Para_Ligne(Point A, Point B, Point C, Point D);

// A, B and C lie on one line, B the common origin. The curve code uses the
// same test; there is one definition, in Source/CrbeLissage.cpp.
bool Colineaire(Point const& A, Point const& B, Point const& C);

// The bounding boxes of segments AB and CD are not strictly separated.
bool Inter_Possible(Point A, Point B, Point C, Point D);

// Writes x and y of the meeting point of lines AB and CD into R; R's other
// fields stay. Parallel lines divide by zero: test Para_Ligne first.
void Inter_Ligne(Point A, Point B, Point C, Point D, Point& R);

// Segments AB and CD have the same ends (1e-12), in either direction.
bool isSameLine(Point A, Point B, Point C, Point D);

double squareDistancePoint(Point A, Point B);

// Foot of the perpendicular from P on line AB, not clamped to the segment.
// The line parameter is divided in single precision. The foot is a new
// point: x and y set, every other field zero.
Point droopPointInLine(Point A, Point B, Point P);

// P lies strictly inside segment AB: not on an end (1e-12), and the detour
// A-P-B is at most 1e-12 longer than AB.
bool Exclusivement_Entre(Point A, Point P, Point B);

// Null pointers throw AssertionError.
double distancePoint2Point(Point const* P, Point const* Q);

// Distance from P to the infinite line through A and B (NaN when A = B).
double distancePoint2Line(Point const* P, Point const* A, Point const* B);

} // namespace DXF
} // namespace ZelSystem
