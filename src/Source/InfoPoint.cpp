/*
 * Measures the shape of a curve at one vertex from the edges to its two neighbours. The
 * constructor turns the neighbours into an incoming and an outgoing vector, and the static helpers
 * derive lengths, angles, the distance to the chord and a curvature from them. Measures that need
 * an absent neighbour stay 0. Angles are worked out in radians and get their degrees and reversed
 * sign from K.
 */
#include "Source/InfoPoint.h"

#include "AssertionError.h"
#include "Source/Calcul2D.h"

#include <cmath>

namespace ZelSystem {
namespace DXF {

static const double K = -57.29577951308232;  // -180 / pi

using Calcul2D::Distance;
using Calcul2D::Norme;

static Point Normalise(Point v)
{
    // A vector this short has no usable direction, so (0, 1) stands in for it and the division
    // below does not meet a length of 0.
    if (std::fabs(v.x) <= 1e-12 && std::fabs(v.y) <= 1e-12)
        return Point(0.0, 1.0);
    double L = Norme(v);
    double r = 1.0 / L;
    return Point(v.x * r, v.y * r);
}

static void Unitaire(Point const& v, Point* out)
{
    static char const* const signature =
        "void ZelSystem::DXF::Unitaire(const ZelSystem::DXF::Point&, ZelSystem::DXF::Point*)";
    ZEL_ASSERT_AS(out, signature);
    double L = Norme(v);
    ZEL_ASSERT_AS(L > 0.0, signature);
    // out may point to v itself, as in Projection: L is taken first and each component is read
    // before it is overwritten.
    out->x = v.x / L;
    out->y = v.y / L;
}

static double my_angle(Point const& u, Point const& v)
{
    double nu = Norme(u);
    double nv = Norme(v);
    ZEL_ASSERT_AS(nu != 0.0,
                "double ZelSystem::DXF::my_angle(const ZelSystem::DXF::Point&, const ZelSystem::DXF::Point&)");
    return Calcul2D::Angle_Normes(u, v, nu, nv);
}

static double my_angle_signe(Point const& u, Point const& v)
{
    double a = my_angle(u, v);
    if (Calcul2D::ProdVect(u, v) >= 0.0)
        return a;
    return -a;
}

void Projection(Point const* p, Point const* a, Point const* b, Point* foot)
{
    ZEL_ASSERT_AS(p && a && b && foot,
                "void ZelSystem::DXF::Projection(const ZelSystem::DXF::Point*, const ZelSystem::DXF::Point*, "
                "const ZelSystem::DXF::Point*, ZelSystem::DXF::Point*)");
    double d = Distance(*p, *a);
    // Unitaire asserts on a zero vector, so a p lying on a is answered here, before w is
    // normalised.
    if (d <= 1e-12) {
        foot->x = a->x;
        foot->y = a->y;
        return;
    }
    Point u(b->x - a->x, b->y - a->y);
    Unitaire(u, &u);
    Point w(p->x - a->x, p->y - a->y);
    Unitaire(w, &w);
    // Both vectors are of unit length, so their dot product is a cosine and t the signed distance
    // along the line. With a = (0,0), b = (4,0) and p = (3,4): d = 5, cosine 0.6, t = 3, foot
    // (3,0).
    double t = (w.x * u.x + w.y * u.y) * d;
    *foot = Point(a->x + t * u.x, a->y + t * u.y);
}

InfoPoint::InfoPoint() = default;

InfoPoint::InfoPoint(Point* C, Point* P, Point* N)
{
    if (P && N)
        turnAngle = my_angle_signe(Point(C->x - P->x, C->y - P->y), Point(N->x - C->x, N->y - C->y)) * K;

    Point in(0.0, 0.0);
    if (P) {
        in = Point(C->x - P->x, C->y - P->y);
        inAngle = std::acos(in.x / Norme(in)) * K;
        inLength = Distance(*C, *P);
        inSlope = in.y / in.x;
    }

    Point out(0.0, 0.0);
    if (N) {
        out = Point(N->x - C->x, N->y - C->y);
        outAngle = my_angle_signe(out, Point(1.0, 0.0)) * K;
        outLength = Distance(*N, *C);
    }

    if (P && N) {
        reverseTurnAngle = my_angle_signe(Normalise(out), Normalise(in)) * K;
        Point chord(N->x - P->x, N->y - P->y);
        if (Norme(chord) == 0.0) {
            // The run doubles back onto P: no chord to measure from.
            deflection = Distance(*C, *P);
        } else {
            Point F;
            Projection(C, P, N, &F);
            deflection = Distance(F, *C);
            chordLength = Distance(*N, *P);
            chordAngle = my_angle_signe(chord, Point(1.0, 0.0)) * K;
        }
        double R = Calcul2D::Rayon_Circonscrit(*P, *C, *N);
        curvature = R != 0.0 ? 1.0 / R : 0.0;
    }

    // With one neighbour absent one of the two lengths is 0, and the ratio comes out 0 either way.
    lengthRatio = inLength != 0.0 ? outLength / inLength : 0.0;
}

bool operator==(InfoPoint const& a, InfoPoint const& b)
{
    return a.inAngle == b.inAngle && a.outAngle == b.outAngle && a.turnAngle == b.turnAngle &&
           a.reverseTurnAngle == b.reverseTurnAngle && a.outLength == b.outLength &&
           a.inLength == b.inLength && a.lengthRatio == b.lengthRatio && a.deflection == b.deflection &&
           a.chordLength == b.chordLength && a.chordAngle == b.chordAngle && a.curvature == b.curvature &&
           a.inSlope == b.inSlope;
}

bool operator!=(InfoPoint const& a, InfoPoint const& b)
{
    return !(a == b);
}

} // namespace DXF
} // namespace ZelSystem
