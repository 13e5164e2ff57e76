#include "Pieces/Contours.h"

#include "Grading/PointGrading.h"
#include "Grading/RuleTable.h"
#include "HostPoints.h"
#include "Pieces/CurveRuns.h"
#include "Pieces/PolylineSets.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <boost/make_shared.hpp>

namespace ZelSystem {
namespace DXF {

namespace {

using PointHandle = boost::shared_ptr<ZelPoint>;
using CurveHandle = boost::shared_ptr<ZelCurve>;
using ContourHandle = boost::shared_ptr<ZelContour>;

double const kSamePosition = 1e-12;
double const kPi = 3.141592653589793;

bool samePosition(ZelPoint const& a, ZelPoint const& b)
{
    return std::fabs(a.x - b.x) <= kSamePosition && std::fabs(a.y - b.y) <= kSamePosition;
}

bool isCurvePoint(Point const& v)
{
    return v.kind == 2;
}

// A new point at the vertex, constructed as a corner.
PointHandle hostPoint(Point const& v)
{
    return newHostPoint(v.x, v.y, ZelPoint::Corner);
}

// A point takes per-size offsets only when there are more than one.
void giveOffsets(ZelPoint& p, Point const& v)
{
    if (v.grading.size() > 1)
        p.gradingOffsets = v.grading;
}

void setNotchOf(ZelPoint& p, Point const& v)
{
    if (std::fabs(v.thickness) <= 1e-12) {
        double const a = (kPi * v.angle) / 180.0;
        p.setNotch(std::cos(a), std::sin(a), 2);
    } else {
        p.setNotch(v.z > 0 ? 1.0 : -1.0, v.z, 4);
    }
}

// The point of a corner vertex: category 1, its offsets, its notch.
PointHandle cornerPoint(Point const& v)
{
    PointHandle p = hostPoint(v);
    p->setCategory(ZelPoint::Corner);
    giveOffsets(*p, v);
    if (v.kind == 3)
        setNotchOf(*p, v);
    return p;
}

// The point of a curve vertex that stands on its own: category 2, with or
// without its offsets.
PointHandle curvePoint(Point const& v, bool offsets)
{
    PointHandle p = hostPoint(v);
    p->setCategory(ZelPoint::CurvePoint);
    if (offsets)
        giveOffsets(*p, v);
    return p;
}

void add(ZelContour& contour, PointHandle const& p)
{
    contour.addPoint(p, PointHandle());
}

// The points and curves of a run from start to end, the corners excluded:
// the points go to the contour, the curves to the list. A run whose corners
// lie at one position makes no curve: its vertices are plain points.
void addRun(ZelContour& contour, PointHandle const& start, PointHandle const& end, std::vector<Point> const& run,
            RuleTable& rules, std::vector<CurveHandle>& curves)
{
    if (samePosition(*start, *end)) {
        for (Point const& v : run) {
            PointHandle p = hostPoint(v);
            p->setCategory(ZelPoint::Corner);
            giveOffsets(*p, v);
            add(contour, p);
        }
        return;
    }
    std::vector<PointHandle> points;
    std::vector<CurveHandle> const made = convertToCurveList(start, end, run, rules, points);
    for (PointHandle const& p : points) {
        p->setCategory(ZelPoint::CurvePoint);
        add(contour, p);
    }
    curves.insert(curves.end(), made.begin(), made.end());
}

void addCurves(ZelContour& contour, std::vector<CurveHandle> const& curves)
{
    for (CurveHandle const& c : curves)
        contour.addCurve(c);
}

// The state of one walk over a chain's or a polyline's vertices.
struct Walk {
    PointHandle corner;    // the last corner met
    PointHandle runStart;  // where the pending run begins
    std::vector<Point> run;
    std::vector<CurveHandle> curves;
    bool pending() const { return !run.empty(); }

    // The next vertex: a curve point joins the pending run; a corner ends it
    // and is added after it.
    void step(ZelContour& contour, Point const& v, RuleTable& rules)
    {
        if (isCurvePoint(v)) {
            runStart = corner;
            run.push_back(v);
            return;
        }
        PointHandle const p = cornerPoint(v);
        if (pending()) {
            if (!runStart) {
                // curve points before the first corner (a line's only: an
                // outline is walked from its first corner)
                PointHandle const first = curvePoint(run.front(), false);
                add(contour, first);
                std::vector<Point> const rest(std::next(run.begin()), run.end());
                addRun(contour, first, p, rest, rules, curves);
            } else {
                addRun(contour, runStart, p, run, rules, curves);
            }
            run.clear();
        }
        add(contour, p);
        corner = p;
    }
};

// The outline's chain walked from its first corner, so that curve points
// before it close the contour on it.
PointList fromFirstCorner(PointList vertices)
{
    auto const corner = std::find_if(vertices.begin(), vertices.end(), [](Point const& v) { return !isCurvePoint(v); });
    vertices.splice(vertices.end(), vertices, vertices.begin(), corner);
    return vertices;
}

// A chain of curve points only: an open run from its first vertex to its
// last, both category 2.
void addCurveChain(ZelContour& contour, std::vector<Point> run, RuleTable& rules, std::vector<CurveHandle>& curves)
{
    PointHandle const start = curvePoint(run.front(), true);
    add(contour, start);
    if (run.size() == 1)
        return;
    PointHandle const end = curvePoint(run.back(), true);
    std::vector<Point> const middle(std::next(run.begin()), std::prev(run.end()));
    if (middle.empty()) {
        if (!samePosition(*start, *end))
            curves.push_back(boost::make_shared<ZelCurve>(start, end));
    } else {
        addRun(contour, start, end, middle, rules, curves);
    }
    add(contour, end);
}

void walkOutlineChain(ZelContour& contour, PointList const& vertices, RuleTable& rules)
{
    Walk w;
    for (Point const& v : fromFirstCorner(vertices))
        w.step(contour, v, rules);
    if (w.pending()) {
        if (w.runStart)
            addRun(contour, w.runStart, contour.points.front(), w.run, rules, w.curves);
        else
            addCurveChain(contour, w.run, rules, w.curves);
    }
    addCurves(contour, w.curves);
}

void walkLine(ZelContour& contour, PointList const& vertices, RuleTable& rules)
{
    Walk w;
    for (Point const& v : vertices)
        w.step(contour, v, rules);
    if (w.pending()) {
        std::size_t const n = contour.points.size();
        PointHandle start = w.runStart;
        PointHandle end;
        std::vector<Point> rest = w.run;
        if (start && n >= 2) {
            ZelPoint const& first = *contour.points.front();
            end = newHostPoint(first.x, first.y, ZelPoint::Corner);
            end->gradingOffsets = first.gradingOffsets;
        } else if (start) {
            end = curvePoint(rest.back(), true);
            rest.pop_back();
        } else {
            start = curvePoint(rest.front(), true);
            add(contour, start);
            rest.erase(rest.begin());
            if (rest.empty()) {
                addCurves(contour, w.curves);
                return;
            }
            end = curvePoint(rest.back(), true);
            rest.pop_back();
        }
        addRun(contour, start, end, rest, rules, w.curves);
        add(contour, end);
    }
    addCurves(contour, w.curves);
}

// The contours of line chains: curve points where chains meet become
// corners, then each chain is graded and walked.
std::list<ContourHandle> lineContours(std::vector<std::vector<Polyline>>& chains, RuleTable& rules)
{
    std::list<ContourHandle> result;
    changeTypePointOfIntersection(chains);
    for (std::vector<Polyline>& chain : chains) {
        setPointGrand(rules, chain);
        ContourHandle contour(new ZelContour);
        for (Polyline const& p : chain)
            walkLine(*contour, p.vertices, rules);
        result.push_back(contour);
    }
    return result;
}

} // namespace

ContourHandle convertToContour(PolylineMap outline, RuleTable& rules)
{
    return convertToContour(resetPolyline(outline), rules);
}

ContourHandle convertToContour(std::vector<Polyline> chains, RuleTable& rules)
{
    ContourHandle contour(new ZelContour);
    setPointGrand(rules, chains);
    for (Polyline const& chain : chains)
        walkOutlineChain(*contour, chain.vertices, rules);
    return contour;
}

std::list<ContourHandle> convertToContourList(PolylineMap outline, PolylineMap lines, RuleTable& rules, bool sewing)
{
    std::vector<std::vector<Polyline>> chains = chainLineSet(lines);
    if (sewing)
        revertSewingLine(std::move(outline), chains);
    else
        changeLineEndPointType(chains);
    return lineContours(chains, rules);
}

std::list<ContourHandle> convertSewingLines(PolylineMap lines, bool outlineTurnsLeft, RuleTable& rules)
{
    std::vector<std::vector<Polyline>> chains = chainLineSet(lines);
    turnSewingLines(outlineTurnsLeft, chains);
    return lineContours(chains, rules);
}

} // namespace DXF
} // namespace ZelSystem
