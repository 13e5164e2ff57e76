/*
 * Answers questions about positions with cross products, dot products and plain distances, each
 * function working from its arguments alone. Point-to-point distances share one helper, and the
 * position tests rest on isSamePos, so two axes are compared rather than a radius.
 */
#include "Pieces/LineGeometry.h"

#include "AssertionError.h"

#include <cmath>

namespace ZelSystem {
namespace DXF {

namespace {

double Distance(Point const& P, Point const& Q)
{
    double dx = P.x - Q.x;
    double dy = P.y - Q.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

bool Para_Ligne(Point A, Point B, Point C, Point D)
{
    // The product grows with both lengths as well as the angle, so long segments must be closer to
    // parallel than short ones to pass.
    return std::fabs((A.x - B.x) * (C.y - D.y) - (A.y - B.y) * (C.x - D.x)) <= 1e-12;
}

bool Inter_Possible(Point A, Point B, Point C, Point D)
{
    // A test rejects only when both ends of CD lie strictly beyond both of AB, so touching boxes
    // pass. True does not prove a crossing: (0,0)-(4,4) and (3,0)-(4,1) pass but never meet.
    if (C.x > A.x && C.x > B.x && D.x > A.x && D.x > B.x)
        return false;
    if (C.x < A.x && C.x < B.x && D.x < A.x && D.x < B.x)
        return false;
    if (C.y < A.y && C.y < B.y && D.y < A.y && D.y < B.y)
        return false;
    if (C.y > A.y && C.y > B.y && D.y > A.y && D.y > B.y)
        return false;
    return true;
}

void Inter_Ligne(Point A, Point B, Point C, Point D, Point& R)
{
    double dx1 = A.x - B.x;
    double dy1 = A.y - B.y;
    double dx2 = C.x - D.x;
    double dy2 = C.y - D.y;
    // s runs from C along C minus D. For A(0,0), B(2,0), C(1,1), D(1,-1) it is -2/4 = -0.5, giving
    // R = (1,0).
    double s = ((C.y - A.y) * dx1 - (C.x - A.x) * dy1) / (dy1 * dx2 - dx1 * dy2);
    R.x = C.x + s * dx2;
    R.y = C.y + s * dy2;
}

bool isSameLine(Point A, Point B, Point C, Point D)
{
    if (isSamePos(A, C, 1e-12) && isSamePos(B, D, 1e-12))
        return true;
    return isSamePos(B, C, 1e-12) && isSamePos(A, D, 1e-12);
}

double squareDistancePoint(Point A, Point B)
{
    double dx = B.x - A.x;
    double dy = B.y - A.y;
    return dx * dx + dy * dy;
}

Point droopPointInLine(Point A, Point B, Point P)
{
    double dx = B.x - A.x;
    double dy = B.y - A.y;
    double num = (P.x - A.x) * dx + (P.y - A.y) * dy;
    double len2 = dx * dx + dy * dy;
    // Both operands are narrowed before dividing, so the foot carries float rounding along AB.
    // With A = B this is 0/0 and the foot is NaN.
    float t = static_cast<float>(num) / static_cast<float>(len2);
    double td = t;
    return Point(A.x + td * dx, A.y + td * dy);
}

bool Exclusivement_Entre(Point A, Point P, Point B)
{
    if (isSamePos(A, P, 1e-12) || isSamePos(B, P, 1e-12))
        return false;
    // The detour grows with the square of the sideways offset: at the middle of a segment 10 long,
    // 1e-6 aside adds about 2e-13 and passes, 1e-5 adds about 2e-11 and fails.
    return std::fabs(Distance(A, B) - Distance(A, P) - Distance(P, B)) <= 1e-12;
}

double distancePoint2Point(Point const* P, Point const* Q)
{
    ZEL_ASSERT(P && Q);
    return Distance(*P, *Q);
}

double distancePoint2Line(Point const* P, Point const* A, Point const* B)
{
    ZEL_ASSERT(P && A && B);
    double a = B->y - A->y;
    double b = A->x - B->x;
    // a, b and c are the line's equation scaled by the length of AB, which the root divides out.
    // For A(0,0), B(10,0), P(5,3): |-30| / 10 = 3.
    double c = (B->x - A->x) * A->y - (B->y - A->y) * A->x;
    return std::fabs(c + (a * P->x + b * P->y)) / std::sqrt(a * a + b * b);
}

} // namespace DXF
} // namespace ZelSystem
