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

// --- Curve parameters and the least-squares control point --------------------

// Chord-length parameters: pts[0].t = 0, then the path length so far / len.
void Initialiser_t_Selon_Points(std::vector<Point*>& pts, double len);
// Parameter of p from its foot on sample segment k, running from a to b.
double Initialiser_t(Point const& a, Point const& b, Point const& p, short k);
// Parameters of every point from its nearest sample segment of the curve.
void Initialiser_t_Selon_Courbe(ZelCurve* curve, std::vector<Point*>& pts);
// Control point that fits the points at their parameters in the least-squares
// sense, the first and last point being the curve's ends.
Point Calculer_Point_Controle(std::vector<Point*> const& pts);
// One Newton step of every parameter towards its point's nearest curve point.
void Reevaluer_Ui(std::vector<Point*>& pts, Point* control);

// --- Exact point-to-curve distance and fit errors -----------------------------

// The kinds of fit error between a point list and a curve.
enum e_Type_Fit_Courbe {
    e_Fit_Aucun = 0,
    e_Fit_Max_Liste_Courbe = 1,     // largest point-to-curve distance
    e_Fit_Max_Courbe_Liste = 2,     // largest sample-to-polyline distance
    e_Fit_Max_Deux_Sens = 3,        // the larger of 1 and 2
    e_Fit_Carres_Liste_Courbe = 4,  // squared point-to-curve distances / number of points
    e_Fit_Carres_Courbe_Liste = 5,  // squared sample-to-polyline distances / 10
    e_Fit_Carres_Deux_Sens = 6      // the larger of 4 and 5
};

// Exact distance from p to the curve p1-control-p2, t in [0, 1].
double Distance_Vecteur_A_Courbe_Ideale(Point* p, ZelCurve* curve);
// Fold of combine over the distances of pts[1] .. pts[n-2] to the curve,
// exact or to its sample polyline; stops once it passes limit (0 or less: none).
double Calcule_Distance_Maximale_A_La_Courbe(ZelCurve* curve, std::vector<Point*>& pts, double limit, bool exact,
                                             double (*combine)(double, double));
// Squares the tolerance for the kinds of squared errors (4, 5 and 6).
void Determiner_Seuil_Tolerance(e_Type_Fit_Courbe kind, double* tol);

class Lissage {
public:
    // Fit error of the given kind between pts and the curve poly[0], control
    // poly[1], poly[2]. limit bounds the folds (0 or less: none); exact is for
    // the point-to-curve measures.
    static double Calcule_Distance_Effective_Entre_Courbe_Et_Liste(std::vector<Point*>& pts,
                                                                   std::vector<Point> const& poly, double limit,
                                                                   bool exact, e_Type_Fit_Courbe kind);

    // The two fits of one curve to pts, ends fixed at the first and last
    // point: control and error receive the result. length is the path length
    // of pts (positive), tolerance is unsquared; start and end must be given.
    // Fit_Courbe_Selon_t takes one Newton step of the parameters and answers
    // false, or answers true without it (iterations < 0, failed fit).
    static bool Fit_Courbe_Selon_t(std::vector<Point*>& pts, double length, double tolerance, short iterations,
                                   e_Type_Fit_Courbe kind, Point* start, Point* control, Point* end, double* error);
    // Always false; iterations is not used.
    static bool Fit_Courbe_Exploration(std::vector<Point*>& pts, double length, double tolerance, short iterations,
                                       e_Type_Fit_Courbe kind, Point* start, Point* control, Point* end,
                                       double* error);
};

// --- Control-point fitting -----------------------------------------------------

// The ways of estimating a control point.
enum e_Type_Methode {
    e_Methode_Quadratique = 1,      // apex of the parabola through three points
    e_Methode_Bezier = 2,           // apex of the quadratic through three points
    e_Methode_Moindres_Carres = 3,  // least squares with chord-length parameters
    e_Methode_Aucune = 4            // no estimate accepted
};

// The control point of one method and its fit error (kind 4, exact).
void Approximer_Pt_Controle_Selon_Une_Methode(std::vector<Point*>& pts, e_Type_Methode method, double length,
                                              double* error, Point* control);
// Runs the three methods and keeps the best; tolerance is compared with kind-4
// errors, so it is passed squared.
e_Type_Methode Approximer_Pt_Controle_Selon_Meilleure_Methode(std::vector<Point*>& pts, double length,
                                                              double tolerance, double* error, Point* control);
e_Type_Methode Approximer_Pt_Controle(std::vector<Point*>& pts, double length, double tolerance, Point* control);
// Gives every point its parameter t from the best method's estimate.
e_Type_Methode Initialisation_Des_Points(std::vector<Point*>& pts, double length, double tolerance);

} // namespace DXF
} // namespace ZelSystem
