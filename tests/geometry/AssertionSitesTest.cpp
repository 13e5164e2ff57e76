// Every check of the curve code: the error it throws names the check's site.
#include "Source/CrbeLissage.h"
#include "Source/Geometries2D.h"
#include "Source/InfoPoint.h"
#include "GeometryTestUtil.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>

using namespace ZelSystem::DXF;
using ZelSystem::ZelCurve;
using ZelSystem::ZelPoint;

namespace {

// The path that a check in the curve code reports, without an extension. It is compared in full,
// unlike many of the function names.
char const* const kLissage = "src/Source/CrbeLissage";

// Builds a new corner point on each call, held the way the ZelCurve constructor takes its ends, so
// no two curves in the table share an end point.
boost::shared_ptr<ZelPoint> hostPoint(double x, double y)
{
    return boost::shared_ptr<ZelPoint>(new ZelPoint(x, y, ZelPoint::Corner));
}

// One row of the table: a call that must fail and the place its error must name. The text members
// are plain pointers, so they have to point at string literals, which outlive the function that
// builds the list.
struct Site {
    char const* what;
    // Runs only after sites() has returned. Whatever it needs must be created inside the lambda or
    // captured by value.
    std::function<void()> call;
    char const* file;
    char const* function;  // the whole signature where it is fixed, else a part of it
    // True compares the whole signature; false only looks for the text inside it, which is enough
    // for functions whose full signature is not spelled out here.
    bool exact;
};

// Starts with a fixed table and then appends five rows for each of the two fits, whose checks
// follow the same pattern.
std::vector<Site> sites()
{
    // A row names the function that holds the check, which need not be the one called: angle_signe
    // fails in Angle_Vecteurs, Projection on a point line fails in Unitaire, and the InfoPoint
    // constructor fails in my_angle. Rows that share a function should trip different checks, as
    // with the null error, the null control and the single point for
    // Approximer_Pt_Controle_Selon_Une_Methode, because their lines are compared later.
    std::vector<Site> list = {
        {"angle of a zero vector", [] { Angle_Vecteurs(Point(1, 0), Point(0, 0)); },
         "src/Source/Geometries2D", "double ZelSystem::DXF::Angle_Vecteurs(ZelSystem::DXF::Point, ZelSystem::DXF::Point)",
         true},
        {"angle from a zero vector", [] { Angle_Vecteurs(Point(0, 0), Point(1, 0)); },
         "src/Source/Geometries2D", "double ZelSystem::DXF::Angle_Vecteurs(ZelSystem::DXF::Point, ZelSystem::DXF::Point)",
         true},
        {"signed angle of a point segment",
         [] { angle_signe(Segment(Point(1, 1), Point(1, 1)), Segment(Point(0, 0), Point(1, 0))); },
         "src/Source/Geometries2D", "Angle_Vecteurs", false},
        {"frame of a point segment", [] { CoordAffine f(Segment(Point(2, 3), Point(2, 3)), true); },
         "src/Source/Geometries2D", "ZelSystem::DXF::CoordAffine::CoordAffine(const ZelSystem::DXF::Segment&, bool)",
         true},
        {"projection with a null point", [] { Point a, b, f; Projection(nullptr, &a, &b, &f); },
         "src/Source/InfoPoint",
         "void ZelSystem::DXF::Projection(const ZelSystem::DXF::Point*, const ZelSystem::DXF::Point*, "
         "const ZelSystem::DXF::Point*, ZelSystem::DXF::Point*)",
         true},
        {"projection without a foot", [] { Point p, a, b; Projection(&p, &a, &b, nullptr); },
         "src/Source/InfoPoint",
         "void ZelSystem::DXF::Projection(const ZelSystem::DXF::Point*, const ZelSystem::DXF::Point*, "
         "const ZelSystem::DXF::Point*, ZelSystem::DXF::Point*)",
         true},
        {"projection on a point line", [] { Point p(1, 1), a, b, f; Projection(&p, &a, &b, &f); },
         "src/Source/InfoPoint",
         "void ZelSystem::DXF::Unitaire(const ZelSystem::DXF::Point&, ZelSystem::DXF::Point*)", true},
        {"vertex on its previous vertex", [] { Point c(0, 0), p(0, 0), n(1, 0); InfoPoint i(&c, &p, &n); },
         "src/Source/InfoPoint",
         "double ZelSystem::DXF::my_angle(const ZelSystem::DXF::Point&, const ZelSystem::DXF::Point&)", true},
        {"vertex on its next vertex", [] { Point c(1, 0), p(0, 0), n(1, 0); InfoPoint i(&c, &p, &n); },
         "src/Source/InfoPoint",
         "double ZelSystem::DXF::my_angle(const ZelSystem::DXF::Point&, const ZelSystem::DXF::Point&)", true},
        {"apex step without maximum", [] { Point a, p; Calculer_Sommet_Selon_Quadratique(a, a, a, nullptr, &p); },
         kLissage, "Calculer_Sommet_Selon_Quadratique", false},
        {"apex step without estimate", [] { Point a; double m = 0; Calculer_Sommet_Selon_Quadratique(a, a, a, &m, nullptr); },
         kLissage, "Calculer_Sommet_Selon_Quadratique", false},
        {"between with a null point", [] { Point a; Inclusivement_Entre(&a, nullptr, &a); },
         kLissage, "Inclusivement_Entre", false},
        {"sampling no curve", [] { Calcule_Courbe(nullptr); }, kLissage, "Calcule_Courbe", false},
        {"sampling a curve without samples", [] { ZelCurve c(hostPoint(0, 0), hostPoint(1, 0)); Calcule_Courbe(&c); },
         kLissage, "Calcule_Courbe", false},
        {"resampling no curve", [] { Recalcule_Courbe(nullptr, true); }, kLissage, "Recalcule_Courbe", false},
        {"segment distance of a null point", [] { Point a; Distance_Vecteur_Segment(nullptr, &a, &a); },
         kLissage, "Distance_Vecteur_Segment", false},
        {"nearest segment without start",
         [] { Point b; ZelCurve c(hostPoint(0, 0), hostPoint(1, 0)); Trouver_Segment_Le_Plus_Proche(&c, b, nullptr, &b); },
         kLissage, "Trouver_Segment_Le_Plus_Proche", false},
        {"nearest segment without end",
         [] { Point a; ZelCurve c(hostPoint(0, 0), hostPoint(1, 0)); Trouver_Segment_Le_Plus_Proche(&c, a, &a, nullptr); },
         kLissage, "Trouver_Segment_Le_Plus_Proche", false},
        {"curve distance of a null point",
         [] { ZelCurve c(hostPoint(0, 0), hostPoint(1, 0)); Distance_Vecteur_A_Courbe2(nullptr, &c); },
         kLissage, "Distance_Vecteur_A_Courbe2", false},
        {"curve distance to no curve", [] { Point p; Distance_Vecteur_A_Courbe2(&p, nullptr); },
         kLissage, "Distance_Vecteur_A_Courbe2", false},
        {"list distance of a null point", [] { std::vector<Point*> l; Distance_Vecteur_A_Liste_Segments_Implicites(nullptr, l); },
         kLissage, "Distance_Vecteur_A_Liste_Segments_Implicites", false},
        {"curve-to-list fold without curve",
         [] { std::vector<Point*> l; Calcule_Distance_Courbe_A_Liste(nullptr, l, 0.0, Plus_Grande_Distance); },
         kLissage, "Calcule_Distance_Courbe_A_Liste", false},
        {"exact distance of a null point",
         [] { ZelCurve c(hostPoint(0, 0), hostPoint(1, 0)); Distance_Vecteur_A_Courbe_Ideale(nullptr, &c); },
         kLissage, "Distance_Vecteur_A_Courbe_Ideale", false},
        {"exact distance to no curve", [] { Point p; Distance_Vecteur_A_Courbe_Ideale(&p, nullptr); },
         kLissage, "Distance_Vecteur_A_Courbe_Ideale", false},
        {"interior fold without curve",
         [] { std::vector<Point*> l; Calcule_Distance_Maximale_A_La_Courbe(nullptr, l, 0.0, true, Plus_Grande_Distance); },
         kLissage, "Calcule_Distance_Maximale_A_La_Courbe", false},
        {"fit error of no kind",
         [] {
             // The list may be empty here: the curve has three points with its ends apart, and the
             // rejected argument is the kind.
             std::vector<Point*> l;
             Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste(l, {Point(), Point(), Point(1, 1)}, 0.0, true,
                                                                       e_Fit_Aucun);
         },
         kLissage, "Lissage::Calcule_Distance_Effective_Entre_Courbe_Et_Liste", false},
        {"one method without error", [] { std::vector<Point*> l; Point c; Approximer_Pt_Controle_Selon_Une_Methode(l, e_Methode_Bezier, 1.0, nullptr, &c); },
         kLissage, "Approximer_Pt_Controle_Selon_Une_Methode", false},
        {"one method without control", [] { std::vector<Point*> l; double e; Approximer_Pt_Controle_Selon_Une_Methode(l, e_Methode_Bezier, 1.0, &e, nullptr); },
         kLissage, "Approximer_Pt_Controle_Selon_Une_Methode", false},
        {"apex of a single point",
         [] { Point p; std::vector<Point*> l{&p}; Point c; double e; Approximer_Pt_Controle_Selon_Une_Methode(l, e_Methode_Quadratique, 1.0, &e, &c); },
         kLissage, "Approximer_Pt_Controle_Selon_Une_Methode", false},
        {"best method without error", [] { std::vector<Point*> l; Point c; Approximer_Pt_Controle_Selon_Meilleure_Methode(l, 1.0, 1.0, nullptr, &c); },
         kLissage, "Approximer_Pt_Controle_Selon_Meilleure_Methode", false},
        {"best method without control", [] { std::vector<Point*> l; double e; Approximer_Pt_Controle_Selon_Meilleure_Methode(l, 1.0, 1.0, &e, nullptr); },
         kLissage, "Approximer_Pt_Controle_Selon_Meilleure_Methode", false},
    };
    // Both fits check start, control, end, error and the length in that order.
    using Fit = bool (*)(std::vector<Point*>&, double, double, short, e_Type_Fit_Courbe, Point*, Point*, Point*, double*);
    // Pairs the text to look for in the reported signature with a plain function pointer. Both
    // fits have the same signature, so one loop can build the rows for both.
    struct Variant {
        char const* name;
        Fit fit;
    } const variants[] = {{"Lissage::Fit_Courbe_Selon_t", &Lissage::Fit_Courbe_Selon_t},
                          {"Lissage::Fit_Courbe_Exploration", &Lissage::Fit_Courbe_Exploration}};
    for (Variant const& v : variants) {
        // Copied out of the table so that the lambda captures the pointer by value; the variants
        // array is gone by the time the rows are run.
        Fit fit = v.fit;
        // The first argument selects the output pointer to replace by null: 0 is start, 1 control,
        // 2 end and 3 error. With -1 all four are present, which leaves the length as the only bad
        // argument.
        auto call = [fit](int missing, double length) {
            // Static because the list keeps the addresses of these points; a single set then
            // serves every call, for both fits.
            static Point a(0, 0), b(1, 1), c(2, 0);
            static std::vector<Point*> l{&a, &b, &c};
            Point s, k, e;
            // Left without a value because only its address is passed, and the call is expected to
            // throw.
            double err;
            fit(l, length, 0.01, 20, e_Fit_Carres_Liste_Courbe, missing == 0 ? nullptr : &s, missing == 1 ? nullptr : &k,
                missing == 2 ? nullptr : &e, missing == 3 ? nullptr : &err);
        };
        char const* whats[] = {"fit without start", "fit without control", "fit without end", "fit without error"};
        // The length 3.0 is positive, so the null pointer is what fails. The index is captured by
        // value because each row needs its own number after the loop has ended.
        for (int i = 0; i < 4; ++i)
            list.push_back({whats[i], [call, i] { call(i, 3.0); }, kLissage, v.name, false});
        // All pointers are valid here, so the call gets past the four null checks and reaches the
        // length check, the last of the five.
        list.push_back({"fit of zero length", [call] { call(-1, 0.0); }, kLissage, v.name, false});
    }
    return list;
}

} // namespace

// Works in two passes. The first runs each row, compares the message, file and function of its
// error, and collects the reported lines by function. The second checks that different checks in
// one function can be told apart.
TEST(AssertionSites, EachCheckNamesItsSite)
{
    // Keyed by the signature that was reported, not by the text in the row, so overloads stay
    // separate. A vector keeps repeated lines, which the second pass needs in order to notice
    // them.
    std::map<std::string, std::vector<int>> linesByFunction;
    for (Site const& s : sites()) {
        SCOPED_TRACE(s.what);
        GeomTest::AssertionSite site = GeomTest::assertionSite(s.call);
        // Ends the whole test at the first call that does not throw, since the other fields of the
        // site would then mean nothing.
        ASSERT_TRUE(site.thrown);
        EXPECT_EQ(site.message, "Invalid Operation");
        EXPECT_EQ(site.file, s.file);
        // Picks between equality and a substring search; the failing substring case prints the
        // reported signature, as the row holds only a part of it.
        if (s.exact)
            EXPECT_EQ(site.function, s.function);
        else
            EXPECT_NE(site.function.find(s.function), std::string::npos) << site.function;
        // Only the sign is checked, so moving code around in the source files does not break the
        // test.
        EXPECT_GT(site.line, 0);
        linesByFunction[site.function].push_back(site.line);
    }
    // The checks of one function are told apart by their lines.
    for (auto const& entry : linesByFunction) {
        std::set<int> distinct(entry.second.begin(), entry.second.end());
        // These functions are reached by several rows that may stop at the same check, such as a
        // zero vector given first or second to Angle_Vecteurs, so a repeated line is allowed for
        // them.
        bool const oneCheck = entry.first.find("Angle_Vecteurs") != std::string::npos ||
                              entry.first.find("Projection") != std::string::npos ||
                              entry.first.find("my_angle") != std::string::npos;
        if (!oneCheck) {
            // The signature is printed on failure, because the two sizes alone would not tell
            // which function has checks sharing a line.
            EXPECT_EQ(distinct.size(), entry.second.size()) << entry.first;
        }
    }
}
