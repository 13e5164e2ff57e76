/*
 * Spreads grading from the graded vertices of a polyline to the ungraded ones between them. Two
 * paths share the same walk: setPointGrand writes the offsets onto the vertices themselves, while
 * AddPointInRule stores them in the table as rules and adds the points to rulePoints. Both collect
 * a run from one graded vertex to the next, blend its inner vertices, and restart the run at its
 * end. A polyline ending in a curve point gets a closing pass from its last graded vertex round to
 * its first. Separately, setPoint makes one moved copy of a point per size, which
 * deletePointCopies frees.
 */
#include "Grading/PointGrading.h"

#include "AssertionError.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using ZelSystem::DXF::Point;

// Relative equality: each coordinate within tol times the larger
// magnitude. A NaN is never the same; an exact 0 equals only 0.
bool isSameRelativePos(Point const& a, Point const& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol * std::max(std::fabs(a.x), std::fabs(b.x))
        && std::fabs(a.y - b.y) <= tol * std::max(std::fabs(a.y), std::fabs(b.y));
}

} // namespace

namespace ZelSystem {
namespace DXF {

namespace {

// Rule 0 means ungraded, as does a number the table does not hold.
bool isGraded(RuleTable const& table, Point const& p) { return p.rule != 0 && table.ruleExist(p.rule); }

Point vectorPoint(double x, double y)
{
    Point p;
    p.x = x;
    p.y = y;
    return p;
}

// A quarter turn counterclockwise: (1, 0) becomes (0, 1).
Point perp(Point const& u) { return vectorPoint(-u.y, u.x); }

// Carries gb over by the turn and scale that map AB onto AC, and ga over
// by those that map BA onto BC.
Point2D blend(Point const& a, Point const& b, Point const& c, Point2D const& ga, Point2D const& gb)
{
    Point const ab = vectorPoint(b.x - a.x, b.y - a.y);
    Point const ba = vectorPoint(a.x - b.x, a.y - b.y);
    Point const ac = vectorPoint(c.x - a.x, c.y - a.y);
    Point const bc = vectorPoint(c.x - b.x, c.y - b.y);
    Point const wb = vectorPoint(gb.x, gb.y);
    Point const wa = vectorPoint(ga.x, ga.y);

    // k1 and k2 are the parts of gb along AB and across it, as fractions of AB's length; k3 and k4
    // do the same for ga on BA. With A (0, 0), B (10, 0), C (4, 0), gb (1, 2) and ga zero, k1 is
    // 0.1 and k2 is 0.2, so C gets (0.4, 0.8), which is 40 % of gb. If A and B coincide, all four
    // are 0 and so is the result.
    double const k1 = getOneOffset(ab, wb);
    double const k2 = getOneOffset(perp(ab), wb);
    double const k3 = getOneOffset(ba, wa);
    double const k4 = getOneOffset(perp(ba), wa);

    Point const pac = perp(ac);
    Point const pbc = perp(bc);
    double const x = (k1 * ac.x + k2 * pac.x) + (k3 * bc.x + k4 * pbc.x);
    double const y = (k1 * ac.y + k2 * pac.y) + (k3 * bc.y + k4 * pbc.y);
    return Point2D(x, y);
}

bool isZero(Point2D const& g) { return Point2D(0.0, 0.0).equals(g, 1e-12); }

// Blends the vertices strictly between the two ends of a run, stopping at
// the first one that lies on the closing end. Never passes the run's end.
template <typename Run, typename Blend>
void interpolateRun(Run const& run, Point const& first, Point const& last, Blend blendOne)
{
    // Written as i + 1 < size because the size is unsigned: a run of fewer than three entries has
    // nothing inside and is skipped.
    for (std::size_t i = 1; i + 1 < run.size(); ++i) {
        if (isSameRelativePos(run[i], last, 1e-6))
            break;
        blendOne(first, last, i);
    }
}

Point const* findRulePoint(PointList const& rulePoints, Point const& v)
{
    // The first match wins, so the order of rulePoints decides between points at the same place.
    for (Point const& rp : rulePoints)
        if (isSameRelativePos(rp, v, 1e-5))
            return &rp;
    return nullptr;
}

} // namespace

double getOneOffset(Point v, Point w)
{
    // The length is rounded to float before it is squared. Computing it in double would shift the
    // offsets slightly.
    float const length = float(std::sqrt(v.x * v.x + v.y * v.y));
    // Keeps a vector of almost no length from dividing by zero; its share is 0.
    if (double(length) > 1e-5) {
        float const square = length * length;
        return (v.x * w.x + v.y * w.y) / double(square);
    }
    return 0.0;
}

void Calcule_Gradation_Intermediaire(Point const& a, Point const& b, Point& c)
{
    // b sets the number of offsets. a needs at least as many, or at() throws. The results are
    // appended, so c should come in with an empty list.
    std::size_t const count = b.grading.size();
    bool nonZero = false;
    for (std::size_t i = 0; i < count; ++i) {
        Point2D const ga = a.grading.at(i);
        Point2D const gb = b.grading.at(i);
        Point2D const g = blend(a, b, c, ga, gb);
        c.grading.push_back(g);
        if (!isZero(g))
            nonZero = true;
    }
    // Offsets that are all zero are dropped, leaving c like a point without grading.
    if (count == 0 || !nonZero)
        c.grading.clear();
}

void setPointGrand(RuleTable& table, std::vector<Polyline>& polylines)
{
    // Offset k of a vertex belongs to size k of this list; setPoint relies on the same order.
    QList<SizeNumber> const sizes = table.gradingNest().sizeNumberList();

    // Run entries are referred to through a view with operator[] of Points.
    struct Run {
        std::vector<Point*> entries;
        std::size_t size() const { return entries.size(); }
        Point const& operator[](std::size_t i) const { return *entries[i]; }
    };

    for (Polyline& polyline : polylines) {
        // The run points at the polyline's own vertices, so blending changes them in place. For
        // vertices G1 u1 u2 G2 u3, with G1 and G2 graded, it grows to G1 u1 u2 G2, u1 and u2 are
        // blended, and it restarts as G2 and then takes u3. If u3 is a curve point, the closing
        // pass blends it between G2 and G1.
        Run run;
        bool seenGraded = false;
        for (Point& p : polyline.vertices) {
            if (isGraded(table, p)) {
                // Filled before the run is blended, since this vertex is the far end and its
                // offsets are read there.
                p.grading.clear();
                for (SizeNumber const& size : sizes)
                    p.grading.push_back(table.offset(p.rule, size));
                run.entries.push_back(&p);
                if (seenGraded) {
                    Point const& first = *run.entries.front();
                    interpolateRun(run, first, p, [&](Point const& a, Point const& b, std::size_t i) {
                        Calcule_Gradation_Intermediaire(a, b, *run.entries[i]);
                    });
                    run.entries.assign(1, &p);
                }
                seenGraded = true;
            } else {
                // Also drops a rule number the table does not know, so the vertex counts as
                // ungraded from here on.
                p.rule = 0;
                p.flag = false;
                if (seenGraded)
                    run.entries.push_back(&p);
            }
        }

        // Closing pass of a polyline that ends in a curve: the vertices after
        // the last graded vertex and before the first one are blended
        // between those two.
        if (!seenGraded || run.entries.empty() || run.entries.back()->kind != 2)
            continue;
        Point closing;
        for (Point& v : polyline.vertices) {
            if (isGraded(table, v)) {
                closing = v;
                break;
            }
            // Vertices ahead of the first graded one were not part of a run so far; they join
            // behind the trailing ones.
            run.entries.push_back(&v);
        }
        Point const& first = *run.entries.front();
        // With a single graded vertex both ends are the same point, and there is no span to blend
        // over.
        if (!isSameRelativePos(first, closing, 1e-5))
            for (std::size_t i = 1; i < run.entries.size(); ++i)
                Calcule_Gradation_Intermediaire(first, closing, *run.entries[i]);
    }
}

// Fills copies for every index whatever it returns. The result is false when a point after the
// first has at most one offset and no point up to it has more: offset counts 0, 0, 3 give false,
// while 0, 3 and 3, 0 give true.
bool setPoint(RuleTable const& table, std::vector<Point*> points, std::map<int, std::vector<Point*>>& copies)
{
    int const sizeCount = table.gradingNest().sizeNumberList().size();
    bool result = true;
    bool offsetsSeen = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Point const* p = points[i];
        ZEL_ASSERT(p != nullptr);
        if (p->grading.size() > 1)
            offsetsSeen = true;
        else if (!offsetsSeen && i > 0)
            result = false;

        std::vector<std::unique_ptr<Point>> list;
        list.reserve(std::size_t(sizeCount));
        for (int k = 0; k < sizeCount; ++k) {
            // A size without an offset gets a copy at the point's own position.
            Point2D const o = std::size_t(k) < p->grading.size() ? p->grading[std::size_t(k)] : Point2D();
            list.emplace_back(new Point(p->x + o.x, p->y + o.y));
        }
        std::vector<Point*>& entry = copies[int(i)];
        // Drops the pointers without deleting them, so a map filled earlier has to go through
        // deletePointCopies first.
        entry.clear();
        for (auto& point : list)
            entry.push_back(point.release());
    }
    return result;
}

void deletePointCopies(std::map<int, std::vector<Point*>>& copies)
{
    for (auto& entry : copies)
        for (Point* p : entry.second)
            delete p;
    // Leaves no dangling pointers behind, and a second call finds nothing to delete.
    copies.clear();
}

// Returns whether any point is left.
bool deleteNoPointInRule(RuleTable& table, PointList& points)
{
    points.remove_if([&](Point const& p) { return !table.ruleExist(p.rule); });
    return !points.empty();
}

// Unlike the overload above, this leaves c.grading alone and puts the offsets into the table as a
// rule. When they are all zero, c and rulePoints stay unchanged.
void Calcule_Gradation_Intermediaire(RuleTable& table, Point const& a, Point const& b, Point& c,
                                     PointList& rulePoints)
{
    std::vector<Point2D> offsets;
    bool nonZero = false;
    QList<SizeNumber> const sizes = table.gradingNest().sizeNumberList();
    for (SizeNumber const& size : sizes) {
        Point2D const gb = table.offset(b.rule, size);
        Point2D const ga = table.offset(a.rule, size);
        Point2D const g = blend(a, b, c, ga, gb);
        offsets.push_back(g);
        if (!isZero(g))
            nonZero = true;
    }
    if (offsets.empty() || !nonZero)
        return;
    short const number = table.setOffset(offsets);
    if (number == 0)
        return;  // no rule number left; the table logged it
    // Set before the copy is stored, so the point in rulePoints carries its number.
    c.rule = number;
    rulePoints.push_back(c);
}

// Works on copies of the polylines; what the caller gets back is the new rules in the table and
// the new entries in rulePoints. Those entries also match vertices of later polylines, which then
// take the same rule instead of a new one.
void AddPointInRule(RuleTable& table, PointList& rulePoints, std::vector<Polyline> polylines)
{
    for (Polyline const& polyline : polylines) {
        std::vector<Point> run;
        bool seenMatch = false;
        for (Point v : polyline.vertices) {
            if (Point const* rp = findRulePoint(rulePoints, v)) {
                // The rule comes from the matching rule point, whatever number the vertex had; the
                // blend looks its offsets up by it.
                v.rule = rp->rule;
                run.push_back(v);
                if (seenMatch) {
                    Point const first = run.front();
                    Point const last = v;
                    interpolateRun(run, first, last, [&](Point const& a, Point const& b, std::size_t i) {
                        Calcule_Gradation_Intermediaire(table, a, b, run[i], rulePoints);
                    });
                    run.assign(1, v);
                }
                seenMatch = true;
            } else if (seenMatch) {
                run.push_back(v);
            }
        }

        if (!seenMatch || run.empty() || run.back().kind != 2)
            continue;
        Point closing;
        for (Point const& v : polyline.vertices) {
            if (Point const* rp = findRulePoint(rulePoints, v)) {
                // Takes the rule point rather than the vertex, because it holds the rule number
                // that the blend needs.
                closing = *rp;
                break;
            }
            run.push_back(v);
        }
        Point const first = run.front();
        if (!isSameRelativePos(first, closing, 1e-5))
            for (std::size_t i = 1; i < run.size(); ++i)
                Calcule_Gradation_Intermediaire(table, first, closing, run[i], rulePoints);
    }
}

} // namespace DXF
} // namespace ZelSystem
