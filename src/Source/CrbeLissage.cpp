#include "Source/CrbeLissage.h"

#include "AssertionError.h"
#include "Source/Geometries2D.h"

#include <cmath>
#include <limits>

namespace ZelSystem {
namespace DXF {

// --- Sampling and control-point primitives -----------------------------------

BezierFactorr::BezierFactorr()
{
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
    static BezierFactorr const table;
    return table;
}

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

static Point Milieu(Point const& a, Point const& b)
{
    return Point(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
}

Point Maximum_Fct_Quadratique(Point const& a, Point const& b, Point const& c)
{
    if (a.x == b.x || a.x == c.x || b.x == c.x)
        return Milieu(b, c);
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

void Calculer_Sommet_Selon_Quadratique(Point const& a, Point const& b, Point const& c, double* maxAbs, Point* out)
{
    ZEL_ASSERT(maxAbs);
    ZEL_ASSERT(out);
    double const m = *maxAbs;
    double const yb = std::fabs(b.y);
    if (yb > m) {
        double const ax = std::fabs(a.x), bx = std::fabs(b.x), cx = std::fabs(c.x);
        if (ax < cx && (bx < ax || bx > cx))
            *out = b;
        else
            *out = Maximum_Fct_Quadratique(a, b, c);
        *maxAbs = yb;
    } else if (yb == m) {
        Point V = Maximum_Fct_Quadratique(a, b, c);
        if (std::fabs(V.y) > std::fabs(out->y))
            *out = V;
    }
}

void Calculer_Sommet_Selon_Bezier(Point const& a, Point const& b, Point const& c, double* maxAbs, Point* out)
{
    if (!(std::fabs(b.y) > *maxAbs))
        return;
    if (Colineaire(a, b, c)) {
        *out = Milieu(a, c);
    } else {
        Point M = Milieu(a, c);
        Point Q(b.x + (b.x - M.x), b.y + (b.y - M.y));
        double den = 2.0 * a.y - 4.0 * Q.y + 2.0 * c.y;
        if (den == 0.0) {
            *out = b;  // no stationary point: b is on the curve at t = 0.5
        } else {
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
    return a.x * b.y - a.y * b.x;
}

double ProdScal(Point a, Point b)
{
    return a.x * b.x + a.y * b.y;
}

double Distance(Point a, Point b)
{
    double dx = a.x - b.x;
    double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

double Colin(Point a, Point b, Point c)
{
    double cross = ProdVect(Point(b.x - a.x, b.y - a.y), Point(c.x - a.x, c.y - a.y));
    return std::fabs(cross) < 1e-12 ? 1.0 : 0.0;
}

bool Colineaire(Point const& a, Point const& b, Point const& c)
{
    return std::fabs((a.x - b.x) * (c.y - b.y) - (a.y - b.y) * (c.x - b.x)) <= 1e-12;
}

Point Projection_Import_Courbes(Point const& a, Point const& b, Point const& c)
{
    Point u(b.x - a.x, b.y - a.y);
    Point w(c.x - a.x, c.y - a.y);
    double k = ProdScal(u, w) / ProdScal(u, u);
    return Point(a.x + k * u.x, a.y + k * u.y);
}

bool Inclusivement_Entre(Point const* a, Point const* b, Point const* c)
{
    ZEL_ASSERT(a && b && c);
    return std::fabs(Distance(*a, *c) - Distance(*a, *b) - Distance(*b, *c)) <= 1e-12;
}

// --- Point-to-polyline and segment distances ----------------------------------

static const double kAucuneDistance = std::numeric_limits<double>::max();

// A fresh Point at the position of a host point.
static Point Position(ZelPoint const& p)
{
    return Point(p.x, p.y);
}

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
    if (limit <= 0.0)
        limit = kAucuneDistance;
    else if (std::isnan(limit))
        return 0.0;
    double running = 0.0;
    std::vector<boost::shared_ptr<ZelPoint>> samples = curve->bezier();
    for (size_t k = 1; k <= 9 && k < samples.size(); ++k) {
        Point q = Position(*samples[k]);
        running = combine(Distance_Vecteur_A_Liste_Segments_Implicites(&q, pts), running);
        if (k < 9 && running > limit)
            return running;
    }
    return running;
}

double Plus_Grande_Distance(double distance, double running)
{
    return distance > running ? distance : running;
}

double Somme_Carre_Distance(double distance, double running)
{
    return distance * distance + running;
}

} // namespace DXF
} // namespace ZelSystem
