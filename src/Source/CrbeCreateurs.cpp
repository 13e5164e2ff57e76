/*
 * Turns a run of digitised points into fitted curves, each with one control point and, where the
 * rules hold several sizes, offsets for that control. Traiter_Points_Inflexion cuts the run where
 * the turn changes sign and passes the sections to Traiter_Liste_Points. There one fit over the
 * whole section comes first; when it misses the tolerance or its curve leaves the points' box,
 * Trouver_Sections_Locales picks shorter sections and Construire_Courbes_Locales fits these.
 * Sections hold pointers to the caller's points, which must outlive the work. Finished curves
 * collect in one list of raw pointers that the caller owns.
 */
#include "Source/CrbeCreateurs.h"

#include "AssertionError.h"
#include "Grading/RuleTable.h"
#include "Source/Calcul2D.h"
#include "Source/CrbeLissage.h"
#include "Source/Geometries2D.h"
#include "TrelDB/Grading.h"
#include "TrelDB/ZelPoint.h"

#include <boost/shared_ptr.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

namespace ZelSystem {
namespace DXF {

namespace {

using Calcul2D::kPlusGrand;
using Calcul2D::kPlusPetit;  // marker of a failed fit
using Calcul2D::Milieu;
using Calcul2D::Nouvelle_Courbe;

// A control point a curve may be built on: finite and not the failed-fit marker.
bool Controle_Valide(Point const& c)
{
    // The failed-fit marker is the lowest double and therefore finite, so isfinite alone would let
    // it through; the two comparisons catch it. One bad coordinate is enough to refuse the
    // control.
    return std::isfinite(c.x) && std::isfinite(c.y) && c.x > kPlusPetit && c.y > kPlusPetit;
}

int Nombre_Tailles(RuleTable const& rules)
{
    return rules.gradingNest().sizeNumberList().size();
}

// Hands a new curve over to the list, then grades it when the table has
// two sizes or more.
void Garder_Courbe(std::unique_ptr<ZelCurve> curve, std::vector<Point*>& points, double tol,
                   RuleTable& rules, std::vector<ZelCurve*>& curves)
{
    // The pointer enters the list while the unique_ptr still owns the curve, so a throwing
    // push_back frees it. After release the list is the only holder, and an exception from the
    // grading leaves the curve to the handler in Traiter_Points_Inflexion, which deletes what the
    // list holds.
    curves.push_back(curve.get());
    ZelCurve* kept = curve.release();
    if (Nombre_Tailles(rules) >= 2)
        Grader_Cette_Courbe(points, kept, tol, rules);
}

// Of the path segment nearest to p, the end with the smaller x.
int Indice_Proche(Point const& p, std::vector<Point*> const& points)
{
    // The strict comparison keeps the earliest segment on a tie. A vertical segment gives its
    // second end, since neither x is smaller, and a path of fewer than two points gives 0.
    double best = kPlusGrand;
    int result = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        double d = Distance_Vecteur_Segment(&p, points[i], points[i + 1]);
        if (d < best) {
            best = d;
            result = points[i + 1]->x > points[i]->x ? int(i) : int(i + 1);
        }
    }
    return result;
}

// Index of the record p in the list from index from on; by position when
// the record is not there.
int Position_Du_Point(std::vector<Point*>& points, Point* p, size_t from)
{
    for (size_t i = from; i < points.size(); ++i)
        if (points[i] == p)
            return int(i);
    // The fallback does not report a miss: AvoirIndex gives the last index when no position
    // matches either.
    return AvoirIndex(points, *p);
}

// Whether an index strictly between a and b is covered already.
bool Couvre_Interieur(std::vector<bool> const& covered, int a, int b)
{
    // Both ends are left out of the test, because neighbouring sections share their end point.
    // With 3 to 6 covered, the pair 6 and 9 passes, while 5 and 9 is stopped by index 6.
    for (int k = a + 1; k < b; ++k)
        if (covered[k])
            return true;
    return false;
}

// The curve of Construire_Une_Courbe, with the error of the fit that placed
// its control (0 for two points).
std::unique_ptr<ZelCurve> Courbe_Ajustee(double tol, std::vector<Point*>& points, bool byParameters,
                                         double* error)
{
    *error = 0.0;
    // Two points need no fit: the control goes to the middle of the straight line between them,
    // and no samples are computed.
    if (points.size() == 2) {
        Point const& P0 = *points[0];
        Point const& P2 = *points[1];
        return Nouvelle_Courbe(P0, Milieu(P0, P2), P2, true, false);
    }
    // An empty list throws out_of_range here. A single point is its own first and last, so it is
    // refused together with the closed paths.
    Point* P0 = points.at(0);
    Point* P2 = points.at(points.size() - 1);
    if (isSamePos(*P0, *P2))
        return nullptr;
    double const length = Longueur_Du_Chemin(points);
    Point control;
    if (byParameters)
        Lissage::Fit_Courbe_Selon_t(points, length, tol, 20, e_Fit_Carres_Liste_Courbe, P0, &control, P2, error);
    else
        Lissage::Fit_Courbe_Exploration(points, length, tol, 20, e_Fit_Carres_Liste_Courbe, P0, &control, P2,
                                        error);
    // A caller that gets a fitted curve can therefore rely on a finite error when it compares that
    // error with its limit.
    if (!std::isfinite(*error) || !Controle_Valide(control))
        return nullptr;
    return Nouvelle_Courbe(*P0, control, *P2, true, true);
}

} // namespace

// --- Builders, fit choice and grading -----------------------------------------

double Longueur_Du_Chemin(std::vector<Point*> const& points)
{
    // Longueur_Chemin gives 0 for an empty list; the at(0) makes an empty list throw out_of_range
    // instead of passing for a path without length.
    static_cast<void>(points.at(0));
    return Calcul2D::Longueur_Chemin(points);
}

// Records i where the turn angles at i and i + 1 have strictly opposite signs, so the cut falls on
// the point before the change. In a list of five, angles 0.2, 0.3 and -0.1 at 1, 2 and 3 record 2.
// A turn of exactly zero in between gives a zero product and no cut. Indices are appended, and
// entries already in the list also make the result true.
bool Contient_Points_Inflexion(std::vector<Point*>, std::vector<InfoPoint> infos, std::vector<int>* indices)
{
    // Fewer than two entries throw out_of_range; Calculer_Valeurs gives at least two for a path
    // that is not empty.
    static_cast<void>(infos.at(1));
    for (size_t i = 0; i + 2 < infos.size(); ++i)
        if (infos[i].turnAngle * infos[i + 1].turnAngle < 0.0)
            indices->push_back(int(i));
    return !indices->empty();
}

// Adds the points from a to b, both included, as a section when there are at least three of them:
// 2 to 4 is added, 2 to 3 is dropped silently. A caller that must know whether it was added
// compares the size of the list before and after.
void Ajouter_Sous_Section(std::vector<Point*>& points, int a, int b, std::vector<std::vector<Point*>>* sections,
                          bool check)
{
    if (a + 1 >= b)
        return;
    Point const& first = *points.at(a);
    Point const& last = *points.at(b);
    // With check set, a section is refused when an existing one starts at the same position or
    // ends at the same position. One shared end is enough; the other may differ.
    if (check)
        for (std::vector<Point*> const& s : *sections)
            if (!s.empty() && (isSamePos(*s.front(), first) || isSamePos(*s.back(), last)))
                return;
    sections->emplace_back(points.begin() + a, points.begin() + b + 1);
}

void Faire_Fits(std::vector<Point*>& points, double tol, Point& control, double* error, bool* byParameters)
{
    // Both errors start at twice the tolerance, which lies above the acceptance limit of tol x tol
    // for a tolerance below 2: with 0.01 it is 0.02 against 0.0001.
    double errorA = 2.0 * tol;
    double errorB = 2.0 * tol;
    Point controlA;
    Point controlB;
    double const length = Longueur_Du_Chemin(points);
    Point* first = points.front();
    Point* last = points.back();
    Lissage::Fit_Courbe_Exploration(points, length, tol, 20, e_Fit_Carres_Liste_Courbe, first, &controlA, last,
                                    &errorA);
    Lissage::Fit_Courbe_Selon_t(points, length, tol, 20, e_Fit_Carres_Liste_Courbe, first, &controlB, last,
                                &errorB);
    // Error and control always come from the same variant; the exploration
    // wins ties and errors that cannot be compared.
    bool const exploration = !(errorA > errorB);
    *error = exploration ? errorA : errorB;
    *byParameters = !exploration;
    // An error that is not a number can reach the caller this way, so the callers test the error
    // before they use the control.
    control = exploration ? controlA : controlB;
}

// The caller owns the result and gets null for a closed path or a failed fit. The error is dropped
// here, so a returned curve may still miss the tolerance; Construire_Courbes_Locales uses
// Courbe_Ajustee directly to be able to test it.
ZelCurve* Construire_Une_Courbe(double tol, std::vector<Point*>& points, bool byParameters)
{
    double error = 0.0;
    return Courbe_Ajustee(tol, points, byParameters, &error).release();
}

// Builds the curve from a control that is fitted already, without a second fit; the caller owns
// the result. With two points the given control is ignored in favour of the midpoint.
ZelCurve* Construire_La_Courbe1(Point* first, Point* control, Point* last, std::vector<Point*>& points)
{
    size_t const n = points.size();
    if (n == 2)
        return Nouvelle_Courbe(*first, Milieu(*first, *last), *last, true, false).release();
    if (isSamePos(*first, *last))
        return nullptr;
    if (n == 3) {
        // Three points that double back make no curve: legs of 10 and 10 with their ends 3 apart
        // give 3 / 20 = 0.15, which is not above 0.2. The negated test also refuses a ratio that
        // is not a number.
        double const path = Calcul2D::Longueur_Chemin(points);
        double const chord = Calcul2D::Distance(*first, *last);
        if (!(chord / path > 0.2))
            return nullptr;
    }
    if (!Controle_Valide(*control))
        return nullptr;
    return Nouvelle_Courbe(*first, *control, *last, true, true).release();
}

// Serves the shifted copies in Grader_Cette_Courbe, where only the control is read afterwards, so
// the ends take no offsets. The list is used for its count alone, which is why the unshifted
// points can be passed.
ZelCurve* Construire_La_Courbe(Point* first, Point* control, Point* last, std::vector<Point*>& points)
{
    if (points.size() == 2 || isSamePos(*first, *last) || !Controle_Valide(*control))
        return nullptr;
    return Nouvelle_Courbe(*first, *control, *last, false, true).release();
}

// Fits a trial curve, freed on return, and tests its samples against the bounding box of the
// points widened by tol. With x from 0 to 10 and tol 0.01, a sample at 10.02 is outside and one at
// 10.005 is not. No curve gives false, so a failed fit has to be detected separately.
bool Courbe_Deborde_Rect(std::vector<Point*>& points, double tol, bool byParameters)
{
    bool const empty = points.empty();
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    if (!empty) {
        left = right = points[0]->x;
        bottom = top = points[0]->y;
        for (Point const* p : points) {
            left = std::min(left, p->x);
            right = std::max(right, p->x);
            bottom = std::min(bottom, p->y);
            top = std::max(top, p->y);
        }
        left -= tol;
        bottom -= tol;
        right += tol;
        top += tol;
    }
    std::unique_ptr<ZelCurve> curve(Construire_Une_Courbe(tol, points, byParameters));
    if (!curve)
        return false;
    for (boost::shared_ptr<ZelPoint> const& s : curve->bezier())
        if (empty || s->x < left || s->x > right || s->y < bottom || s->y > top)
            return true;
    return false;
}

// Gives the control one offset per size: the points are moved by their offsets for that size and
// fitted again, and the step from the base control to the new one is the offset. When no point is
// graded the control stays as it is.
void Grader_Cette_Courbe(std::vector<Point*>& points, ZelCurve* curve, double tol, RuleTable& rules)
{
    ZEL_ASSERT(curve);
    int const sizes = Nombre_Tailles(rules);
    size_t const n = points.size();

    std::vector<std::vector<Point2D>> offsets;
    offsets.reserve(n);
    bool graded = false;
    for (Point const* p : points) {
        if (!p->grading.empty()) {
            offsets.push_back(p->grading);
            graded = true;
        } else {
            // A point without grading stays in place at each size; the zeros let it be indexed
            // like the graded ones.
            offsets.emplace_back(size_t(sizes), Point2D(0.0, 0.0));
        }
    }
    if (!graded)
        return;

    boost::shared_ptr<ZelPoint> const control = curve->control();
    std::vector<Point2D> result;
    result.reserve(size_t(sizes));
    for (int s = 0; s < sizes; ++s) {
        std::vector<Point> copies;
        copies.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            // A graded point with fewer offsets than the rules have sizes throws out_of_range
            // here.
            Point2D const& o = offsets[i].at(size_t(s));
            copies.emplace_back(points[i]->x + o.x, points[i]->y + o.y);
        }
        std::vector<Point*> list;
        list.reserve(n);
        for (Point& c : copies)
            list.push_back(&c);

        // Two points, or graded ends that meet, give no graded curve: skip the fit.
        std::unique_ptr<ZelCurve> gradedCurve;
        if (n > 2 && !isSamePos(copies.front(), copies.back())) {
            Point controlS;
            double errorS = kPlusGrand;
            bool flagS = false;
            Faire_Fits(list, tol, controlS, &errorS, &flagS);
            // Construire_La_Courbe can still refuse the control; gradedCurve then stays empty and
            // the mean of the ends is used.
            if (std::isfinite(errorS))
                gradedCurve.reset(Construire_La_Courbe(list.front(), &controlS, list.back(), points));
        }
        if (gradedCurve) {
            boost::shared_ptr<ZelPoint> const c = gradedCurve->control();
            result.emplace_back(c->x - control->x, c->y - control->y);
        } else {
            // Without a graded curve the control moves with the mean of its ends.
            Point2D const& a = offsets.front().at(size_t(s));
            Point2D const& b = offsets.back().at(size_t(s));
            // End offsets of (2, 0) and (4, 2) move the control by (3, 1).
            result.emplace_back((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
        }
    }
    // Stored only after the last size, so an exception on the way leaves the old offsets
    // untouched.
    control->gradingOffsets = result;
}

// --- Path splitting at curve crossings ----------------------------------------

void Collecter_Intersections(std::vector<Point*>& points, Point const& control, std::vector<int>* indices)
{
    // Five points are the fewest that can be cut with two segments on either side, the spacing
    // Diviser_Chemin_Intersection asks for. A shorter path adds no index.
    if (points.size() < 5)
        return;
    std::vector<std::vector<Point*>> parts;
    Diviser_Chemin_Intersection(points, *points.front(), control, *points.back(), parts);
    Recuperer_Indices(points, parts, indices);
}

void Diviser_Chemin_Intersection(std::vector<Point*> const& points, Point first, Point control, Point last,
                                 std::vector<std::vector<Point*>>& parts)
{
    int const n = int(points.size());
    if (n < 2)
        return;
    int const m = n - 1;

    // The samples are copied out so that the trial curve can be freed at the end of the block.
    std::vector<Point> S;
    {
        std::unique_ptr<ZelCurve> trial =
            Nouvelle_Courbe(Point(first.x, first.y), control, Point(last.x, last.y), false, true);
        for (boost::shared_ptr<ZelPoint> const& s : trial->bezier())
            S.emplace_back(s->x, s->y);
    }

    int near[8];
    std::vector<int> candidates;
    for (int k = 0; k <= 7; ++k) {
        // near[k] belongs to sample k + 1, so the trial segment from S[k] to S[k + 1] has near[k -
        // 1] and near[k] as its neighbours on the path. The pass for k = 0 only fills near[0]. The
        // trial segments that touch the curve's two ends are not tested.
        near[k] = Indice_Proche(S[k + 1], points);
        if (k < 1)
            continue;
        Point X;
        if (Intersection_Composante(points, &S[k], &S[k + 1], X)) {
            // The candidate is the neighbour closer to the crossing; on a tie the one of the later
            // sample is taken.
            double const d1 = Calcul2D::Distance(X, *points[near[k - 1]]);
            double const d2 = Calcul2D::Distance(*points[near[k]], X);
            candidates.push_back(d2 > d1 ? near[k - 1] : near[k]);
        }
    }

    std::vector<int> cuts;
    int lastCut = 0;
    // A cut needs at least two segments between it and the previous cut, and as many before the
    // end. With m = 10 the candidates 1, 3, 4, 6, 9 leave 3 and 6. Because v must exceed lastCut,
    // the cuts ascend even when the candidates do not.
    for (int v : candidates)
        if (v - lastCut >= 2 && m - v >= 2) {
            cuts.push_back(v);
            lastCut = v;
        }
    // Without a usable crossing the path is halved: m = 9 cuts at 4.
    if (cuts.empty())
        cuts.push_back(m / 2);

    // The parts share their cut points: cuts 3 and 6 with m = 10 give 0 to 3, 3 to 6 and 6 to 10.
    int a = 0;
    for (int c : cuts) {
        parts.emplace_back(points.begin() + a, points.begin() + c + 1);
        a = c;
    }
    parts.emplace_back(points.begin() + a, points.end());
}

void Recuperer_Indices(std::vector<Point*>& points, std::vector<std::vector<Point*>>& parts,
                       std::vector<int>* indices)
{
    // The parts are consecutive stretches of the section: find their ends by
    // record, moving forward, so a path that passes an earlier vertex again
    // still gives ascending indices.
    size_t from = 0;
    // Parts 0 to 3, 3 to 6 and 6 to 10 give the indices 0, 3, 6, 10. Both ends of the path are
    // thus in the list besides the cuts.
    for (std::vector<Point*> const& part : parts) {
        if (part.empty())
            continue;
        int const a = Position_Du_Point(points, part.front(), from);
        int b;
        // The end follows from the length of the part, which stays right when a record stands
        // twice in the path. The search is used only when that place does not hold the part's last
        // record.
        size_t const end = size_t(a) + part.size() - 1;
        if (a >= 0 && end < points.size() && points[end] == part.back())
            b = int(end);
        else
            b = Position_Du_Point(points, part.back(), a >= 0 ? size_t(a) : from);
        if (!Contien(*indices, a))
            indices->push_back(a);
        if (!Contien(*indices, b))
            indices->push_back(b);
        // The next part begins with the record this one ends on, so its search starts at b and not
        // after it.
        if (b >= 0)
            from = size_t(b);
    }
}

// The result need not be the segment's first vertex: for a path from (10, 0) to (0, 0) a point
// near it gives 1, the end with the smaller x.
short Indice_Vecteur_Debut(Point* p, std::vector<Point*>& points)
{
    ZEL_ASSERT(p);
    return static_cast<short>(Indice_Proche(*p, points));
}

// Scans from the second path segment on, so a crossing with the first one is not reported. It
// stops at the first crossing in path order, and Diviser_Chemin_Intersection reads the crossing
// only after true.
bool Intersection_Composante(std::vector<Point*> const& points, Point* a, Point* b, Point& crossing)
{
    if (points.size() <= 2)
        return false;
    Segment const ab(*a, *b);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if (Intersecte_En_Un_Point(Segment(*points[i], *points[i + 1]), ab, crossing) == 1)
            return true;
    return false;
}

// Compares positions, not records, and takes the first match, so a vertex that returns to an
// earlier position gives the earlier index. No match gives the last index, an empty list -1.
int AvoirIndex(std::vector<Point*> points, Point p)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (isSamePos(*points[i], p))
            return int(i);
    return int(points.size()) - 1;
}

bool Contien(std::vector<int> values, int v)
{
    for (int e : values)
        if (e == v)
            return true;
    return false;
}

// --- Local sections -------------------------------------------------------------

void Calculer_Ratios_Distances(std::vector<InfoPoint>& infos, std::vector<int>* minima, std::vector<int>* maxima)
{
    int const m = int(infos.size());
    // The two ends count as ratio 0 whatever their entries hold, so inner points next to them
    // still have a value to compare with.
    auto r = [&](int i) { return (i == 0 || i == m - 1) ? 0.0 : infos[i].lengthRatio; };

    double threshold = std::numeric_limits<double>::quiet_NaN();
    double largest = kPlusPetit;
    if (m >= 3) {
        double sum = 0.0, sumSquares = 0.0;
        for (int i = 1; i <= m - 2; ++i) {
            double const v = r(i);
            sum += v;
            sumSquares += v * v;
            if (v > largest)
                largest = v;
        }
        double const c = m - 2;
        double const mean = sum / c;
        // The threshold is the mean plus the variance of the inner ratios. For 0.2, 0.4 and 0.9
        // the mean is 0.5 and the variance about 0.087, so a peak must exceed about 0.587.
        threshold = mean + (sumSquares / c - mean * mean);
    }

    // Both ends of the path go in without a test, so there is a minimum before any inner point.
    // Adding them first and last keeps the list ascending.
    minima->push_back(0);
    for (int i = 1; i <= m - 2; ++i)
        if (r(i) < 0.5 && r(i - 1) > r(i) && r(i + 1) > r(i))
            minima->push_back(i);
    minima->push_back(m - 1);

    // Each index holding the largest ratio is taken, even when a neighbour equals it; other peaks
    // must be strict and pass the threshold. The upward scan keeps the list ascending, as
    // Trouver_Indice_Sup needs.
    for (int i = 1; i <= m - 2; ++i)
        if (r(i) == largest || (r(i) > threshold && r(i) > r(i - 1) && r(i) > r(i + 1)))
            maxima->push_back(i);
}

// One index list and the kind of end it gives.
using Liste_Extremites = std::pair<std::vector<int> const*, int>;

// From each list, its entry nearest iMax on one side (nearest gives it),
// when that index is not covered or is a used end; with the list's kind.
static void Chercher_Extremites(Liste_Extremites const (&lists)[4], int (*nearest)(std::vector<int>, int),
                                std::vector<bool>& covered, std::vector<int>& usedEnds, int iMax,
                                std::vector<int>* found, std::vector<int>* kinds)
{
    // A list gives at most one entry, so a side has four at most. A covered index is still allowed
    // when it is a used end, because sections may meet there. Two lists can give the same index;
    // Trouver_Sections_Locales skips the repeated pairs.
    for (Liste_Extremites const& list : lists) {
        int const i = nearest(*list.first, iMax);
        if (i != -1 && (!covered.at(size_t(i)) || Contient(usedEnds, i))) {
            found->push_back(i);
            kinds->push_back(list.second);
        }
    }
}

void Trouver_Debuts_Avant(std::vector<Point*>&, std::vector<InfoPoint>&, std::vector<int>& minima,
                          std::vector<int>&, std::vector<int>& crossings, std::vector<int>& inflexions,
                          std::vector<int>& slopes, std::vector<bool>& covered, std::vector<int>& usedEnds,
                          int iMax, std::vector<int>* starts, std::vector<int>* startKinds)
{
    // Starts take the minima of the length ratio where ends take its maxima; the other three lists
    // serve both sides. The starts lie strictly before iMax.
    Liste_Extremites const lists[] = {{&minima, 0}, {&crossings, 2}, {&inflexions, 3}, {&slopes, 4}};
    Chercher_Extremites(lists, Trouver_Indice_Inf, covered, usedEnds, iMax, starts, startKinds);
}

void Trouver_Fins_Apres(std::vector<Point*>&, std::vector<InfoPoint>&, std::vector<int>&,
                        std::vector<int>& maxima, std::vector<int>& crossings, std::vector<int>& inflexions,
                        std::vector<int>& slopes, std::vector<bool>& covered, std::vector<int>& usedEnds,
                        int iMax, std::vector<int>* ends, std::vector<int>* endKinds)
{
    Liste_Extremites const lists[] = {{&maxima, 1}, {&crossings, 2}, {&inflexions, 3}, {&slopes, 4}};
    Chercher_Extremites(lists, Trouver_Indice_Sup, covered, usedEnds, iMax, ends, endKinds);
}

void Trouver_Candidats_Extremites(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                                  std::vector<int>& minima, std::vector<int>& maxima,
                                  std::vector<int>& crossings, std::vector<int>& inflexions,
                                  std::vector<int>& slopes, std::vector<bool>& covered,
                                  std::vector<int>& usedEnds, int iMax, std::vector<int>* starts,
                                  std::vector<int>* startKinds, std::vector<int>* ends,
                                  std::vector<int>* endKinds)
{
    Trouver_Debuts_Avant(points, infos, minima, maxima, crossings, inflexions, slopes, covered, usedEnds, iMax,
                         starts, startKinds);
    Trouver_Fins_Apres(points, infos, minima, maxima, crossings, inflexions, slopes, covered, usedEnds, iMax,
                       ends, endKinds);
}

bool Fabriquer_Sous_Listes_Tests(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                                 std::vector<int>& minima, std::vector<int>& maxima,
                                 std::vector<int>& crossings, std::vector<int>& inflexions,
                                 std::vector<int>& slopes, std::vector<bool>& covered,
                                 std::vector<int>& usedEnds, int iMax,
                                 std::vector<std::vector<Point*>>* subs, std::vector<InfoTestCourbe>* tests,
                                 double length)
{
    std::vector<int> starts, startKinds, ends, endKinds;
    Trouver_Candidats_Extremites(points, infos, minima, maxima, crossings, inflexions, slopes, covered, usedEnds,
                                 iMax, &starts, &startKinds, &ends, &endKinds);
    // False sends the caller to its fallback, which chooses a section without candidates.
    if (starts.empty() || ends.empty())
        return !subs->empty();
    // A negative length asks for it to be computed here; a caller that tests many maxima passes it
    // in to save the repeated sum.
    if (length < 0.0)
        length = Longueur_Du_Chemin(points);
    // Each start lies before iMax and each end after it, so a pair spans three points or more.
    // Three starts and two ends give six tests.
    for (size_t i = 0; i < starts.size(); ++i)
        for (size_t j = 0; j < ends.size(); ++j) {
            int const s = starts[i];
            int const e = ends[j];
            size_t const before = subs->size();
            Ajouter_Sous_Section(points, s, e, subs, false);
            if (subs->size() == before)
                continue;  // keeps subs and tests entry for entry
            InfoTestCourbe test;
            test.iDebut = s;
            test.typeDebut = startKinds[i];
            test.iFin = e;
            test.typeFin = endKinds[j];
            test.iMax = iMax;
            test.pDebut = points[s];
            test.pFin = points[e];
            test.pMax = points.at(size_t(iMax));
            // selonT and erreur are placeholders until Faire_Fits overwrites them. longueur is the
            // length of the whole path, against which the score measures the section.
            test.selonT = true;
            test.erreur = kPlusGrand;
            test.longueur = length;
            tests->push_back(test);
        }
    return true;
}

// Compares positions, so another vertex at the same place as p also counts.
bool Point_Max_Courbure_Deja_Compris(Point* p, std::vector<std::vector<Point*>>& sections)
{
    for (std::vector<Point*> const& section : sections)
        for (Point const* q : section)
            if (isSamePos(*q, *p))
                return true;
    return false;
}

void Traiter_Sections_Restantes(std::vector<Point*>& points, std::vector<bool> covered, std::vector<int>,
                                std::vector<std::vector<Point*>>* sections)
{
    // Closes the gaps between covered stretches, each gap taking in the covered points next to it.
    // With ten points and 3 to 6 covered, the gap opened at 0 becomes 0 to 3, and the one found at
    // 7 starts at 6 and becomes 6 to 9. A gap of one point at an end of the path, such as 0 to 1,
    // has two points and is dropped by Ajouter_Sous_Section.
    int const n = int(points.size());
    int lastCovered = -1;
    bool open = false;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (size_t(i) < covered.size() && covered[size_t(i)]) {
            lastCovered = i;
            if (open) {
                Ajouter_Sous_Section(points, start, i, sections, true);
                open = false;
            }
        } else if (!open) {
            open = true;
            start = lastCovered >= 0 ? lastCovered : i;
        }
    }
    if (open)
        Ajouter_Sous_Section(points, start, n - 1, sections, true);
}

int Trouver_Indice_Inf(std::vector<int> values, int x)
{
    // The used ends are not sorted: look at every entry.
    int best = -1;
    bool found = false;
    for (int v : values)
        if (v < x && (!found || v > best)) {
            best = v;
            found = true;
        }
    return found ? best : -1;
}

// Takes the first entry above x, which is the nearest one only because the lists passed in are
// ascending.
int Trouver_Indice_Sup(std::vector<int> values, int x)
{
    for (int v : values)
        if (v > x)
            return v;
    return -1;
}

bool Contient(std::vector<int> values, int v)
{
    return Contien(std::move(values), v);
}

void Trouver_Sections_Locales(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                              std::vector<int>& crossings, double tol,
                              std::vector<std::vector<Point*>>* sections)
{
    // Needs one entry of infos per point, as Calculer_Valeurs gives them. Each strict curvature
    // peak is then the centre for which a section is sought; a path without such a peak gets no
    // section.
    int const n = int(points.size());
    if (n < 3 || infos.size() < size_t(n))
        return;

    std::vector<int> curvatureMaxima;
    for (int i = 1; i <= n - 2; ++i)
        if (infos[i].curvature > infos[i - 1].curvature && infos[i].curvature > infos[i + 1].curvature)
            curvatureMaxima.push_back(i);
    if (curvatureMaxima.empty())
        return;

    std::vector<int> minima, maxima, slopes, inflexions;
    Calculer_Ratios_Distances(infos, &minima, &maxima);
    // As with the inflexions, the index before the change of sign is kept, and a slope of zero
    // gives no entry.
    for (int i = 0; i <= n - 2; ++i)
        if (infos[i].inSlope * infos[i + 1].inSlope < 0.0)
            slopes.push_back(i);
    Contient_Points_Inflexion(points, infos, &inflexions);

    std::vector<bool> covered(size_t(n), false);
    std::vector<int> usedEnds;
    bool added = false;
    double const tol2 = tol * tol;
    double const length = Longueur_Du_Chemin(points);

    // Adds section[a..b]; only an accepted section covers its indices.
    auto accept = [&](int a, int b) {
        // Ajouter_Sous_Section can refuse the section because of a shared start or end. Nothing is
        // marked then, so its points stay free for later peaks and for the remaining sections.
        size_t const before = sections->size();
        Ajouter_Sous_Section(points, a, b, sections, true);
        if (sections->size() == before)
            return false;
        usedEnds.push_back(a);
        for (int k = a; k <= b; ++k)
            covered[size_t(k)] = true;
        usedEnds.push_back(b);
        return true;
    };

    for (int i : curvatureMaxima) {
        std::vector<std::vector<Point*>> subs;
        std::vector<InfoTestCourbe> tests;
        if (Fabriquer_Sous_Listes_Tests(points, infos, minima, maxima, crossings, inflexions, slopes, covered,
                                        usedEnds, i, &subs, &tests, length)) {
            double bestScore = 0.0;
            int winner = -1;
            std::set<std::pair<int, int>> tried;
            for (size_t j = 0; j < subs.size(); ++j) {
                InfoTestCourbe& test = tests[j];
                // A repeated pair scores the same and never beats the first.
                if (!tried.insert(std::make_pair(test.iDebut, test.iFin)).second)
                    continue;
                // Sections never overlap.
                if (Couvre_Interieur(covered, test.iDebut, test.iFin))
                    continue;
                // Coinciding ends can make no curve.
                if (isSamePos(*subs[j].front(), *subs[j].back()))
                    continue;
                Point control;
                Faire_Fits(subs[j], tol, control, &test.erreur, &test.selonT);
                // The error is held against the square of the tolerance, 0.0001 for 0.01. The
                // negated form also drops an error that is not a number.
                if (!(test.erreur <= tol2))
                    continue;
                double const ratio = Longueur_Du_Chemin(subs[j]) / test.longueur;
                // A section that leaves out at least two points weighs double. With errors near
                // zero the whole path scores e, about 2.72; a section of 0.6 of the length scores
                // 2 x exp(0.36), about 2.87, and wins, while one of half the length scores about
                // 2.57 and loses.
                double const w = (n - int(subs[j].size()) < 2) ? 1.0 : 2.0;
                double const score = w * std::exp(ratio * ratio) / std::exp(test.erreur);
                // The strict comparison keeps the earlier pair on equal scores.
                if (score > bestScore) {
                    bestScore = score;
                    winner = int(j);
                }
            }
            if (winner >= 0 && accept(tests[size_t(winner)].iDebut, tests[size_t(winner)].iFin))
                added = true;
        } else {
            int a, b;
            // Fallback for a peak without candidates. The first section may be the whole path;
            // later a peak inside a section is passed over, and any other gets the stretch from
            // the nearest used end before it to the next ratio maximum. No fit is tried here:
            // Construire_Courbes_Locales drops the section if its curve misses the tolerance.
            if (sections->empty()) {
                a = 0;
                b = n - 1;
            } else if (Point_Max_Courbure_Deja_Compris(points[size_t(i)], *sections)) {
                continue;
            } else {
                a = Trouver_Indice_Inf(usedEnds, i);
                b = Trouver_Indice_Sup(maxima, i);
            }
            // A section over the whole path leaves no gaps, so it does not ask for the pass over
            // the remaining sections.
            if (a != -1 && b != -1 && !Couvre_Interieur(covered, a, b) && accept(a, b))
                added = !(a == 0 && b == n - 1);
        }
    }

    if (added)
        Traiter_Sections_Restantes(points, covered, usedEnds, sections);
}

// --- Pipeline ---------------------------------------------------------------------

void Calculer_Valeurs(std::vector<Point*>& points, std::vector<InfoPoint>* infos)
{
    // Gives one entry per point, with default entries for both ends, which lack a neighbour. A
    // single point still gets two entries, which Contient_Points_Inflexion needs, and no point
    // gives none.
    size_t const n = points.size();
    if (n == 0)
        return;
    infos->reserve(infos->size() + std::max<size_t>(n, 2));
    infos->push_back(InfoPoint());
    for (size_t i = 1; i + 1 < n; ++i) {
        Point c = *points[i];
        Point p = *points[i - 1];
        Point q = *points[i + 1];
        infos->push_back(InfoPoint(&c, &p, &q));
    }
    infos->push_back(InfoPoint());
}

void Couper_Selon_Points_Inflexion(std::vector<Point*> points, std::vector<int> cuts,
                                   std::vector<std::vector<Point*>>* sections)
{
    // Neighbouring sections share the cut point. Ten points with cuts 3 and 4 give 0 to 3 and 4 to
    // 9; the two points 3 and 4 are too few for a section, and the next one still starts at 4.
    int a = 0;
    for (int c : cuts) {
        Ajouter_Sous_Section(points, a, c, sections, false);
        a = c;
    }
    Ajouter_Sous_Section(points, a, int(points.size()) - 1, sections, false);
}

void Construire_Courbes_Locales(double tol, bool byParameters, std::vector<std::vector<Point*>> sections,
                                RuleTable& rules, std::vector<ZelCurve*>& curves)
{
    // The fit variant chosen for the whole path is used for the local sections too, without a new
    // comparison of the two.
    for (std::vector<Point*>& section : sections) {
        double error = 0.0;
        std::unique_ptr<ZelCurve> curve = Courbe_Ajustee(tol, section, byParameters, &error);
        // A curve that misses the section's points by more than the
        // tolerance is none: the points stay as they were digitised.
        if (curve && !(error > tol * tol))
            Garder_Courbe(std::move(curve), section, tol, rules, curves);
    }
}

void Traiter_Liste_Points(std::vector<Point*>& points, double tol, RuleTable& rules,
                          std::vector<ZelCurve*>& curves)
{
    size_t const n = points.size();
    if (n == 0)
        return;
    // No curve for a section without length or a closed one; the caller
    // falls back on its own fit.
    double const length = Longueur_Du_Chemin(points);
    // The negated test also stops a length that is not a number. A single point has length 0 and
    // ends here as well.
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    if (n > 2 && isSamePos(*points.front(), *points.back()))
        return;

    std::vector<InfoPoint> infos;
    Calculer_Valeurs(points, &infos);

    Point control;
    double error = 0.0;
    bool byParameters = false;
    Faire_Fits(points, tol, control, &error, &byParameters);
    // A failed fit makes no curve (two points use no control).
    if (!std::isfinite(error) || (n > 2 && !Controle_Valide(control)))
        return;

    std::vector<int> splits;
    // The cuts come from the control fitted over the whole path and are read only when local
    // sections are sought.
    Collecter_Intersections(points, Point(control.x, control.y), &splits);
    bool const leaves = Courbe_Deborde_Rect(points, tol, byParameters);

    // A curve that leaves the box is given up even when its error is small, except for three
    // points or fewer, where the error alone decides.
    if (error > tol * tol || (leaves && n > 3)) {
        std::vector<std::vector<Point*>> local;
        Trouver_Sections_Locales(points, infos, splits, tol, &local);
        Construire_Courbes_Locales(tol, byParameters, local, rules, curves);
    } else {
        // The control of the first fit is used again here; a sharp fold of three points can still
        // give no curve.
        std::unique_ptr<ZelCurve> curve(Construire_La_Courbe1(points[0], &control, points[n - 1], points));
        if (curve)
            Garder_Courbe(std::move(curve), points, tol, rules, curves);
    }
}

bool Traiter_Points_Inflexion(std::vector<Point*>& points, std::vector<ZelCurve*>& curves, RuleTable& rules)
{
    // Drops the pointers without deleting the curves, so the caller must have taken over those of
    // an earlier call.
    curves.clear();
    if (points.empty())
        return false;
    try {
        // A run without length is one section that gives no curve.
        double const length = Longueur_Du_Chemin(points);
        // True with an empty list of curves: the result tells that there was a run to handle, not
        // that a curve was made.
        if (!(length > 0.0) || !std::isfinite(length))
            return true;

        std::vector<InfoPoint> infos;
        Calculer_Valeurs(points, &infos);
        std::vector<int> cuts;
        std::vector<std::vector<Point*>> sections;
        if (!Contient_Points_Inflexion(points, infos, &cuts))
            sections.push_back(points);
        else
            Couper_Selon_Points_Inflexion(points, cuts, &sections);

        // The tolerance is fixed here, so a section's fit passes with an error up to 0.0001.
        for (std::vector<Point*>& section : sections)
            Traiter_Liste_Points(section, 0.01, rules, curves);
        return !sections.empty();
    } catch (...) {
        // On an exception the curves made so far are deleted and the list is emptied before the
        // rethrow, so the caller is not left with dangling pointers. After a normal return the
        // caller owns them.
        for (ZelCurve* curve : curves)
            delete curve;
        curves.clear();
        throw;
    }
}

} // namespace DXF
} // namespace ZelSystem
