#pragma once
// Arithmetic shared by the curve code: only its own .cpp files include this.
// Every function keeps one fixed order of operations; results are pinned to
// the last bit. Calls within are qualified: the public functions of the same
// names (CrbeLissage.h) are found through the Points' namespace too.
#include "DXFRecords.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ZelSystem {

class ZelCurve;

namespace DXF {
namespace Calcul2D {

// The largest double (no distance yet) and the lowest (a failed fit's mark).
double const kPlusGrand = std::numeric_limits<double>::max();
double const kPlusPetit = std::numeric_limits<double>::lowest();

inline double ProdScal(Point const& a, Point const& b)
{
    return a.x * b.x + a.y * b.y;
}

inline double ProdVect(Point const& a, Point const& b)
{
    return a.x * b.y - a.y * b.x;
}

inline double Norme(Point const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Of x and y only (no copy of the records).
inline double Distance(Point const& a, Point const& b)
{
    double dx = a.x - b.x;
    double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline Point Milieu(Point const& a, Point const& b)
{
    return Point((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// Sum of the distances between consecutive points; 0 for fewer than two.
inline double Longueur_Chemin(std::vector<Point*> const& pts)
{
    double L = 0.0;
    for (size_t i = 1; i < pts.size(); ++i)
        L += Calcul2D::Distance(*pts[i - 1], *pts[i]);
    return L;
}

// Angle between u and v of norms nu and nv, the cosine clamped to [-1, 1].
inline double Angle_Normes(Point const& u, Point const& v, double nu, double nv)
{
    double c = Calcul2D::ProdScal(u, v) / (nu * nv);
    if (c > 1.0)
        c = 1.0;
    else if (c < -1.0)
        c = -1.0;
    return std::acos(c);
}

// Foot of the perpendicular from p on the line ab; not finite when a = b.
inline Point Pied_Perpendiculaire(Point const& a, Point const& b, Point const& p)
{
    Point u(b.x - a.x, b.y - a.y);
    Point w(p.x - a.x, p.y - a.y);
    double k = Calcul2D::ProdScal(u, w) / Calcul2D::ProdScal(u, u);
    return Point(a.x + k * u.x, a.y + k * u.y);
}

// Radius of the circle through A, B and C.
inline double Rayon_Circonscrit(Point const& A, Point const& B, Point const& C)
{
    double a = Calcul2D::Distance(B, C);
    double b = Calcul2D::Distance(A, C);
    double c = Calcul2D::Distance(A, B);
    double s = (a + b + c) * 0.5;
    return (a * b * c * 0.25) / std::sqrt((s - a) * s * (s - b) * (s - c));
}

// A host curve from first to last with the given control; with grading its
// end points take the offsets of the records they come from, with samples
// its ten samples are computed.
std::unique_ptr<ZelCurve> Nouvelle_Courbe(Point const& first, Point const& control, Point const& last,
                                          bool withGrading, bool withSamples);

} // namespace Calcul2D
} // namespace DXF
} // namespace ZelSystem
