#pragma once
// Plane geometry of the curve code: segments, lines, frames and triangles.
// Only x and y of the Points are read; computed Points carry x and y alone.
#include "DXFRecords.h"

#include <vector>

namespace ZelSystem {
namespace DXF {

// Vectors shorter than this are scaled up by Angle_Vecteurs (writable).
extern double kEpsilon_Point2D;

// Foot of the perpendicular from p on the line AB (a copy of A when A = B).
Point Projection(Point const& A, Point const& B, Point const& p);

// Unsigned angle between u and v, radians in [0, pi]; a zero vector throws.
double Angle_Vecteurs(Point u, Point v);

class Segment {
public:
    static const double kEpsilon_Segments;             // 1e-5
    static const double kTolerance_Parallele_Pente;    // 1e-5
    static const double kTolerance_Parallele_Ordonnee; // 0.006

    Point P1;
    Point P2;

    Segment();
    Segment(Point const& P, Point const& Q);

    // Slope and y intercept; the largest double for a vertical segment.
    double Pente() const;
    double Ordonnee() const;
    bool Point_Au_Dessous_Droite(Point const& p) const;
    bool Point_Au_Dessus_Droite(Point const& p) const;
    bool Point_A_Droite_Du_Segment(Point const& p) const;

    bool Degenere();
    void Permute_Points();

    Point Vect() const;
    double Longueur() const;
    Point Centre() const;
    Point U(double const& t) const;
    // Projection parameter of p, 0 at P1 and 1 at P2, in single precision.
    float Parametre(Point const& p) const;
    bool Point_Colineaire(Point const& p, double tol) const;

    Segment& operator+=(Point const& d);
    void Scale(double const& k);
    Point& Extremite_Proche(Point const& p);
    bool Contient_Point(Point const& p, double tol) const;

    // The segment extended by 1e6 beyond both ends.
    Segment Droite() const;
    // The ray of length 1e6 from P1 through P2.
    Segment Demi_Droite() const;

    Point Projette(Point const& p) const;
    double dist(Point const& p, Point& out) const;
    double dist(Point const& p) const;
};

// 0: the lines do not meet; 1: one point, in out; 2: the same line.
int Intersecte_Droites(Segment const& s1, Segment const& s2, Point& out);
// 1 when the segments meet in exactly one point, written to out.
int Intersecte_En_Un_Point(Segment const& s1, Segment const& s2, Point& out);
// The meeting point, or both ends of the overlap of collinear segments.
std::vector<Point> Intersection(Segment const& s1, Segment const& s2);
double Angle_Segments(Segment const& s1, Segment const& s2);
// Signed angle from s1 to s2, radians.
double angle_signe(Segment const& s1, Segment const& s2);

// A plane frame: origin and two axes.
class CoordAffine {
public:
    static const bool b_est_normalise = true;

    Point Origine;
    Point Axe_U;
    Point Axe_V;
    Point Vecteur_Dual;
    bool b_est_orthogonal;

    // Frame at s.P1 along s; unit axes when unit, else as long as s.
    CoordAffine(Segment const& s, bool unit);
    CoordAffine(Point const& O, Point const& U, Point const& V);

    // World point to frame coordinates, and back.
    Point Relative(Point const& p) const;
    Point Universelle(Point const& c) const;
};

// p carried from the frame of s1 to the frame of s2.
Point Position_Relative(Point const& p, Segment const& s1, Segment const& s2, bool b);

// Barycentric weights of the three corners of a Triangle.
struct Triplet_Reel {
    double w1 = 0.0;
    double w2 = 0.0;
    double w3 = 0.0;
};

class Triangle {
public:
    Point P1;
    Point P2;
    Point P3;

    Triangle();
    Triangle(Point const& A, Point const& B, Point const& C);

    double Rayon_Circonscrit() const;
    double Rayon_Inscrit() const;
    Point Center() const;
    Point Calc_Point2D(Triplet_Reel const& w) const;
    bool Contient_Point(Point const& p, Triplet_Reel& w) const;
    Triplet_Reel Coords_Bary(Point const& p) const;
    bool Contient_Coords_Bary_Point(Triplet_Reel const& w) const;
};

} // namespace DXF
} // namespace ZelSystem
