#include "Pieces/Snapping.h"

#include "AssertionError.h"
#include "Pieces/CrossingCandidates.h"
#include "Pieces/LineGeometry.h"
#include "Pieces/OutlineIndex.h"
#include "Pieces/PolylineSets.h"
#include "Pieces/SegmentPairs.h"
#include "Pieces/SewingLines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace ZelSystem {
namespace DXF {

namespace {

// A sewing line whose ends lie closer than this (squared) is closed.
double const kClosedLine = 0.001;
// A foot this close to its end on both axes is the end itself.
double const kFootIsEnd = 0.1;

double snappingDistance(double tolerance)
{
    // Tolerance 5 gives 0.05 here and a reach of 5; tolerance 0.5 gives the floor 0.01 and a reach
    // of 0.5. Ends between the two distances are the ones that get extended.
    return std::max(0.01, 0.01 * tolerance);
}

double reachOf(double tolerance)
{
    return std::max(0.1, tolerance);
}

// The crossing guard's test of two segments of one line.
bool pairFails(Point const& A, Point const& B, Point const& C, Point const& D)
{
    // A shared second point means the line comes back to a vertex it has already reached, which
    // fails without looking at the directions.
    if (samePoint(D, B))
        return true;
    if (!Inter_Possible(A, B, C, D))
        return false;
    if (Para_Ligne(A, B, C, D))
        return Colineaire(A, B, C) && (Exclusivement_Entre(A, C, B) || Exclusivement_Entre(A, D, B));
    Point I;
    Inter_Ligne(A, B, C, D, I);
    // Besides a crossing inside both segments, an end of one lying inside the other fails. Meeting
    // at an end of both, as neighbours do at their joint, passes.
    if (Exclusivement_Entre(A, I, B))
        return samePoint(I, C) || samePoint(I, D) || Exclusivement_Entre(C, I, D);
    return Exclusivement_Entre(C, I, D) && (samePoint(I, A) || samePoint(I, B));
}

// An end beside an outline vertex takes the vertex's place: the nearest
// vertex closer than the snapping distance (the first scanned of equals).
void snapToVertex(PolylineMap const& outline, Point& end, double snap)
{
    Point const* best = nullptr;
    double bestDistance = 0.0;
    for (auto const& kv : outline) {
        if (kv.second.vertices.size() < 2)
            continue;
        for (Point const& v : kv.second.vertices) {
            double const d = distancePoint2Point(&end, &v);
            if (d < snap && (!best || d < bestDistance)) {
                best = &v;
                bestDistance = d;
            }
        }
    }
    // Just the position is taken; the end keeps its kind and other fields.
    if (best) {
        end.x = best->x;
        end.y = best->y;
    }
}

// One end of the single sewing line on its way into the outline.
struct EndWork {
    bool dealt = false;     // it goes into the outline, unless refused
    bool extended = false;  // beyond the snapping distance: the guard decides
    bool foot = false;      // the new vertex is a foot point, the line's new end
    bool corner = false;    // the new end is an outline vertex: nothing is inserted
    Point vertex;           // what goes into the outline
    PointList::iterator b;  // the segment's second vertex
};

PointList::iterator vertexAt(PolylineMap& outline, int key, int position)
{
    PointList& v = outline[key].vertices;
    return std::next(v.begin(), position);
}

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Where the segment from inner to end crosses AB, away from inner: its
// parameter along inner-end (in (0, 1]) and the crossing, on AB.
bool crossingOf(Point const& inner, Point const& end, Point const& A, Point const& B, double& t, Point& at)
{
    // Para_Ligne, without copying the points.
    if (std::fabs((inner.x - end.x) * (A.y - B.y) - (inner.y - end.y) * (A.x - B.x)) <= 1e-12)
        return false;
    double const rx = end.x - inner.x;
    double const ry = end.y - inner.y;
    double const sx = B.x - A.x;
    double const sy = B.y - A.y;
    double const d = cross(rx, ry, sx, sy);
    double const qx = A.x - inner.x;
    double const qy = A.y - inner.y;
    t = cross(qx, qy, sx, sy) / d;
    double const u = cross(qx, qy, rx, ry) / d;
    if (!(t > 0.0 && t <= 1.0) || !(u >= -1e-12 && u <= 1.0 + 1e-12))
        return false;
    // On an axis where either segment stays put, its coordinate as it is.
    auto along = [&](double a, double s, double i, double r) { return s == 0.0 ? a : r == 0.0 ? i : a + u * s; };
    if (u <= 0.0)
        at = Point(A.x, A.y);
    else if (u >= 1.0)
        at = Point(B.x, B.y);
    else
        at = Point(along(A.x, sx, inner.x, rx), along(A.y, sy, inner.y, ry));
    return !samePoint(at, inner);
}

// A sewing end beyond the outline: when a line's end segment crosses the
// outline away from its inner vertex, the end is cut back to the crossing
// nearest that inner vertex, a new vertex (kind 0) on the outline, which
// snapping then puts into it. Lines of two vertices, whose inner vertex is
// their other end, and closed lines are left alone.
void cutOvershootingEnds(PolylineMap const& outline, PolylineMap& sewingLines)
{
    std::vector<CrossingCandidates::Probe> probes;
    std::vector<Point*> ends;
    for (auto& kv : sewingLines) {
        PointList& line = kv.second.vertices;
        if (line.size() < 3 || squareDistancePoint(line.front(), line.back()) < kClosedLine)
            continue;
        probes.push_back(CrossingCandidates::Probe{*std::next(line.begin()), line.front()});
        ends.push_back(&line.front());
        probes.push_back(CrossingCandidates::Probe{*std::next(line.rbegin()), line.back()});
        ends.push_back(&line.back());
    }
    if (probes.empty())
        return;
    struct Best {
        double t = 2.0;
        int node = -1;
        Point at;
    };
    std::vector<Best> best(probes.size());
    CrossingCandidates::visitCandidates(outline, probes, [&](int probe, int node, Point const& A, Point const& B) {
        CrossingCandidates::Probe const& p = probes[std::size_t(probe)];
        double t;
        Point at;
        if (!crossingOf(p.from, p.to, A, B, t, at))
            return;
        Best& b = best[std::size_t(probe)];
        if (t < b.t || (t == b.t && node < b.node)) {
            b.t = t;
            b.node = node;
            b.at = at;
        }
    });
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (best[i].node < 0 || samePoint(best[i].at, *ends[i]))
            continue;
        *ends[i] = best[i].at;
    }
}

// The outline vertex nearest to p, when the nearest point of the outline
// is a vertex (p's foot lies inside no segment nearer to it) and lies
// closer than the reach; null otherwise.
Point const* nearestCorner(PolylineMap const& outline, Point const& p, double reach)
{
    Point const* corner = nullptr;
    bool inside = false;
    double best = DBL_MAX;
    for (auto const& kv : outline) {
        PointList const& v = kv.second.vertices;
        if (v.size() < 2)
            continue;
        for (auto a = v.begin(), b = std::next(a); b != v.end(); ++a, ++b) {
            double const dx = b->x - a->x;
            double const dy = b->y - a->y;
            double const len2 = dx * dx + dy * dy;
            double const t = len2 > 0.0 ? ((p.x - a->x) * dx + (p.y - a->y) * dy) / len2 : 0.0;
            Point const* end = t <= 0.0 ? &*a : t >= 1.0 ? &*b : nullptr;
            double const d = end ? distancePoint2Point(&p, end) : distancePoint2Line(&p, &*a, &*b);
            if (d < best) {
                best = d;
                corner = end;
                inside = !end;
            }
        }
    }
    return !inside && best < reach ? corner : nullptr;
}

// Whether the segment from inner to end crosses the outline short of end.
bool crossesOutline(PolylineMap const& outline, Point const& inner, Point const& end)
{
    for (auto const& kv : outline) {
        PointList const& v = kv.second.vertices;
        if (v.size() < 2)
            continue;
        for (auto a = v.begin(), b = std::next(a); b != v.end(); ++a, ++b) {
            double t;
            Point at;
            if (crossingOf(inner, end, *a, *b, t, at) && !samePoint(at, end))
                return true;
        }
    }
    return false;
}

} // namespace

// Scans the edges once for both points. d1 and d2 are also inputs: an edge counts only if it
// improves on them, so callers start from DBL_MAX. Outline vertices that coincide with a point are
// marked on the way, so the outline changes even when nothing is inserted later.
void linePoints(PolylineMap& outline, Point p1, Point p2, double& d1, double& d2, sewPTobordP& r1, sewPTobordP& r2)
{
    for (auto& kv : outline) {
        PointList& v = kv.second.vertices;
        if (v.size() < 2)
            continue;
        int i = 1;
        for (auto a = v.begin(), b = std::next(a); b != v.end(); ++a, ++b, ++i) {
            Point& A = *a;
            Point& B = *b;
            double const dl1 = distancePoint2Line(&p1, &A, &B);
            double const dl2 = distancePoint2Line(&p2, &A, &B);
            bool hit1 = false;
            bool hit2 = false;
            for (Point* end : {&A, &B}) {
                if (samePoint(p1, *end)) {
                    markSewingEnd(*end);
                    hit1 = true;
                }
                if (samePoint(p2, *end)) {
                    markSewingEnd(*end);
                    hit2 = true;
                }
            }
            // Set by one edge and not cleared by others, which may still record a distance;
            // callers therefore have to test onVertex before using the segment.
            if (hit1)
                r1.onVertex = true;
            if (hit2)
                r2.onVertex = true;
            double const len = distancePoint2Point(&A, &B);
            // Both end distances must be below the edge length: on an edge of 10, a point 1 beyond
            // A in line with it is 11 from B and is rejected. An edge of length zero cannot
            // qualify. Of equally near edges p1 takes the last, through <=, and p2 the first.
            if (!hit1 && dl1 <= d1 && distancePoint2Point(&p1, &A) < len && distancePoint2Point(&p1, &B) < len) {
                d1 = dl1;
                r1.segmentStart = i - 1;
                r1.segmentEnd = i;
                r1.polylineKey = kv.first;
            }
            if (!hit2 && dl2 < d2 && distancePoint2Point(&p2, &A) < len && distancePoint2Point(&p2, &B) < len) {
                d2 = dl2;
                r2.segmentStart = i - 1;
                r2.segmentEnd = i;
                r2.polylineKey = kv.first;
            }
        }
    }
}

bool isPolygone(PolylineMap lines, Point first, Point last)
{
    std::vector<Point> L;
    if (!lines.empty())
        L.assign(lines.begin()->second.vertices.begin(), lines.begin()->second.vertices.end());
    // Added only when it differs from the line's own end, which avoids a segment of no length.
    if (L.empty() || !samePoint(first, L.front()))
        L.insert(L.begin(), first);
    if (!samePoint(L.back(), last))
        L.push_back(last);
    if (L.size() < 3)
        return true;
    // Up to the first segment that returns to the start.
    std::size_t segments = L.size() - 1;
    // For P0, P1, P2, P0, P3 the match comes at k = 2, so three segments are tested and the one to
    // P3 is left out.
    for (std::size_t k = 0; k + 1 < L.size(); ++k) {
        if (samePoint(L[k + 1], L.front())) {
            segments = k + 1;
            break;
        }
    }
    return !anyPairFails(L, segments,
                         [&L](std::size_t i, std::size_t j) { return pairFails(L[i], L[i + 1], L[j], L[j + 1]); });
}

void oneSewPointToBorderPoint(PolylineMap& outline, PolylineMap& sewingLines, double tolerance)
{
    if (sewingLines.empty())
        return;
    PointList& line = sewingLines.begin()->second.vertices;
    if (line.size() < 2 || squareDistancePoint(line.front(), line.back()) < kClosedLine)
        return;
    double const snap = snappingDistance(tolerance);
    double const reach = reachOf(tolerance);
    snapToVertex(outline, line.front(), snap);
    snapToVertex(outline, line.back(), snap);
    Point const s0 = line.front();
    Point const sn = line.back();

    double d[2] = {DBL_MAX, DBL_MAX};
    sewPTobordP r[2];
    linePoints(outline, s0, sn, d[0], d[1], r[0], r[1]);

    EndWork work[2];
    for (int e = 0; e < 2; ++e) {
        Point const& end = e == 0 ? s0 : sn;
        EndWork& w = work[e];
        w.dealt = !r[e].onVertex && r[e].segmentEnd >= 1 && d[e] < reach;
        if (!w.dealt) {
            // Beyond a convex corner no foot falls inside a segment: the
            // corner within reach becomes the line's new end, unless the
            // end segment crosses the outline (the new end would make a
            // spike).
            Point const* corner = r[e].onVertex ? nullptr : nearestCorner(outline, end, reach);
            Point const& inner = e == 0 ? *std::next(line.begin()) : *std::next(line.rbegin());
            if (corner && !crossesOutline(outline, inner, end)) {
                w.dealt = w.extended = w.foot = w.corner = true;
                w.vertex = Point(corner->x, corner->y);
            }
            continue;
        }
        auto a = vertexAt(outline, r[e].polylineKey, r[e].segmentStart);
        w.b = std::next(a);
        w.vertex = end;
        if (d[e] < snap)
            continue;
        w.extended = true;
        Point const F = droopPointInLine(*a, *w.b, end);
        if (!isSamePos(F, end, kFootIsEnd)) {
            w.vertex = F;
            w.foot = true;
        }
    }

    // The crossing guard: each extension on its own against the line as
    // drawn, then both together.
    bool ok[2] = {true, true};
    if (work[0].extended)
        ok[0] = isPolygone(sewingLines, work[0].vertex, sn);
    if (work[1].extended)
        ok[1] = isPolygone(sewingLines, s0, work[1].vertex);
    if (work[0].extended && work[1].extended && ok[0] && ok[1] &&
        !isPolygone(sewingLines, work[0].vertex, work[1].vertex))
        ok[0] = ok[1] = false;
    bool in[2];
    for (int e = 0; e < 2; ++e) {
        in[e] = work[e].dealt && ok[e] && !work[e].corner;
        if (work[e].dealt && ok[e] && work[e].corner)
            for (auto& kv : outline)
                for (Point& v : kv.second.vertices)
                    if (samePoint(v, work[e].vertex))
                        markSewingEnd(v);
    }

    // Into the outline, each between the ends of its own segment; two in one
    // segment from the one farther from its second vertex.
    if (in[0] && in[1] && r[0].polylineKey == r[1].polylineKey && work[0].b == work[1].b) {
        double const far0 = squareDistancePoint(work[0].vertex, *work[0].b);
        double const far1 = squareDistancePoint(work[1].vertex, *work[1].b);
        int const firstIn = far0 > far1 ? 0 : 1;
        PointList& v = outline[r[0].polylineKey].vertices;
        v.insert(work[0].b, work[firstIn].vertex);
        v.insert(work[0].b, work[1 - firstIn].vertex);
    } else {
        for (int e = 0; e < 2; ++e)
            if (in[e])
                outline[r[e].polylineKey].vertices.insert(work[e].b, work[e].vertex);
    }
    for (int e = 0; e < 2; ++e) {
        if (!work[e].foot || !ok[e] || !(in[e] || work[e].corner))
            continue;
        if (e == 0)
            line.push_front(work[0].vertex);
        else
            line.push_back(work[1].vertex);
    }
}

void multiSewPointToBorderPoint(PolylineMap& outline, PolylineMap& sewingLines, double tolerance)
{
    double const snap = snappingDistance(tolerance);
    OutlineIndex index(outline, snap);
    for (auto& kv : sewingLines) {
        PointList& line = kv.second.vertices;
        if (line.size() < 2 || squareDistancePoint(line.front(), line.back()) < kClosedLine)
            continue;
        for (Point* end : {&line.front(), &line.back()}) {
            int const v = index.nearVertex(*end);
            if (v >= 0) {
                end->x = index.vertex(v).x;
                end->y = index.vertex(v).y;
            }
        }
        Point const ends[2] = {line.front(), line.back()};
        OutlineIndex::Hit const hit[2] = {index.search(ends[0], true), index.search(ends[1], false)};
        bool in[2];
        // Nothing is extended here, so no crossing guard is needed; an end beyond the snapping
        // distance stays where it is.
        for (int e = 0; e < 2; ++e)
            in[e] = !hit[e].onVertex && hit[e].segment >= 0 && hit[e].distance < snap;
        if (in[0] && in[1] && hit[0].segment == hit[1].segment) {
            Point const& B = index.vertex(index.next(hit[0].segment));
            // Insertion is after the segment's start this time: the end farther from B goes in
            // first, and the other follows it through n.
            int const firstIn = squareDistancePoint(ends[0], B) > squareDistancePoint(ends[1], B) ? 0 : 1;
            int const n = index.insertAfter(hit[0].segment, ends[firstIn]);
            index.insertAfter(n, ends[1 - firstIn]);
        } else {
            for (int e = 0; e < 2; ++e)
                if (in[e])
                    index.insertAfter(hit[e].segment, ends[e]);
        }
    }
    index.writeTo(outline);
}

void sewPointToBorderPoint(PolylineMap& outline, PolylineMap& sewingLines, double tolerance, bool closeOne)
{
    sewPointToBorderPoint(outline, resetPolyline(outline), sewingLines, tolerance, closeOne);
}

void sewPointToBorderPoint(PolylineMap& outline, std::vector<Polyline> chains, PolylineMap& sewingLines,
                           double tolerance, bool closeOne)
{
    char const* const signature = "void ZelSystem::DXF::sewPointToBorderPoint(ZelSystem::DXF::PolylineMap&, "
                                  "ZelSystem::DXF::PolylineMap&, double, bool)";
    ZEL_ASSERT_AS(chains.size() == 1 && !chains.front().vertices.empty(), signature);
    Polyline& chain = chains.front();
    chain.vertices.push_back(chain.vertices.front());
    outline.clear();
    outline[chain.index] = std::move(chain);

    connectLine(sewingLines);
    dropOutlineOverlaps(outline, sewingLines);
    cutOvershootingEnds(outline, sewingLines);

    if (closeOne && sewingLines.size() == 1) {
        PointList& v = sewingLines.begin()->second.vertices;
        if (v.size() >= 2 && samePoint(v.front(), v.back())) {
            v.pop_back();
            v.back().kind = 0;
        }
    }

    if (sewingLines.size() == 1)
        oneSewPointToBorderPoint(outline, sewingLines, tolerance);
    else if (sewingLines.size() > 1)
        multiSewPointToBorderPoint(outline, sewingLines, tolerance);
}

} // namespace DXF
} // namespace ZelSystem
