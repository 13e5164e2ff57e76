#pragma once
// Quadratic Bezier curves fitted to runs of points: sampling, distances,
// fit errors and the search for the control point.
//
// A fitted curve is a host ZelCurve with ten samples: sample k lies at
// t = k/9, sample 0 at p1() and sample 9 at p2().
#include "DXFRecords.h"
#include "TrelDB/ZelCurve.h"

#include <vector>

namespace ZelSystem {
namespace DXF {

// --- Sampling and control-point primitives -----------------------------------

// The Bernstein weights of samples 1..8, built once per process.
class BezierFactorr {
public:
    static BezierFactorr const& instance();

    double poidsDebut[8];     // (1-t)^2 at t = k/9, k = 1..8
    double poidsControle[8];  // 2t(1-t)
    double poidsFin[8];       // t^2

private:
    BezierFactorr();
};

// Writes samples 1..8 of the curve from samples 0 and 9 and the control point.
void Calcule_Courbe(ZelCurve* curve);
void Recalcule_Courbe(ZelCurve* curve, bool flag);

// B(t) of the quadratic with ends p0, p2 and control c; t is not clamped.
Point Bezier_Quadratique(double t, Point p0, Point c, Point p2);

// Vertex of the parabola y(x) through a, b, c, with midpoint fallbacks.
Point Maximum_Fct_Quadratique(Point const& a, Point const& b, Point const& c);
// One step of the apex estimators over a triple of chord-frame points.
void Calculer_Sommet_Selon_Quadratique(Point const& a, Point const& b, Point const& c, double* maxAbs, Point* out);
void Calculer_Sommet_Selon_Bezier(Point const& a, Point const& b, Point const& c, double* maxAbs, Point* out);

double ProdVect(Point a, Point b);
double ProdScal(Point a, Point b);
double Distance(Point a, Point b);
// 1.0 when a, b, c are collinear (about a, strict), else 0.0.
double Colin(Point a, Point b, Point c);
// Collinear about b, inclusive.
bool Colineaire(Point const& a, Point const& b, Point const& c);
// Foot of the perpendicular from c on the line ab.
Point Projection_Import_Courbes(Point const& a, Point const& b, Point const& c);
// b on the closed segment from a to c.
bool Inclusivement_Entre(Point const* a, Point const* b, Point const* c);

// --- Point-to-polyline and segment distances ----------------------------------

// Distance from p to the closed segment a-b.
double Distance_Vecteur_Segment(Point const* p, Point const* a, Point const* b);
// Segment::dist(p) of the segment from a to b.
double Dist_Point_Segment_Grade(Point& a, Point& b, Point& p);
// Index 0..8 of the sample segment nearest to p (ties to the later one);
// its two ends go to outStart and outEnd.
short Trouver_Segment_Le_Plus_Proche(ZelCurve* curve, Point const& p, Point* outStart, Point* outEnd);
// Distance from p to the polyline of pts; the largest double without a segment.
double Distance_Vecteur_A_Liste_Segments_Implicites(Point* p, std::vector<Point*>& pts);
// Distance from p to the curve's sample polyline.
double Distance_Vecteur_A_Courbe2(Point* p, ZelCurve* curve);
// Fold of combine over the distances of samples 1..9 to the polyline of pts;
// stops once the running value passes limit (0 or less: no limit).
double Calcule_Distance_Courbe_A_Liste(ZelCurve* curve, std::vector<Point*>& pts, double limit,
                                       double (*combine)(double, double));
// Combine functions: (distance, running) -> new running value.
double Plus_Grande_Distance(double distance, double running);
double Somme_Carre_Distance(double distance, double running);

} // namespace DXF
} // namespace ZelSystem
