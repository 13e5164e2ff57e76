/*
 * Fits one quadratic curve to a list of digitised points and measures how far the two lie apart. A
 * fit first estimates a control point by three methods, turns the best estimate into a parameter t
 * for each point, then solves for the control by least squares with both ends fixed. The t field
 * of the listed points is the state shared between these steps, so the parameters must be set
 * before the solve reads them. Errors are taken on a temporary curve whose ten samples must be
 * computed before the polyline distances are used. The rectangle search at the end tries other
 * control positions around a given centre with the same error measure.
 */
#include "Source/CrbeLissage.h"
#include "Source/CrbeLissagePrive.h"

#include "AssertionError.h"
#include "Source/Calcul2D.h"
#include "Source/Geometries2D.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <memory>

namespace ZelSystem {
namespace DXF {

// --- Sampling and control-point primitives -----------------------------------

BezierFactorr::BezierFactorr()
{
    // Slot k-1 holds the three weights for t = k/9, and each triple sums to 1. The first slot is
    // 64/81, 16/81 and 1/81, which is u * u, 2 * t * u and t * t at t = 1/9.
    poidsDebut[0] = 0.7901234567901234;
    poidsControle[0] = 0.19753086419753085;
    poidsFin[0] = 0.012345679012345678;
    for (short k = 2; k <= 8; ++k) {
        double t = static_cast<double>(k) * 0.1111111111111111;
        double u = 1.0 - t;
        poidsDebut[k - 1] = u * u;
        poidsControle[k - 1] = (t + t) * u;
        poidsFin[k - 1] = t * t;
    }
}

BezierFactorr const& BezierFactorr::instance()
{
    // Built on the first call and constant afterwards, so every caller reads the same weights.
    static BezierFactorr const table;
    return table;
}

// Moves samples 1 to 8 onto the curve defined by samples 0 and 9 and the control. The ends are
// read from the samples, not from p1 and p2, and stay untouched. The curve must already own ten
// non-null samples, since they are overwritten in place and none is created here.
void Calcule_Courbe(ZelCurve* curve)
{
    ZEL_ASSERT(curve);
    std::vector<boost::shared_ptr<ZelPoint>> samples = curve->bezier();
    for (size_t k = 0; k < 10; ++k)
        ZEL_ASSERT(k < samples.size() && samples[k]);
    BezierFactorr const& w = BezierFactorr::instance();
    double const x0 = samples[0]->x, y0 = samples[0]->y;
    double const x9 = samples[9]->x, y9 = samples[9]->y;
    boost::shared_ptr<ZelPoint> control = curve->control();
    double const cx = control->x, cy = control->y;
    for (int k = 1; k <= 8; ++k) {
        ZelPoint& s = *samples[k];
        s.x = (x0 * w.poidsDebut[k - 1] + cx * w.poidsControle[k - 1]) + x9 * w.poidsFin[k - 1];
        s.y = (y0 * w.poidsDebut[k - 1] + cy * w.poidsControle[k - 1]) + y9 * w.poidsFin[k - 1];
    }
}

// The second argument has no effect; the samples are recomputed either way.
void Recalcule_Courbe(ZelCurve* curve, bool)
{
    ZEL_ASSERT(curve);
    Calcule_Courbe(curve);
}

Point Bezier_Quadratique(double t, Point p0, Point c, Point p2)
{
    double u = 1.0 - t;
    return Point((u * u * p0.x + (t + t) * u * c.x) + t * (t * p2.x),
                 (u * u * p0.y + (t + t) * u * c.y) + t * (t * p2.y));
}

using Calcul2D::Milieu;

// Vertex of the parabola y = A x² + B x + K through the three points. For (0,0), (1,3) and (4,0),
// B is 4, A is -1 and K is 0, which puts the vertex at (2,4).
Point Maximum_Fct_Quadratique(Point const& a, Point const& b, Point const& c)
{
    // Two points with equal x define no parabola in x, and the divisions below would fail.
    if (a.x == b.x || a.x == c.x || b.x == c.x)
        return Milieu(b, c);
    // On a straight line A would be 0, and the vertex formula divides by A.
    if (Colineaire(a, b, c))
        return Milieu(a, c);
    double const ax2 = a.x * a.x, bx2 = b.x * b.x, cx2 = c.x * c.x;
    double B = ((b.y - c.y) * (ax2 - bx2) + (a.y - b.y) * (cx2 - bx2)) /
               ((bx2 - cx2) * (b.x - a.x) + (b.x - c.x) * (ax2 - bx2));
    double A;
    if (ax2 - bx2 != 0.0)
        A = ((b.x - a.x) * B + a.y - b.y) / (ax2 - bx2);
    else  // a.x = -b.x: the second divided difference instead
        A = ((c.y - b.y) / (c.x - b.x) - (b.y - a.y) / (b.x - a.x)) / (c.x - a.x);
    double K = a.y - A * a.x * a.x - a.x * B;
    return Point(B / (-2.0 * A), (4.0 * A * K - B * B) / (4.0 * A));
}

// Keeps in out the apex of the triple whose middle point lies farthest from the x axis. The caller
// passes points in chord coordinates, so |y| is the distance to the chord, and maxAbs carries the
// largest value from one triple to the next.
void Calculer_Sommet_Selon_Quadratique(Point const& a, Point const& b, Point const& c, double* maxAbs, Point* out)
{
    ZEL_ASSERT(maxAbs);
    ZEL_ASSERT(out);
    double const m = *maxAbs;
    double const yb = std::fabs(b.y);
    if (yb > m) {
        // When |x| grows from a to c but b lies outside that range, the path doubles back and b
        // itself serves as apex. With |x| of 1, 4 and 3 for a, b and c, b is taken.
        double const ax = std::fabs(a.x), bx = std::fabs(b.x), cx = std::fabs(c.x);
        if (ax < cx && (bx < ax || bx > cx))
            *out = b;
        else
            *out = Maximum_Fct_Quadratique(a, b, c);
        *maxAbs = yb;
    } else if (yb == m) {
        // On a tie the higher vertex wins; maxAbs already has the right value.
        Point V = Maximum_Fct_Quadratique(a, b, c);
        if (std::fabs(V.y) > std::fabs(out->y))
            *out = V;
    }
}

// Same running search as the quadratic variant, but the apex comes from a Bezier arc through the
// triple, and a tie keeps the earlier apex.
void Calculer_Sommet_Selon_Bezier(Point const& a, Point const& b, Point const& c, double* maxAbs, Point* out)
{
    if (!(std::fabs(b.y) > *maxAbs))
        return;
    if (Colineaire(a, b, c)) {
        *out = Milieu(a, c);
    } else {
        // Q is the midpoint of a and c mirrored through b, which makes the arc a-Q-c pass through
        // b at t = 0.5.
        Point M = Milieu(a, c);
        Point Q(b.x + (b.x - M.x), b.y + (b.y - M.y));
        double den = 2.0 * a.y - 4.0 * Q.y + 2.0 * c.y;
        if (den == 0.0) {
            *out = b;  // no stationary point: b is on the curve at t = 0.5
        } else {
            // The parameter where dy/dt is zero. With y values 0, 3 and 2, Q.y is 5, den is -16
            // and t is 0.625, giving an apex height of 3.125, slightly above b.
            double t = (2.0 * a.y - 2.0 * Q.y) / den;
            double u = 1.0 - t;
            *out = Point((u * u * a.x + (t + t) * u * Q.x) + t * t * c.x,
                         (u * u * a.y + (t + t) * u * Q.y) + t * t * c.y);
        }
    }
    *maxAbs = std::fabs(b.y);
}

double ProdVect(Point a, Point b)
{
    return Calcul2D::ProdVect(a, b);
}

double ProdScal(Point a, Point b)
{
    return Calcul2D::ProdScal(a, b);
}

double Distance(Point a, Point b)
{
    return Calcul2D::Distance(a, b);
}

// Returns 1.0 for collinear points and 0.0 otherwise. The bound applies to the cross product, not
// to an angle, so it depends on the lengths involved, and coincident points count as collinear.
double Colin(Point a, Point b, Point c)
{
    double cross = ProdVect(Point(b.x - a.x, b.y - a.y), Point(c.x - a.x, c.y - a.y));
    return std::fabs(cross) < 1e-12 ? 1.0 : 0.0;
}

// Boolean counterpart of Colin, with the cross product taken around b and the bound itself
// included.
bool Colineaire(Point const& a, Point const& b, Point const& c)
{
    return std::fabs(ProdVect(Point(a.x - b.x, a.y - b.y), Point(c.x - b.x, c.y - b.y))) <= 1e-12;
}

Point Projection_Import_Courbes(Point const& a, Point const& b, Point const& c)
{
    return Calcul2D::Pied_Perpendiculaire(a, b, c);
}

// Tests the middle argument: b lies on the segment a-c when the distances a-b and b-c add up to
// a-c. For a = 0, c = 3 on an axis, b = 1 gives 3 - 1 - 2 = 0 and passes, while b = 4 gives 3 - 4
// - 1 = -2 and fails.
bool Inclusivement_Entre(Point const* a, Point const* b, Point const* c)
{
    ZEL_ASSERT(a && b && c);
    return std::fabs(Distance(*a, *c) - Distance(*a, *b) - Distance(*b, *c)) <= 1e-12;
}

// --- Point-to-polyline and segment distances ----------------------------------

static const double kAucuneDistance = Calcul2D::kPlusGrand;

// A fresh Point at the position of a host point.
static Point Position(ZelPoint const& p)
{
    return Point(p.x, p.y);
}

// The foot of the perpendicular may fall on the line beyond the segment; in that case the nearer
// end gives the distance.
double Distance_Vecteur_Segment(Point const* p, Point const* a, Point const* b)
{
    ZEL_ASSERT(p && a && b);
    Point F = Projection_Import_Courbes(*a, *b, *p);
    if (Inclusivement_Entre(a, &F, b))
        return Distance(*p, F);
    double d1 = Distance(*p, *a);
    double d2 = Distance(*p, *b);
    return d1 > d2 ? d2 : d1;
}

double Dist_Point_Segment_Grade(Point& a, Point& b, Point& p)
{
    return Segment(a, b).dist(p);
}

// Returns the index of the sample that starts the nearest segment, and writes that segment's ends.
// The samples must be up to date. With fewer than two samples the result is 0 and the outputs keep
// their values.
short Trouver_Segment_Le_Plus_Proche(ZelCurve* curve, Point const& p, Point* outStart, Point* outEnd)
{
    ZEL_ASSERT(outStart);
    ZEL_ASSERT(outEnd);
    std::vector<boost::shared_ptr<ZelPoint>> samples = curve->bezier();
    short index = 0;
    if (samples.empty())
        return index;
    Point prev = Position(*samples[0]);
    double best = kAucuneDistance;
    for (size_t k = 1; k < samples.size(); ++k) {
        Point cur = Position(*samples[k]);
        double d = Distance_Vecteur_Segment(&p, &prev, &cur);
        // Equality is accepted, so a point equally near two segments goes to the later one.
        if (best >= d) {
            *outStart = prev;
            *outEnd = cur;
            index = static_cast<short>(k - 1);
            best = d;
        }
        prev = cur;
    }
    return index;
}

// Treats the list as a polyline and takes the smallest segment distance. A list of fewer than two
// points has no segment and yields kAucuneDistance.
double Distance_Vecteur_A_Liste_Segments_Implicites(Point* p, std::vector<Point*>& pts)
{
    ZEL_ASSERT(p);
    Point q = *p;
    double best = kAucuneDistance;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        double d = Dist_Point_Segment_Grade(*pts[i], *pts[i + 1], q);
        if (d < best)
            best = d;
    }
    return best;
}

// Approximate distance, to the polyline through the samples rather than to the curve itself. It
// therefore depends on samples computed beforehand; Distance_Vecteur_A_Courbe_Ideale does without
// them.
double Distance_Vecteur_A_Courbe2(Point* p, ZelCurve* curve)
{
    ZEL_ASSERT(p);
    ZEL_ASSERT(curve);
    Point q = *p;
    Point prev = Position(*curve->p1());
    double best = kAucuneDistance;
    std::vector<boost::shared_ptr<ZelPoint>> samples = curve->bezier();
    for (size_t k = 1; k <= 9 && k < samples.size(); ++k) {
        Point cur = Position(*samples[k]);
        double d = Dist_Point_Segment_Grade(prev, cur, q);
        if (best > d) {
            // Nothing can be nearer than zero, so the remaining segments are skipped.
            if (d == 0.0)
                return 0.0;
            best = d;
        }
        prev = cur;
    }
    return best;
}

double Calcule_Distance_Courbe_A_Liste(ZelCurve* curve, std::vector<Point*>& pts, double limit,
                                       double (*combine)(double, double))
{
    ZEL_ASSERT(curve);
    // A limit of zero or less means no limit; a NaN limit ends the measure at once with 0.
    if (limit <= 0.0)
        limit = kAucuneDistance;
    else if (std::isnan(limit))
        return 0.0;
    double running = 0.0;
    std::vector<boost::shared_ptr<ZelPoint>> samples = curve->bezier();
    for (size_t k = 1; k <= 9 && k < samples.size(); ++k) {
        Point q = Position(*samples[k]);
        // The combiner folds each sample's distance into the running value, starting from sample
        // 1. Once that value exceeds the limit the loop stops, so the result then is a partial one
        // that only tells that the limit was passed.
        running = combine(Distance_Vecteur_A_Liste_Segments_Implicites(&q, pts), running);
        if (k < 9 && running > limit)
            return running;
    }
    return running;
}

// Combiner for the maximum kinds; the new distance comes first and the accumulated value second.
double Plus_Grande_Distance(double distance, double running)
{
    return distance > running ? distance : running;
}

// Combiner for the squared kinds: distances 3 then 4 give 9 and then 25. The order of the
// arguments matters here, as only the first is squared. The caller divides the sum to get a mean.
double Somme_Carre_Distance(double distance, double running)
{
    return distance * distance + running;
}

// --- Curve parameters and the least-squares control point --------------------

void Initialiser_t_Selon_Points(std::vector<Point*>& pts, double len)
{
    if (pts.empty())
        return;
    pts[0]->t = 0.0;
    // Each t is the path length up to the point divided by len, so the last one reaches 1 when len
    // is the whole path length. For (0,0), (3,0), (3,1) and len 4 the values are 0, 0.75 and 1.
    double acc = 0.0;
    for (size_t i = 1; i < pts.size(); ++i) {
        acc += Distance(*pts[i - 1], *pts[i]);
        pts[i]->t = acc / len;
    }
}

// Turns a position along segment k of the ten-sample polyline into a curve parameter. Each segment
// covers one ninth of the range, so a foot halfway along segment 3 gives 3/9 + 0.5/9, about 0.389.
// The segment must have a length, because it is divided by.
double Initialiser_t(Point const& a, Point const& b, Point const& p, short k)
{
    CoordAffine frame(Segment(a, b), true);
    Point r = frame.Relative(p);
    // Dropping y in the segment's own frame leaves the foot of p on the segment's line.
    Point F = frame.Universelle(Point(r.x, 0.0));
    return static_cast<double>(k) / 9.0 + (Distance(F, a) / Distance(a, b)) / 9.0;
}

// Overwrites t of each point from its nearest curve segment. The curve's samples must be computed
// first, as both the segment and the fraction along it come from them.
void Initialiser_t_Selon_Courbe(ZelCurve* curve, std::vector<Point*>& pts)
{
    for (Point* p : pts) {
        Point A;
        Point B;
        short k = Trouver_Segment_Le_Plus_Proche(curve, *p, &A, &B);
        p->t = Initialiser_t(A, B, *p, k);
    }
}

// Least-squares control with the first and last points held fixed, using the t already stored in
// the points. For (0,0), (1,1), (2,0) with t of 0, 0.5 and 1, Sbb is 0.25 and the control is
// (1,2).
Point Calculer_Point_Controle(std::vector<Point*> const& pts)
{
    if (pts.empty())
        return Point(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
    double Sbb = 0.0, S0 = 0.0, S2 = 0.0, Sx = 0.0, Sy = 0.0;
    double maxX = 0.0;
    for (Point const* p : pts) {
        double t = p->t;
        double u = 1.0 - t;
        // The weight of the control at t. It is 0 at t = 0 and t = 1, so a list with no other
        // parameters leaves Sbb at 0 and the control not finite.
        double b = (u + u) * t;
        Sbb += b * b;
        S0 += u * u * b;
        S2 += t * t * b;
        Sx += p->x * b;
        Sy += p->y * b;
        if (!(maxX > p->x))
            maxX = p->x;
    }
    Point const& P0 = *pts.front();
    Point const& P2 = *pts.back();
    // Chord over path length, which approaches 1 as the run straightens. Above 0.98, a control x
    // more than 6 past maxX is pulled back to maxX - 5: with maxX at 100, an x of 120 becomes 95.
    // The y coordinate stays as fitted.
    double ratio = Distance(P0, P2) / Calcul2D::Longueur_Chemin(pts);
    Point C;
    C.x = (Sx - P0.x * S0 - P2.x * S2) / Sbb;
    // A nearly straight run must not throw its control point far beyond its end.
    if (ratio > 0.98 && C.x > maxX + 6.0)
        C.x = maxX - 5.0;
    C.y = (Sy - P0.y * S0 - P2.y * S2) / Sbb;
    return C;
}

// Moves each t one Newton step towards the foot of its point on the curve, a zero of (B(t) - p) .
// B'(t). The ends and control are fixed during the pass; only the parameters change.
void Reevaluer_Ui(std::vector<Point*>& pts, Point* control)
{
    size_t const n = pts.size();
    if (n == 0)
        return;
    Point const P0 = *pts.front();
    Point const P2 = *pts.back();
    Point const C = *control;
    // The second derivative of a quadratic curve is constant, so it is computed once for all
    // points.
    Point const Bpp(2.0 * (P0.x - 2.0 * C.x + P2.x), 2.0 * (P0.y - 2.0 * C.y + P2.y));
    double tmin = 1.0;
    double tmax = 0.0;
    for (Point* p : pts) {
        // The pass ends at the first point located at the end of the curve. In a closed list that
        // is the first point, and the parameters then stay as they were.
        if (isSamePos(*p, P2))
            break;
        double t = p->t;
        double u = 1.0 - t;
        Point B((u * u * P0.x + 2.0 * t * u * C.x) + t * t * P2.x, (u * u * P0.y + 2.0 * t * u * C.y) + t * t * P2.y);
        Point Bp(2.0 * ((t * P2.x + (1.0 - 2.0 * t) * C.x) - u * P0.x),
                 2.0 * ((t * P2.y + (1.0 - 2.0 * t) * C.y) - u * P0.y));
        Point d(B.x - p->x, B.y - p->y);
        // Derivative of the function being zeroed: B' . B' + (B - p) . B''.
        double den = (Bp.x * Bp.x + Bp.y * Bp.y) + (d.x * Bpp.x + d.y * Bpp.y);
        if (den == 0.0)
            continue;  // no Newton step from here
        double tn = t - (d.x * Bp.x + d.y * Bp.y) / den;
        tmin = tn < tmin ? tn : tmin;
        tmax = tn > tmax ? tn : tmax;
        p->t = tn;
    }
    // When a step left the range 0 to 1, the interior parameters are rescaled linearly into it.
    // With tmin at -0.1 and tmax at 0.9, a t of 0.4 becomes 0.5. The two ends are excluded from
    // the rescaling.
    if ((tmin < 0.0 || tmax > 1.0) && n > 2) {
        for (size_t i = 1; i + 1 < n; ++i)
            pts[i]->t = (pts[i]->t - tmin) / (tmax - tmin);
    }
}

// --- Exact point-to-curve distance and fit errors -----------------------------

static double Plus_Petit(double a, double b)
{
    return b < a ? b : a;
}

// Real cube root through pow, as the distance is pinned to.
static double Racine_Cubique(double x)
{
    // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out first
    // and put back.
    if (x >= 0.0)
        return std::pow(x, 0.3333333333333333);
    return -std::pow(-x, 0.3333333333333333);
}

// Distance from P to the curve point at t, t clamped to [0, 1].
static double Distance_Au_Parametre(double t, Point const& A, Point const& C, Point const& E, Point const& P)
{
    // A root outside the range belongs to the extended parabola; clamping maps it to the nearer
    // end of the arc.
    t = std::min(1.0, t);
    t = std::max(t, 0.0);
    return Distance(Bezier_Quadratique(t, A, C, E), P);
}

// Solves the cubic for the feet of p on the curve and returns the smallest distance among them.
// The ends need no test of their own: the leading coefficient is positive, so when an end is
// nearest, a real root lies at or beyond it and is clamped to it. For ends (0,0) and (2,0),
// control (1,2) and p = (1,3), the root is t = 0.5 and the distance 2.
double Distance_Vecteur_A_Courbe_Ideale(Point* p, ZelCurve* curve)
{
    ZEL_ASSERT(p);
    ZEL_ASSERT(curve);
    Point const P = *p;
    Point const A = Position(*curve->p1());
    Point const C = Position(*curve->control());
    Point const E = Position(*curve->p2());

    // A closed curve with the point on its shared end needs no cubic.
    if (isSamePos(A, E) && isSamePos(A, P))
        return Distance(A, P);

    // The foot parameters are the roots of (B(t) - P) . B'(t) / 2.
    Point const a2((A.x - 2.0 * C.x) + E.x, (A.y - 2.0 * C.y) + E.y);
    double const a = ProdScal(a2, a2);

    // A straight curve: the polyline through its point at t = 0.5. A control
    // at the midpoint leaves no cubic even when rounding hides the collinearity.
    if (Colin(A, C, E) == 1.0 || a == 0.0) {
        Point M(0.5 * C.x + 0.25 * (A.x + E.x), 0.5 * C.y + 0.25 * (A.y + E.y));
        return Plus_Petit(Segment(E, M).dist(P), Segment(A, M).dist(P));
    }

    // With D, a1 and a2, the curve minus P is D + 2 t a1 + t² a2 and half its derivative is a1 + t
    // a2. Their product gives the coefficients a to d, from t³ down to the constant.
    Point const D(A.x - P.x, A.y - P.y);
    Point const a1(C.x - A.x, C.y - A.y);
    double const b = 3.0 * ProdScal(a1, a2);
    double const c = 2.0 * ProdScal(a1, a1) + ProdScal(D, a2);
    double const d = ProdScal(D, a1);

    // Cardano's method on the cubic divided by a. The sign of Dq decides the case: positive means
    // one real root, zero a repeated one, negative three distinct real roots. s0 undoes the shift
    // that removed the square term.
    double const bn = b / a;
    double const cn = c / a;
    double const dn = d / a;
    double const Q = (3.0 * cn - bn * bn) / 9.0;
    double const R = (9.0 * cn * bn + (-27.0) * dn + (-2.0) * bn * bn * bn) / 54.0;
    double const Dq = Q * Q * Q + R * R;
    double const s0 = bn / -3.0;

    if (Dq > 0.0) {
        double const S = Racine_Cubique(R + std::sqrt(Dq));
        double const T = Racine_Cubique(R - std::sqrt(Dq));
        return Distance_Au_Parametre(S + T + s0, A, C, E, P);
    }
    // Both cube roots are equal here, leaving the simple root s0 + 2s and the repeated root s0 -
    // s.
    if (Dq == 0.0) {
        double const s = Racine_Cubique(R);
        return Plus_Petit(Distance_Au_Parametre(s0 + 2.0 * s, A, C, E, P),
                          Distance_Au_Parametre(s0 - s, A, C, E, P));
    }
    // The three real roots are reached through complex cube roots. S and T are conjugates, so the
    // imaginary parts of x1, x2 and x3 cancel apart from rounding and the real parts are the
    // parameters.
    typedef std::complex<double> Complexe;
    Complexe const sq = std::sqrt(Complexe(Dq, 0.0));
    Complexe const S = std::pow(R + sq, 0.3333333333333333);
    Complexe const T = std::pow(R - sq, 0.3333333333333333);
    Complexe const h(0.0, 0.8660254037844386);
    Complexe const x1 = S + T + s0;
    Complexe const x2 = s0 - 0.5 * (S + T) + h * (S - T);
    Complexe const x3 = s0 - 0.5 * (S + T) - h * (S - T);
    double const d1 = Distance_Au_Parametre(x1.real(), A, C, E, P);
    double const d2 = Distance_Au_Parametre(x2.real(), A, C, E, P);
    double const d3 = Distance_Au_Parametre(x3.real(), A, C, E, P);
    return Plus_Petit(Plus_Petit(d1, d2), d3);
}

// Folds the distances of the interior points to the curve; the first and last points are skipped,
// so a two-point list gives 0. The inexact variant reads the curve's samples, the exact one does
// not. Past the limit the result is partial.
double Calcule_Distance_Maximale_A_La_Courbe(ZelCurve* curve, std::vector<Point*>& pts, double limit, bool exact,
                                             double (*combine)(double, double))
{
    ZEL_ASSERT(curve);
    if (limit <= 0.0)
        limit = kAucuneDistance;
    double running = 0.0;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        if (running > limit)
            break;
        double d = exact ? Distance_Vecteur_A_Courbe_Ideale(pts[i], curve) : Distance_Vecteur_A_Courbe2(pts[i], curve);
        running = combine(d, running);
    }
    return running;
}

void Determiner_Seuil_Tolerance(e_Type_Fit_Courbe kind, double* tol)
{
    if (kind == e_Fit_Carres_Liste_Courbe || kind == e_Fit_Carres_Courbe_Liste || kind == e_Fit_Carres_Deux_Sens)
        *tol = *tol * *tol;
}

// A temporary host curve, deleted with its end points when it goes; its
// samples are left to the caller.
static std::unique_ptr<ZelCurve> Courbe_Temporaire(Point const& start, Point const& control, Point const& end)
{
    return Calcul2D::Nouvelle_Courbe(start, control, end, false, false);
}

double Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(std::vector<Point*>& pts,
                                                                 std::vector<Point> const& poly, double limit,
                                                                 bool exact, e_Type_Fit_Courbe kind)
{
    ZEL_ASSERT(kind >= e_Fit_Max_Liste_Courbe && kind <= e_Fit_Carres_Deux_Sens);
    // poly holds the start, the control and the end, in that order.
    ZEL_ASSERT(poly.size() >= 3);
    std::unique_ptr<ZelCurve> curve = Courbe_Temporaire(poly[0], poly[1], poly[2]);
    // The sample-based distances below read the samples, which must first match this control.
    Recalcule_Courbe(curve.get(), false);

    double const n = static_cast<double>(pts.size());
    switch (kind) {
    case e_Fit_Max_Liste_Courbe:
        return Calcule_Distance_Maximale_A_La_Courbe(curve.get(), pts, limit, exact, Plus_Grande_Distance);
    case e_Fit_Max_Courbe_Liste:
        return Calcule_Distance_Courbe_A_Liste(curve.get(), pts, limit, Plus_Grande_Distance);
    case e_Fit_Max_Deux_Sens: {
        double const toList = Calcule_Distance_Courbe_A_Liste(curve.get(), pts, limit, Plus_Grande_Distance);
        double const toCurve = Calcule_Distance_Maximale_A_La_Courbe(curve.get(), pts, limit, exact, Plus_Grande_Distance);
        return toList > toCurve ? toList : toCurve;
    }
    case e_Fit_Carres_Liste_Courbe:
        // The divisor counts the whole list although the end points add nothing to the sum: five
        // points with interior distances 1, 2 and 2 give 9 / 5 = 1.8. The limit is compared with
        // the sum, before this division.
        return Calcule_Distance_Maximale_A_La_Courbe(curve.get(), pts, limit, exact, Somme_Carre_Distance) / n;
    case e_Fit_Carres_Courbe_Liste:
        return Calcule_Distance_Courbe_A_Liste(curve.get(), pts, limit, Somme_Carre_Distance) / 10.0;
    default: {
        double const toCurve = Calcule_Distance_Maximale_A_La_Courbe(curve.get(), pts, limit, exact, Somme_Carre_Distance) / n;
        double const toList = Calcule_Distance_Courbe_A_Liste(curve.get(), pts, limit, Somme_Carre_Distance) / 10.0;
        return toList > toCurve ? toList : toCurve;
    }
    }
}

// --- Control-point fitting -----------------------------------------------------

static const double kPlusPetitDouble = Calcul2D::kPlusPetit;

// Kind-4 error, exact, of the curve from the first to the last point.
static double Erreur_Du_Point_Controle(std::vector<Point*>& pts, Point const& control)
{
    std::vector<Point> const poly = {*pts.front(), control, *pts.back()};
    return Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(pts, poly, 0.0, true, e_Fit_Carres_Liste_Courbe);
}

// Estimates the control by one method and measures its error. The least-squares method also
// overwrites t in every point; the two apex methods leave t alone.
void Approximer_Pt_Controle_Selon_Une_Methode(std::vector<Point*>& pts, e_Type_Methode method, double length,
                                              double* error, Point* control)
{
    ZEL_ASSERT(error);
    ZEL_ASSERT(control);
    size_t const n = pts.size();
    if (method == e_Methode_Moindres_Carres) {
        Initialiser_t_Selon_Points(pts, length);
        *control = Calculer_Point_Controle(pts);
    } else if (n == 2) {
        *control = Milieu(*pts[0], *pts[1]);
    } else {
        ZEL_ASSERT(n >= 2);
        // The triple farthest from the chord gives the apex, in chord coordinates.
        CoordAffine const frame(Segment(*pts[0], *pts[n - 1]), false);
        // Starts below any absolute value, so the first triple sets control even when its middle
        // point lies on the chord.
        double running = -1.0;
        for (size_t i = 1; i + 1 < n; ++i) {
            Point const a = frame.Relative(*pts[i - 1]);
            Point const b = frame.Relative(*pts[i]);
            Point const c = frame.Relative(*pts[i + 1]);
            if (method == e_Methode_Quadratique)
                Calculer_Sommet_Selon_Quadratique(a, b, c, &running, control);
            else
                Calculer_Sommet_Selon_Bezier(a, b, c, &running, control);
        }
        // Up to here control held the apex in chord coordinates. A quadratic curve passes at t =
        // 0.5 halfway between the chord's midpoint M and its control, so the control is V mirrored
        // away from M: V = (1,1) and M = (1,0) give (1,2).
        Point const V = frame.Universelle(*control);
        Point const M = Milieu(*pts[0], *pts[n - 1]);
        *control = Point(V.x + (V.x - M.x), V.y + (V.y - M.y));
    }
    ZEL_ASSERT(n >= 1);
    *error = Erreur_Du_Point_Controle(pts, *control);
}

// Returns the winning method with its error and control. When no candidate has an error below
// kAucuneDistance, it returns e_Methode_Aucune and leaves control unchanged.
e_Type_Methode Approximer_Pt_Controle_Selon_Meilleure_Methode(std::vector<Point*>& pts, double length,
                                                              double tolerance, double* error, Point* control)
{
    ZEL_ASSERT(error);
    ZEL_ASSERT(control);
    std::map<e_Type_Methode, std::pair<double, double>> records;
    e_Type_Methode const methods[] = {e_Methode_Quadratique, e_Methode_Bezier, e_Methode_Moindres_Carres};
    for (e_Type_Methode m : methods)
        records[m] = std::make_pair(0.0, 0.0);

    e_Type_Methode chosen = e_Methode_Aucune;
    double chosenError = kAucuneDistance;
    double chosenDistance = kAucuneDistance;
    for (e_Type_Methode m : methods) {
        double e = 0.0;
        Point candidate;
        Approximer_Pt_Controle_Selon_Une_Methode(pts, m, length, &e, &candidate);
        std::pair<double, double>& record = records[m];
        record.first = e;
        if (tolerance > e)
            record.second = Distance(candidate, Milieu(*pts.front(), *pts.back()));
        // While the best error is above the tolerance, a smaller error wins. Once it is within,
        // another candidate within the tolerance wins only with a control nearer the chord's
        // midpoint. With tolerance 1, error 0.8 at distance 3 replaces error 0.5 at distance 4,
        // favouring the flatter curve.
        bool const better = (chosenError > tolerance && e < chosenError) ||
                            (chosenError <= tolerance && e < tolerance && record.second < chosenDistance);
        if (better) {
            chosen = m;
            chosenError = record.first;
            chosenDistance = record.second;
            *control = candidate;
        }
    }
    *error = chosenError;
    return chosen;
}

e_Type_Methode Approximer_Pt_Controle(std::vector<Point*>& pts, double length, double tolerance, Point* control)
{
    double error = 0.0;
    return Approximer_Pt_Controle_Selon_Meilleure_Methode(pts, length, tolerance, &error, control);
}

// Sets the t of every point from the best estimate. An apex method gives a curve onto which the
// points are projected; least squares or no method falls back on path length. The estimated
// control itself is not handed back.
e_Type_Methode Initialisation_Des_Points(std::vector<Point*>& pts, double length, double tolerance)
{
    Point control;
    e_Type_Methode const m = Approximer_Pt_Controle(pts, length, tolerance, &control);
    if (m == e_Methode_Quadratique || m == e_Methode_Bezier) {
        std::unique_ptr<ZelCurve> curve = Courbe_Temporaire(*pts.front(), control, *pts.back());
        // The projection reads the samples, so they must be computed for this control first.
        Calcule_Courbe(curve.get());
        Initialiser_t_Selon_Courbe(curve.get(), pts);
    } else {
        Initialiser_t_Selon_Points(pts, length);
    }
    return m;
}

// The checks both fits start with, each reported as the fit's own.
static void Verifier_Fit(char const* function, std::vector<Point*> const& pts, double length, Point const* start,
                         Point const* control, Point const* end, double const* error)
{
    ZEL_ASSERT_AS(start, function);
    ZEL_ASSERT_AS(control, function);
    ZEL_ASSERT_AS(end, function);
    ZEL_ASSERT_AS(error, function);
    ZEL_ASSERT_AS(!(length <= 0.0), function);
    ZEL_ASSERT_AS(!pts.empty(), function);
}

// What both fits do: parameters from the best estimate, the least-squares
// control, its error. The tolerance comes back squared for squared kinds.
static void Ajuster_Courbe(std::vector<Point*>& pts, double length, double& tolerance, e_Type_Fit_Courbe kind,
                           bool exact, Point* control, double* error)
{
    // Squaring comes first because the estimate step compares this tolerance with mean squared
    // errors when the kind is a squared one.
    Determiner_Seuil_Tolerance(kind, &tolerance);
    Initialisation_Des_Points(pts, length, tolerance);
    *control = Calculer_Point_Controle(pts);
    std::vector<Point> const poly = {*pts.front(), *control, *pts.back()};
    *error = Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(pts, poly, 0.0, exact, kind);
}

// One fit step using the sampled distance. A final step returns true, except for the two-way
// squared kind, which returns whether the error is within tolerance. Otherwise the parameters are
// re-evaluated and false is returned. start and end are checked for null, but the curve's ends
// come from the list.
bool Lissage::Fit_Courbe_Selon_t(std::vector<Point*>& pts, double length, double tolerance, short iterations,
                                 e_Type_Fit_Courbe kind, Point* start, Point* control, Point* end, double* error)
{
    Verifier_Fit(BOOST_CURRENT_FUNCTION, pts, length, start, control, end, error);
    // Taken before Ajuster_Courbe, which may replace the tolerance by its square.
    double const tenth = tolerance / 10.0;
    pts[0]->t = 0.0;
    Ajuster_Courbe(pts, length, tolerance, kind, false, control, error);

    bool const marked = std::fabs(kPlusPetitDouble - control->x) < tenth &&
                        std::fabs(kPlusPetitDouble - control->y) < tenth;
    bool const infinite = *error > kAucuneDistance;
    if (marked || iterations < 0 || infinite) {
        bool const result = kind == e_Fit_Carres_Deux_Sens ? tolerance >= *error : true;
        if (infinite) {
            control->x = kPlusPetitDouble;  // the mark of a failed fit
            control->y = kPlusPetitDouble;
        }
        return result;
    }
    Reevaluer_Ui(pts, control);
    return false;
}

// Single fit with the exact distance. The return value is false in every case; the outcome is in
// control and error, and the points keep the parameters used for the solve.
bool Lissage::Fit_Courbe_Exploration(std::vector<Point*>& pts, double length, double tolerance, short,
                                     e_Type_Fit_Courbe kind, Point* start, Point* control, Point* end,
                                     double* error)
{
    Verifier_Fit(BOOST_CURRENT_FUNCTION, pts, length, start, control, end, error);
    Ajuster_Courbe(pts, length, tolerance, kind, true, control, error);
    return false;
}

ExplorationRectangle::ExplorationRectangle(std::vector<Point*>& pts, Point const& start, Point const& centre,
                                           Point const& end, Point const& size, double centreError,
                                           double reference, e_Type_Fit_Courbe kind)
    : centre(centre), centreError(centreError), centreUnchanged(true), flat(false), points(&pts), start(start),
      control(), end(end), fitKind(kind)
{
    // Gives the frame an axis through the centre parallel to the chord, so the rectangle is
    // aligned with the chord and start and end must differ.
    Point const along(centre.x + (end.x - start.x), centre.y + (end.y - start.y));
    CoordAffine const frame(Segment(centre, along), true);
    double const h = 0.5 * size.x;
    double const k = 0.5 * size.y;
    Point const corners[4] = {frame.Universelle(Point(h, -k)), frame.Universelle(Point(-h, -k)),
                              frame.Universelle(Point(h, k)), frame.Universelle(Point(-h, k))};
    double e[4];
    for (int i = 0; i < 4; ++i)
        e[i] = Calcule_Erreur_Au_Point(corners[i]);
    double const largest = std::max(std::max(e[0], e[1]), std::max(e[2], e[3]));
    double const smallest = std::min(std::min(e[0], e[1]), std::min(e[2], e[3]));
    // Corner errors within one hundredth of the reference count as flat, and the centre is kept.
    // With a reference of 2, corners between 0.500 and 0.515 differ by 0.015, under the bound of
    // 0.02.
    flat = reference / 100.0 >= std::fabs(largest - smallest);
    if (flat)
        return;
    // The member centreError, not the parameter of the same name, is the running minimum;
    // comparing with the parameter would let a later, worse corner replace a better one. The
    // comparison is strict, so the centre wins a tie.
    for (int i = 0; i < 4; ++i)
        if (this->centreError > e[i]) {
            this->centreError = e[i];
            this->centre = corners[i];
            centreUnchanged = false;
        }
}

// Leaves p in control as a side effect, so after construction control holds the last corner tried,
// while centre holds the best position. The list is reached through a stored pointer and must
// outlive the object.
double ExplorationRectangle::Calcule_Erreur_Au_Point(Point p)
{
    control = p;
    std::vector<Point> const poly = {start, control, end};
    return Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(*points, poly, 0.0, true, fitKind);
}

} // namespace DXF
} // namespace ZelSystem
