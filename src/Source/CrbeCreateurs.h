#pragma once
// Curve creators: a run of digitised curve points becomes quadratic host
// curves within a tolerance, cut at its inflexions and, where one curve
// cannot follow a section, into local sections; kept curves are graded.
//
// Point lists hold pointers into records owned by the caller; the fits
// rewrite the t field of every listed point. Curves returned are made with
// new and belong to the caller.
#include "DXFRecords.h"
#include "Source/InfoPoint.h"
#include "TrelDB/ZelCurve.h"

#include <limits>
#include <vector>

namespace ZelSystem {
namespace DXF {

class RuleTable;

// --- Builders, fit choice and grading -----------------------------------------

// Sum of the distances between consecutive points; std::out_of_range when empty.
double Longueur_Du_Chemin(std::vector<Point*> const& points);

// Appends every i in 0 .. m-3 where turnAngle changes sign between i and
// i+1; whether the output is non-empty afterwards.
bool Contient_Points_Inflexion(std::vector<Point*> points, std::vector<InfoPoint> infos,
                               std::vector<int>* indices);

// Appends list[a..b] as a section when it has at least three points and,
// with check, no section starts at list[a] or ends at list[b].
void Ajouter_Sous_Section(std::vector<Point*>& points, int a, int b,
                          std::vector<std::vector<Point*>>* sections, bool check);

// Runs both fit variants and keeps the better: error, control and which
// variant won (byParameters: the parameter variant) all come from it.
void Faire_Fits(std::vector<Point*>& points, double tol, Point& control, double* error,
                bool* byParameters);

// A curve with grading fitted to the list by one variant; null when the
// ends coincide or the fit gives no finite control.
ZelCurve* Construire_Une_Courbe(double tol, std::vector<Point*>& points, bool byParameters);

// A curve with grading from given ends and control; the list gives its
// size and, for three points, its path.
ZelCurve* Construire_La_Courbe1(Point* first, Point* control, Point* last, std::vector<Point*>& points);

// A curve without grading from given ends and control; null for a
// two-point list.
ZelCurve* Construire_La_Courbe(Point* first, Point* control, Point* last, std::vector<Point*>& points);

// Whether the curve refitted to the list leaves the points' box grown by tol.
bool Courbe_Deborde_Rect(std::vector<Point*>& points, double tol, bool byParameters);

// Gives the curve's control one offset per size of the table's nest, from
// fits of the graded copies of the points.
void Grader_Cette_Courbe(std::vector<Point*>& points, ZelCurve* curve, double tol, RuleTable& rules);

// --- Path splitting at curve crossings ----------------------------------------

// 0, the indices where the path crosses the curve fitted with control, and
// n-1, ascending; nothing for fewer than five points.
void Collecter_Intersections(std::vector<Point*>& points, Point const& control, std::vector<int>* indices);

// Cuts the path where it crosses the curve first-control-last.
void Diviser_Chemin_Intersection(std::vector<Point*> const& points, Point first, Point control, Point last,
                                 std::vector<std::vector<Point*>>& parts);

// The indices of the sub-lists' ends in the section, ascending, no repeats.
void Recuperer_Indices(std::vector<Point*>& points, std::vector<std::vector<Point*>>& parts,
                       std::vector<int>* indices);

// Of the path segment nearest to p, the end with the smaller x (the later
// end for equal x).
short Indice_Vecteur_Debut(Point* p, std::vector<Point*>& points);

// Whether the segment a-b crosses the path (from its second segment on) at
// one point, written to crossing.
bool Intersection_Composante(std::vector<Point*> const& points, Point* a, Point* b, Point& crossing);

// Index of the first point at p's position; n-1 when none, -1 when empty.
int AvoirIndex(std::vector<Point*> points, Point p);

bool Contien(std::vector<int> values, int v);

// --- Local sections -------------------------------------------------------------

// One candidate sub-list of the local-section search.
struct InfoTestCourbe {
    int iDebut = 0;
    int typeDebut = 0;
    int iFin = 0;
    int typeFin = 0;
    int iMax = 0;
    Point* pDebut = nullptr;
    Point* pFin = nullptr;
    Point* pMax = nullptr;
    bool selonT = true;
    double erreur = std::numeric_limits<double>::max();
    double longueur = 0.0;
};

// Sub-lists of the section that one curve each can follow, found around its
// curvature maxima, then the stretches they leave uncovered.
void Trouver_Sections_Locales(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                              std::vector<int>& crossings, double tol,
                              std::vector<std::vector<Point*>>* sections);

// Local minima (with both ends) and maxima of the length ratios.
void Calculer_Ratios_Distances(std::vector<InfoPoint>& infos, std::vector<int>* minima,
                               std::vector<int>* maxima);

void Trouver_Candidats_Extremites(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                                  std::vector<int>& minima, std::vector<int>& maxima,
                                  std::vector<int>& crossings, std::vector<int>& inflexions,
                                  std::vector<int>& slopes, std::vector<bool>& covered,
                                  std::vector<int>& usedEnds, int iMax, std::vector<int>* starts,
                                  std::vector<int>* startKinds, std::vector<int>* ends,
                                  std::vector<int>* endKinds);

void Trouver_Debuts_Avant(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                          std::vector<int>& minima, std::vector<int>& maxima, std::vector<int>& crossings,
                          std::vector<int>& inflexions, std::vector<int>& slopes,
                          std::vector<bool>& covered, std::vector<int>& usedEnds, int iMax,
                          std::vector<int>* starts, std::vector<int>* startKinds);

void Trouver_Fins_Apres(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                        std::vector<int>& minima, std::vector<int>& maxima, std::vector<int>& crossings,
                        std::vector<int>& inflexions, std::vector<int>& slopes, std::vector<bool>& covered,
                        std::vector<int>& usedEnds, int iMax, std::vector<int>* ends,
                        std::vector<int>* endKinds);

// Every start/end pair around iMax as a sub-list and its test record;
// whether any was made. length is the section's path length (negative:
// computed here).
bool Fabriquer_Sous_Listes_Tests(std::vector<Point*>& points, std::vector<InfoPoint>& infos,
                                 std::vector<int>& minima, std::vector<int>& maxima,
                                 std::vector<int>& crossings, std::vector<int>& inflexions,
                                 std::vector<int>& slopes, std::vector<bool>& covered,
                                 std::vector<int>& usedEnds, int iMax,
                                 std::vector<std::vector<Point*>>* subs, std::vector<InfoTestCourbe>* tests,
                                 double length = -1.0);

// Whether some point of some section is at p's position.
bool Point_Max_Courbure_Deja_Compris(Point* p, std::vector<std::vector<Point*>>& sections);

// Adds the stretches that the covered flags leave open.
void Traiter_Sections_Restantes(std::vector<Point*>& points, std::vector<bool> covered,
                                std::vector<int> usedEnds, std::vector<std::vector<Point*>>* sections);

// The largest entry below x; -1 when none.
int Trouver_Indice_Inf(std::vector<int> values, int x);
// The first entry above x; -1 when none.
int Trouver_Indice_Sup(std::vector<int> values, int x);
bool Contient(std::vector<int> values, int v);

// --- Pipeline ---------------------------------------------------------------------

// The entry: fits curves to a run of curve points. The curve list must come
// in empty: it is cleared without deleting what it held. On success it holds
// the new curves, which belong to the caller; when an exception passes, the
// curves made so far are deleted and the list is left empty. Returns whether
// a section was processed (false only for an empty run).
bool Traiter_Points_Inflexion(std::vector<Point*>& points, std::vector<ZelCurve*>& curves, RuleTable& rules);

// Appends the curves of one section.
void Traiter_Liste_Points(std::vector<Point*>& points, double tol, RuleTable& rules,
                          std::vector<ZelCurve*>& curves);

// Shape measures: a default entry for each end, the three-point measures
// in between (two default entries for one point).
void Calculer_Valeurs(std::vector<Point*>& points, std::vector<InfoPoint>* infos);

// Sections of the run between consecutive cut indices, sharing their ends.
void Couper_Selon_Points_Inflexion(std::vector<Point*> points, std::vector<int> cuts,
                                   std::vector<std::vector<Point*>>* sections);

// One curve per local section, graded when the table has two sizes or more;
// a section whose fit (the variant byParameters chooses) leaves an error
// above tol squared gives none.
void Construire_Courbes_Locales(double tol, bool byParameters, std::vector<std::vector<Point*>> sections,
                                RuleTable& rules, std::vector<ZelCurve*>& curves);

} // namespace DXF
} // namespace ZelSystem
