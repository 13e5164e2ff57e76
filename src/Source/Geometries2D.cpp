/*
 * Plane geometry on points, segments, affine frames and triangles. Lines are handled as y = mx +
 * b, with a sentinel standing for both values when a line is close to vertical. Intersection first
 * asks Intersecte_En_Un_Point, which takes the crossing of the infinite lines from
 * Intersecte_Droites and narrows it to the segments; overlaps are worked out after that, when no
 * single point was found. Frames turn a point into coordinates with Relative and back with
 * Universelle, and Position_Relative chains the two to carry a point from one segment to another.
 * The tolerances are absolute, so results depend on the scale of the coordinates.
 */
#include "Source/Geometries2D.h"

#include "AssertionError.h"
#include "Source/Calcul2D.h"

#include <cmath>
#include <limits>
#include <utility>

namespace ZelSystem {
namespace DXF {

double kEpsilon_Point2D = 1e-4;

const double Segment::kEpsilon_Segments = 1e-5;
const double Segment::kTolerance_Parallele_Pente = 1e-5;
const double Segment::kTolerance_Parallele_Ordonnee = 0.006;

// Returned by both Pente and Ordonnee when the ends differ by less than 1e-5 in x. Callers have to
// compare with it before using either value in arithmetic.
static const double kVertical = std::numeric_limits<double>::max();
static const double kExtension = 1e6;

using Calcul2D::Distance;
using Calcul2D::Norme;
using Calcul2D::ProdScal;
using Calcul2D::ProdVect;

double Angle_Vecteurs(Point u, Point v)
{
    double nu = Norme(u);
    double nv = Norme(v);
    // This has to come before the loops: a zero vector stays zero when scaled and would not leave
    // them.
    ZEL_ASSERT_AS(nu != 0.0 && nv != 0.0,
               "double ZelSystem::DXF::Angle_Vecteurs(ZelSystem::DXF::Point, ZelSystem::DXF::Point)");
    // Scaling by a positive factor keeps the direction, so the angle is unchanged while the norm
    // moves away from tiny values. A vector (3e-7, 0) becomes (0.03, 0) after one pass.
    while (nu < kEpsilon_Point2D) {
        u = Point(u.x * 1e5, u.y * 1e5);
        nu = Norme(u);
    }
    while (nv < kEpsilon_Point2D) {
        v = Point(v.x * 1e5, v.y * 1e5);
        nv = Norme(v);
    }
    return Calcul2D::Angle_Normes(u, v, nu, nv);
}

Point Projection(Point const& A, Point const& B, Point const& p)
{
    Point AB(B.x - A.x, B.y - A.y);
    if (ProdScal(AB, AB) == 0.0)
        return A;  // no line through a single point
    return Calcul2D::Pied_Perpendiculaire(A, B, p);
}

// --- Segment -------------------------------------------------------------

Segment::Segment() = default;

Segment::Segment(Point const& P, Point const& Q) : P1(P), P2(Q) {}

double Segment::Pente() const
{
    double dx = P2.x - P1.x;
    if (std::fabs(dx) < kEpsilon_Segments)
        return kVertical;
    return (P2.y - P1.y) / dx;
}

double Segment::Ordonnee() const
{
    double dx = P2.x - P1.x;
    if (std::fabs(dx) < kEpsilon_Segments)
        return kVertical;
    // The line's y at x = 0, taken from the ends without going through the slope. For (1, 3) and
    // (3, 7) it is (3*3 - 1*7) / 2 = 1.
    return (P2.x * P1.y - P1.x * P2.y) / dx;
}

bool Segment::Point_Au_Dessous_Droite(Point const& p) const
{
    double m = Pente();
    if (m == kVertical)
        return false;
    return m * p.x + Ordonnee() > p.y;
}

bool Segment::Point_Au_Dessus_Droite(Point const& p) const
{
    double m = Pente();
    if (m == kVertical)
        return false;
    return p.y > m * p.x + Ordonnee();
}

// Tells whether a horizontal line through p meets the segment to the left of p. The y span
// includes both ends, while a point on the segment itself and a horizontal segment give false. For
// (0, 0)-(2, 2) and p = (2, 1), the slope is positive and the line's height 2 exceeds 1, so p is
// on the right.
bool Segment::Point_A_Droite_Du_Segment(Point const& p) const
{
    bool inSpan = (p.y >= P1.y && p.y <= P2.y) || (p.y >= P2.y && p.y <= P1.y);
    if (!inSpan)
        return false;
    double m = Pente();
    double b = Ordonnee();
    if (m == kVertical || m == -kVertical)
        return p.x > P1.x;
    if (m == 0.0)
        return false;
    if (m > 0.0)
        return m * p.x + b > p.y;
    if (m < 0.0)
        return p.y > m * p.x + b;
    return false;
}

bool Segment::Degenere()
{
    return isSamePos(P1, P2);
}

void Segment::Permute_Points()
{
    std::swap(P1, P2);
}

Point Segment::Vect() const
{
    return Point(P2.x - P1.x, P2.y - P1.y);
}

double Segment::Longueur() const
{
    return Distance(P1, P2);
}

Point Segment::Centre() const
{
    return Calcul2D::Milieu(P1, P2);
}

Point Segment::U(double const& t) const
{
    return Point(P1.x + t * (P2.x - P1.x), P1.y + t * (P2.y - P1.y));
}

// Inverse of U for points on the line; other points get the parameter of their perpendicular foot,
// not clamped to 0..1. For (0, 0)-(4, 0) and p = (1, 5) it is 4 / 16 = 0.25. A length of 1e-5 or
// less gives 0. The result is single precision, which also limits CoordAffine::Relative.
float Segment::Parametre(Point const& p) const
{
    double vx = P2.x - P1.x;
    double vy = P2.y - P1.y;
    double wx = p.x - P1.x;
    double wy = p.y - P1.y;
    float L = static_cast<float>(std::sqrt(vx * vx + vy * vy));
    if (static_cast<double>(L) > kEpsilon_Segments) {
        float LL = L * L;
        return static_cast<float>((vx * wx + vy * wy) / static_cast<double>(LL));
    }
    return 0.0f;
}

bool Segment::Point_Colineaire(Point const& p, double tol) const
{
    double vx = P2.x - P1.x;
    double vy = P2.y - P1.y;
    double wx = p.x - P1.x;
    double wy = p.y - P1.y;
    // The cross product equals the segment's length times p's distance from the infinite line, so
    // tol is not a plain distance: 0.01 off a segment of length 10 gives 0.1.
    return tol > std::fabs(vx * wy - vy * wx);
}

Segment& Segment::operator+=(Point const& d)
{
    P1 = Point(P1.x + d.x, P1.y + d.y);
    P2 = Point(P2.x + d.x, P2.y + d.y);
    return *this;
}

void Segment::Scale(double const& k)
{
    Point c = Centre();
    P1 = Point(c.x + k * (P1.x - c.x), c.y + k * (P1.y - c.y));
    P2 = Point(c.x + k * (P2.x - c.x), c.y + k * (P2.y - c.y));
}

// Hands out a reference to the segment's own end, so writing through it moves the segment. P1 wins
// a tie.
Point& Segment::Extremite_Proche(Point const& p)
{
    double d1 = Distance(P1, p);
    double d2 = Distance(P2, p);
    if (d2 >= d1)
        return P1;
    return P2;
}

bool Segment::Contient_Point(Point const& p, double tol) const
{
    double L = Distance(P1, P2);
    double d1 = Distance(P1, p);
    double d2 = Distance(P2, p);
    // The detour through p is zero on the segment and grows slowly beside it, so tol bounds the
    // extra path, not the offset. On a segment of length 2, a point 0.003 off the middle adds
    // about 9e-6 and passes with 1e-5.
    return tol > std::fabs((L - d1) - d2);
}

// The vector of length 1e6 along the segment; zero for a zero-length segment.
static Point Extension(Segment const& s)
{
    Point v = s.Vect();
    double n = Norme(v);
    if (n == 0.0)
        return Point(0.0, 0.0);
    double k = 1.0 / n;
    return Point(k * (kExtension * v.x), k * (kExtension * v.y));
}

Segment Segment::Droite() const
{
    Point e = Extension(*this);
    return Segment(Point(P1.x - e.x, P1.y - e.y), Point(P2.x + e.x, P2.y + e.y));
}

Segment Segment::Demi_Droite() const
{
    Point e = Extension(*this);
    // The far end is measured from P1, not from P2 as in Droite.
    return Segment(P1, Point(P1.x + e.x, P1.y + e.y));
}

Point Segment::Projette(Point const& p) const
{
    if (isSamePos(P1, P2))
        return P1;
    return Projection(P1, P2, p);
}

double Segment::dist(Point const& p, Point& out) const
{
    Point q = Projette(p);
    // out is written while p is still needed, so they must be different objects.
    out = q;
    double L = Distance(P1, P2);
    double d1 = Distance(q, P1);
    double d2 = Distance(q, P2);
    // The foot lies between the ends when neither is farther from it than the segment's length.
    // Otherwise the nearer end is the answer: for (0, 0)-(4, 0) and p = (7, 4), the foot (7, 0) is
    // 7 from P1, so P2 is taken at distance 5.
    if (L >= d1 && L >= d2)
        return Distance(p, q);
    if (d2 > d1) {
        out = P1;
        return Distance(p, P1);
    }
    out = P2;
    return Distance(p, P2);
}

double Segment::dist(Point const& p) const
{
    Point scratch;
    return dist(p, scratch);
}

// --- Two segments --------------------------------------------------------

int Intersecte_Droites(Segment const& s1, Segment const& s2, Point& out)
{
    // Answers 0 for parallel lines, 1 for a crossing and 2 for the same line; out is written only
    // with 1.
    double m1 = s1.Pente();
    double b1 = s1.Ordonnee();
    double m2 = s2.Pente();
    double b2 = s2.Ordonnee();
    bool v1 = m1 == kVertical;
    bool v2 = m2 == kVertical;
    if (v1 && v2)
        return std::fabs(s1.P1.x - s2.P1.x) < Segment::kEpsilon_Segments ? 2 : 0;
    if (v1) {
        double x = (s1.P1.x + s1.P2.x) * 0.5;
        out = Point(x, x * m2 + b2);
        return 1;
    }
    if (v2) {
        double x = (s2.P1.x + s2.P2.x) * 0.5;
        out = Point(x, x * m1 + b1);
        return 1;
    }
    double d = m1 - m2;
    if (!(std::fabs(d) < Segment::kTolerance_Parallele_Pente)) {
        // Solves m1*x + b1 = m2*x + b2. For y = 2x + 1 and y = -x + 4, d is 3 and the point is (1,
        // 3).
        out = Point((b2 - b1) / d, (m1 * b2 - b1 * m2) / d);
        return 1;
    }
    return std::fabs(b1 - b2) < Segment::kTolerance_Parallele_Ordonnee ? 2 : 0;
}

// out counts only when the answer is 1; with 0 it may hold a crossing of the lines that lies
// outside the segments.
int Intersecte_En_Un_Point(Segment const& s1, Segment const& s2, Point& out)
{
    double const tol = Segment::kEpsilon_Segments;
    Point const* A[2] = {&s1.P1, &s1.P2};
    Point const* B[2] = {&s2.P1, &s2.P2};
    int r = Intersecte_Droites(s1, s2, out);
    if (r == 1) {
        if (s1.Contient_Point(out, tol) && s2.Contient_Point(out, tol))
            return 1;
        // A shared end still counts when the computed crossing falls outside the tolerance, as
        // rounding can cause with nearly parallel lines.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                if (isSamePos(*A[i], *B[j])) {
                    out = *A[i];
                    return 1;
                }
        return 0;
    }
    if (r == 2) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                if (!isSamePos(*A[i], *B[j]))
                    continue;
                // Touching at this end only, not overlapping.
                if (!s1.Contient_Point(*B[1 - j], tol) && !s2.Contient_Point(*A[1 - i], tol)) {
                    out = *A[i];
                    return 1;
                }
            }
    }
    return 0;
}

std::vector<Point> Intersection(Segment const& s1, Segment const& s2)
{
    std::vector<Point> result;
    Point pt;
    if (Intersecte_En_Un_Point(s1, s2, pt) == 1) {
        result.push_back(pt);
        return result;
    }
    double const tol = Segment::kEpsilon_Segments;
    bool c1 = s1.Contient_Point(s2.P1, tol);
    bool c2 = s1.Contient_Point(s2.P2, tol);
    bool c3 = s2.Contient_Point(s1.P1, tol);
    bool c4 = s2.Contient_Point(s1.P2, tol);
    // Ends of the overlap, full containment first. For x ranges 0..4 and 2..6 on one line, c1 and
    // c4 hold, which gives 4 and 2: in the partial cases the end of s1 comes first.
    if (c1 && c2)
        result = {s2.P1, s2.P2};
    else if (c3 && c4)
        result = {s1.P1, s1.P2};
    else if (c3 && c1)
        result = {s1.P1, s2.P1};
    else if (c3)
        result = {s1.P1, s2.P2};
    else if (c4 && c1)
        result = {s1.P2, s2.P1};
    else if (c4)
        result = {s1.P2, s2.P2};
    return result;
}

double Angle_Segments(Segment const& s1, Segment const& s2)
{
    return Angle_Vecteurs(s1.Vect(), s2.Vect());
}

double angle_signe(Segment const& s1, Segment const& s2)
{
    Point e1 = s1.Vect();
    Point e2 = s2.Vect();
    double a = Angle_Vecteurs(e1, e2);
    double c = ProdVect(e1, e2);
    if (c > 0.0)
        return a;
    // Same and opposite directions both have a zero cross product, so the angle itself tells them
    // apart and is kept unsigned.
    if (c == 0.0)
        return std::fabs(a) > 0.0 ? a : 0.0;
    return -a;
}

// --- Frames ----------------------------------------------------------------

CoordAffine::CoordAffine(Segment const& s, bool unit) : b_est_orthogonal(true)
{
    Point v = s.Vect();
    double L = s.Longueur();
    ZEL_ASSERT_AS(L != 0.0, "ZelSystem::DXF::CoordAffine::CoordAffine(const ZelSystem::DXF::Segment&, bool)");
    Origine = s.P1;
    // With unit the coordinates are lengths; without it the segment's length is the unit, so P2
    // has coordinates (1, 0).
    if (unit) {
        double n = Norme(v);
        double k = 1.0 / n;
        Axe_U = Point(k * v.x, k * v.y);
    } else {
        Axe_U = Point(v.x, v.y);
    }
    Axe_V = Point(-Axe_U.y, Axe_U.x);
}

CoordAffine::CoordAffine(Point const& O, Point const& U, Point const& V)
    : Origine(O), Axe_U(U), Axe_V(V), b_est_orthogonal(false)
{
    Point const zero;
    // A missing or parallel axis is replaced by a perpendicular to the other, so U and V must not
    // both be zero. The V built here is a clockwise turn of U, opposite to the one made from a
    // segment.
    if (isSamePos(Axe_U, zero))
        Axe_U = Point(Axe_V.y, -Axe_V.x);
    if (isSamePos(Axe_V, zero) || ProdVect(Axe_U, Axe_V) == 0.0)
        Axe_V = Point(Axe_U.y, -Axe_U.x);
    double k = 1.0 / ProdVect(Axe_U, Axe_V);
    // Chosen so that its scalar product is 1 with U and 0 with V; it therefore reads the U
    // coordinate directly and must be computed after the axes are settled.
    Vecteur_Dual = Point(k * Axe_V.y, k * (-Axe_V.x));
    b_est_orthogonal = ProdScal(Axe_U, Axe_V) == 0.0;
}

Point CoordAffine::Relative(Point const& p) const
{
    Segment alongV(Origine, Point(Origine.x + Axe_V.x, Origine.y + Axe_V.y));
    if (b_est_orthogonal) {
        double y = alongV.Parametre(p);
        Segment alongU(Origine, Point(Origine.x + Axe_U.x, Origine.y + Axe_U.y));
        double x = alongU.Parametre(p);
        return Point(x, y);
    }
    double x = ProdScal(Vecteur_Dual, Point(p.x - Origine.x, p.y - Origine.y));
    // Removing the U part leaves a point on the V axis through the origin. With origin (0, 0), U =
    // (2, 0), V = (1, 1) and p = (5, 1), x is 2, q is (1, 1) and y is 1.
    Point q(p.x - x * Axe_U.x, p.y - x * Axe_U.y);
    double y = alongV.Parametre(q);
    return Point(x, y);
}

Point CoordAffine::Universelle(Point const& c) const
{
    return Point((Origine.x + c.x * Axe_U.x) + c.y * Axe_V.x, (Origine.y + c.x * Axe_U.y) + c.y * Axe_V.y);
}

Point Position_Relative(Point const& p, Segment const& s1, Segment const& s2, bool b)
{
    // With b false lengths are kept; with b true the point is scaled by the ratio of the segments'
    // lengths. Neither segment may have zero length.
    CoordAffine f1(s1, !b);
    CoordAffine f2(s2, !b);
    return f2.Universelle(f1.Relative(p));
}

// --- Triangle --------------------------------------------------------------

Triangle::Triangle() = default;

Triangle::Triangle(Point const& A, Point const& B, Point const& C) : P1(A), P2(B), P3(C) {}

double Triangle::Rayon_Circonscrit() const
{
    return Calcul2D::Rayon_Circonscrit(P1, P2, P3);
}

double Triangle::Rayon_Inscrit() const
{
    double a = Distance(P2, P3);
    double b = Distance(P1, P3);
    double c = Distance(P1, P2);
    double s = (a + b + c) * 0.5;
    // Heron's area divided by the half perimeter: sides 3, 4, 5 give s = 6 and sqrt(3*2*1 / 6) =
    // 1.
    return std::sqrt(((s - a) * (s - b) * (s - c)) / s);
}

Point Triangle::Center() const
{
    return Point(((P1.x + P2.x) + P3.x) * 0.3333333333333, ((P1.y + P2.y) + P3.y) * 0.3333333333333);
}

Point Triangle::Calc_Point2D(Triplet_Reel const& w) const
{
    // The weights are used as given, without dividing by their sum; they must add up to 1 for the
    // result to move along with the triangle.
    return Point((w.w1 * P1.x + w.w2 * P2.x) + w.w3 * P3.x, (w.w1 * P1.y + w.w2 * P2.y) + w.w3 * P3.y);
}

bool Triangle::Contient_Point(Point const&, Triplet_Reel&) const
{
    return false;
}

Triplet_Reel Triangle::Coords_Bary(Point const&) const
{
    return Triplet_Reel();
}

bool Triangle::Contient_Coords_Bary_Point(Triplet_Reel const&) const
{
    return false;
}

} // namespace DXF
} // namespace ZelSystem
