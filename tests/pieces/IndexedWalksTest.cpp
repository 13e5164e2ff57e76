// The sewing-line operations find their partners by position. Here each is
// compared with a literal walk of the same rules (every line, vertex or
// segment against every other, in key order) on random lattice input, where
// shared ends, ties and near misses are frequent.
#include "Pieces/CrossingCandidates.h"
#include "Pieces/LineGeometry.h"
#include "Pieces/OutlineIndex.h"
#include "Pieces/PolylineSets.h"
#include "Pieces/SewingLines.h"
#include "Pieces/Snapping.h"
#include "PieceTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <set>

using namespace ZelSystem::DXF;
using namespace PieceTest;

namespace {

// Compares positions only, to within 1e-12; kinds, flags and grading offsets play no part. The
// walks use it wherever they ask whether two vertices are the same.
bool same(Point const& a, Point const& b)
{
    return isSamePos(a, b, 1e-12);
}

// --- literal walks ----------------------------------------------------------

void literalConnect(PolylineMap& lines)
{
    // The lines move to a work map and come back as chains. The lowest key left starts a chain,
    // and after a join the scan restarts at the lowest key, so which line is taken at a shared end
    // depends on key order alone. connectLine must arrive at the same choices.
    PolylineMap work;
    work.swap(lines);
    while (!work.empty()) {
        int const key = work.begin()->first;
        Polyline chain = work.begin()->second;
        work.erase(work.begin());
        for (bool merged = true; merged;) {
            merged = false;
            PointList& c = chain.vertices;
            // A closed chain stops growing, even if other lines still touch its ends. A chain of
            // one vertex is not taken for closed and may still grow.
            if (c.empty() || (c.size() >= 2 && same(c.front(), c.back())))
                break;
            for (auto it = work.begin(); it != work.end(); ++it) {
                Polyline const& e = it->second;
                PointList const& v = e.vertices;
                if (v.empty())
                    continue;
                if (same(c.back(), v.front())) {
                    // The shared vertex is skipped in the line being added, so the junction
                    // appears once and keeps the chain's own kind. The next branch does the same
                    // with the line read backwards.
                    c.insert(c.end(), std::next(v.begin()), v.end());
                } else if (same(c.back(), v.back())) {
                    c.insert(c.end(), std::next(v.rbegin()), v.rend());
                } else if (same(c.front(), v.front())) {
                    // Joining at the chain's front puts the other line first, turned round here:
                    // chain A B and line A D give D A B. The junction vertex now comes from that
                    // line, and so do index, layer and flags through the assignment from e.
                    PointList n(v.rbegin(), v.rend());
                    n.insert(n.end(), std::next(c.begin()), c.end());
                    chain = e;
                    chain.vertices = n;
                } else if (same(c.front(), v.back())) {
                    PointList n(v.begin(), v.end());
                    n.insert(n.end(), std::next(c.begin()), c.end());
                    chain = e;
                    chain.vertices = n;
                } else {
                    continue;
                }
                // e and v refer into this entry, so the erase has to follow their last use, and
                // the scan must break because the iterator is gone.
                work.erase(it);
                merged = true;
                break;
            }
        }
        // The chain is stored under the key it started from, even where a join at the front gave
        // it another line's index.
        lines[key] = chain;
    }
}

using Keep = std::function<bool(int, int, int)>;

// touches holds, by line key, the ascending vertex positions to cut at; keep decides on a piece
// that is a single segment between two neighbouring positions. Empty touches change nothing, but
// otherwise a line without an entry is missing from the result.
void literalCut(PolylineMap& lines, std::map<int, std::vector<int>> const& touches, Keep const& keep)
{
    if (touches.empty())
        return;
    PolylineMap result;
    int offset = 0;
    for (auto const& t : touches) {
        // Tested before the lookup below, since operator[] would add an empty line for an unknown
        // key.
        if (!lines.count(t.first))
            continue;
        Polyline const s = lines[t.first];
        std::vector<Point> v(s.vertices.begin(), s.vertices.end());
        int const n = int(v.size());
        // Keys shift up by the pieces counted so far, which keeps later lines clear of the keys
        // the earlier pieces took.
        int const base = t.first + offset;
        // With one touch or none the line goes in whole, with its flags and index unchanged. It
        // also skips the join below, so it is joined only if a later line is cut.
        if (t.second.size() <= 1) {
            result[base] = s;
            continue;
        }
        // Both end positions belong to the piece, so neighbouring pieces share the cut vertex. An
        // end of kind 2 becomes kind 1; inner vertices keep their kind.
        auto piece = [&](int from, int to, int key) {
            Polyline p;
            p.flags = -1;
            p.index = key;
            p.vertices.assign(v.begin() + from, v.begin() + to + 1);
            if (p.vertices.front().kind == 2)
                p.vertices.front().kind = 1;
            if (p.vertices.back().kind == 2)
                p.vertices.back().kind = 1;
            result[key] = p;
        };
        // Starting at -1 makes a first touch at 1 or later yield the piece from vertex 0, while a
        // touch at 0 yields none. On six vertices, touches 0, 1, 4 ask keep about 0..1, then make
        // 1..4, and the tail 4..5 follows below.
        int count = 0, prev = -1;
        for (int p : t.second) {
            if (p - prev >= 2 || (prev >= 0 && keep(t.first, prev, p))) {
                piece(std::max(prev, 0), p, base + count);
                ++count;
            }
            prev = p;
        }
        // The tail is made without asking keep, even when it is one segment. It takes the key base
        // + count but is not counted; the next line's key is at least one higher, so its base
        // still lies past the tail.
        if (t.second.back() < n - 1)
            piece(t.second.back(), n - 1, base + count);
        // Joining after each cut line, not once at the end, is part of the rule: pieces that close
        // a loop now are no longer open to the pieces of later lines.
        literalConnect(result);
        offset += count;
    }
    lines = result;
}

void literalSewAndOutline(PolylineMap outline, PolylineMap& sewing)
{
    // The border is the outline's first polyline, so the outline must not be empty.
    std::vector<Point> border(outline.begin()->second.vertices.begin(), outline.begin()->second.vertices.end());
    std::map<int, std::vector<int>> touches;
    for (auto const& kv : sewing) {
        // The entry is made before the size test, so a line of two vertices has an empty touch
        // list and is kept whole instead of being dropped by literalCut.
        std::vector<int>& t = touches[kv.first];
        if (kv.second.vertices.size() < 3)
            continue;
        int pos = 0;
        for (Point const& p : kv.second.vertices) {
            for (Point const& b : border)
                if (same(p, b)) {
                    // One match is enough: a ring repeats its closing vertex, and without the
                    // break the position would be listed twice.
                    t.push_back(pos);
                    break;
                }
            ++pos;
        }
    }
    PolylineMap const before = sewing;
    // A single sewing segment between two touches is dropped when it coincides with a border
    // segment, in either direction. A segment that merely joins two border vertices across the
    // piece is kept.
    literalCut(sewing, touches, [&](int key, int from, int to) {
        Point const a = *std::next(before.at(key).vertices.begin(), from);
        Point const b = *std::next(before.at(key).vertices.begin(), to);
        for (std::size_t i = 0; i + 1 < border.size(); ++i)
            if ((same(border[i], a) && same(border[i + 1], b)) || (same(border[i], b) && same(border[i + 1], a)))
                return false;
        return true;
    });
}

void literalMultiSew(PolylineMap& outline, PolylineMap& sewing, double tolerance)
{
    // The tolerance widens the snap distance only above 1: tolerance 0.5 would give 0.005 and is
    // raised to 0.01, the same as for 1.0.
    double const snap = std::max(0.01, 0.01 * tolerance);
    for (auto& kv : sewing) {
        PointList& line = kv.second.vertices;
        // Lines whose ends lie closer than about 0.032 (squared distance 0.001) count as closed
        // and are left as they are.
        if (line.size() < 2 || squareDistancePoint(line.front(), line.back()) < 0.001)
            continue;
        for (Point* end : {&line.front(), &line.back()}) {
            Point const* best = nullptr;
            double bestD = 0;
            for (auto const& o : outline)
                if (o.second.vertices.size() >= 2)
                    for (Point const& v : o.second.vertices) {
                        double const d = distancePoint2Point(end, &v);
                        // The strict comparison leaves a tie with the vertex met first, in key
                        // order and then in vertex order. An indexed search has to break ties the
                        // same way.
                        if (d < snap && (!best || d < bestD)) {
                            best = &v;
                            bestD = d;
                        }
                    }
            if (best) {
                // Only the position is taken over; the sewing end keeps its own kind and other
                // data.
                end->x = best->x;
                end->y = best->y;
            }
        }
        // Copied after the snap, so an end that moved onto an outline vertex is looked up, and if
        // need be inserted, at its new position.
        Point const e[2] = {line.front(), line.back()};
        double d[2] = {DBL_MAX, DBL_MAX};
        sewPTobordP r[2];
        linePoints(outline, e[0], e[1], d[0], d[1], r[0], r[1]);
        bool in[2];
        PointList::iterator b[2];
        for (int i = 0; i < 2; ++i) {
            in[i] = !r[i].onVertex && r[i].segmentEnd >= 1 && d[i] < snap;
            // Both iterators are taken before either insertion, while the segment numbers still
            // fit the outline. They are used after an insertion too, so the vertex container must
            // keep its iterators valid.
            if (in[i])
                b[i] = std::next(outline[r[i].polylineKey].vertices.begin(), r[i].segmentEnd);
        }
        if (in[0] && in[1] && r[0].polylineKey == r[1].polylineKey && r[0].segmentEnd == r[1].segmentEnd) {
            // Both ends fall on one segment, and b[0] is its end vertex. The end farther from it
            // goes in first: on (0,0) to (4,0) with ends at x = 1 and x = 3 the squared distances
            // are 9 and 1, giving 0, 1, 3, 4.
            int const first = squareDistancePoint(e[0], *b[0]) > squareDistancePoint(e[1], *b[0]) ? 0 : 1;
            outline[r[0].polylineKey].vertices.insert(b[0], e[first]);
            outline[r[0].polylineKey].vertices.insert(b[0], e[1 - first]);
        } else {
            for (int i = 0; i < 2; ++i)
                if (in[i])
                    outline[r[i].polylineKey].vertices.insert(b[i], e[i]);
        }
    }
}

bool literalPairFails(Point const& A, Point const& B, Point const& C, Point const& D)
{
    // A later segment that ends on the earlier one's end fails at once: the path has come back to
    // a vertex it had already passed.
    if (same(D, B))
        return true;
    if (!Inter_Possible(A, B, C, D))
        return false;
    // Parallel segments fail when they share a line and C or D lies strictly inside A..B. This
    // catches a path that doubles back: (0,0), (2,0), (1,0) fails because x = 1 lies inside the
    // first segment.
    if (Para_Ligne(A, B, C, D))
        return Colineaire(A, B, C) && (Exclusivement_Entre(A, C, B) || Exclusivement_Entre(A, D, B));
    Point I;
    Inter_Ligne(A, B, C, D, I);
    // A meeting point inside one segment fails if it is inside the other or at one of its ends.
    // Where it is an end of both, as between consecutive segments, the pair passes.
    if (Exclusivement_Entre(A, I, B))
        return same(I, C) || same(I, D) || Exclusivement_Entre(C, I, D);
    return Exclusivement_Entre(C, I, D) && (same(I, A) || same(I, B));
}

bool literalGuard(std::vector<Point> L, Point const& first, Point const& last)
{
    // The end points are added only where the line does not already have them, since a doubled
    // point would make a segment of no length. L is a copy, so the caller's line is untouched.
    if (!same(first, L.front()))
        L.insert(L.begin(), first);
    if (!same(L.back(), last))
        L.push_back(last);
    Point const p0 = L.front();
    for (std::size_t i = 0; i + 1 < L.size(); ++i) {
        // Once the path is back at its start it is accepted, and whatever follows is not examined.
        // The inner loop likewise stops after testing the segment that returns there.
        if (same(L[i + 1], p0))
            return true;
        for (std::size_t j = i + 1; j + 1 < L.size(); ++j) {
            if (literalPairFails(L[i], L[i + 1], L[j], L[j + 1]))
                return false;
            if (same(L[j + 1], p0))
                break;
        }
    }
    return true;
}

// --- random input -------------------------------------------------------------

std::pair<double, double> latticePoint(Random& rnd, int size, double step)
{
    // The braces fix the order of the two draws, x before y, so a given sequence of random numbers
    // gives the same points with any compiler.
    return {rnd.below(size) * step, rnd.below(size) * step};
}

// Few lattice positions make shared ends frequent. Keys start at 0 to 3 and advance by 1 or 2,
// leaving gaps, and some ends get kind 2 so that the change to kind 1 at a cut shows.
PolylineMap randomLines(Random& rnd, int count, int size)
{
    PolylineMap m;
    int key = rnd.below(4);
    for (int i = 0; i < count; ++i) {
        XY v;
        int const n = 2 + rnd.below(4);
        for (int k = 0; k < n; ++k)
            v.push_back(latticePoint(rnd, size, 1.0));
        if (rnd.chance(10))
            v.back() = v.front();
        Polyline p = poly(key, v, rnd.below(3), rnd.below(3));
        if (rnd.chance(20))
            p.vertices.back().kind = 2;
        if (rnd.chance(20))
            p.vertices.front().kind = 2;
        m[key] = p;
        key += 1 + rnd.below(2);
    }
    return m;
}

std::vector<std::pair<int, XY>> full(PolylineMap const& m)
{
    std::vector<std::pair<int, XY>> out = view(m);
    for (auto& kv : out) {
        Polyline const& p = m.at(kv.first);
        // Layer and flags share one number, which stays unambiguous for the small values used
        // here: layer 1 with flags -1 gives 9. Kinds follow with -1 in front; grading offsets are
        // not compared.
        kv.second.emplace_back(p.index, p.layer * 10 + p.flags);
        for (Point const& v : p.vertices)
            kv.second.emplace_back(-1, v.kind);
    }
    return out;
}

// A closed random lattice ring.
XY randomRing(Random& rnd, int size)
{
    XY ring;
    int const n = 3 + rnd.below(10);
    for (int i = 0; i < n; ++i)
        ring.push_back(latticePoint(rnd, size, 1.0));
    ring.push_back(ring.front());
    return ring;
}

// A sewing end on, beside or near the ring, or away from it.
std::pair<double, double> endNear(Random& rnd, XY const& ring)
{
    // The offsets lie around the snap distance of 0.01. They are applied along x or y, not across
    // the segment, so 0.01 beside a diagonal is only about 0.007 away from it.
    double const offsets[] = {0, 0.004, -0.004, 0.0099, 0.01, 0.02, 0.3};
    double const o = offsets[rnd.below(7)];
    std::size_t const i = std::size_t(rnd.below(int(ring.size()) - 1));
    auto a = ring[i], b = ring[i + 1];
    double const t = rnd.below(5) * 0.25;
    std::pair<double, double> p{a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)};
    if (rnd.chance(50))
        p.first += o;
    else
        p.second += o;
    return p;
}

} // namespace

TEST(IndexedWalks, ConnectLine)
{
    Random rnd(3);
    std::size_t before = 0, after = 0;
    for (int round = 0; round < 3000; ++round) {
        PolylineMap a = randomLines(rnd, 1 + rnd.below(25), 2 + rnd.below(5));
        PolylineMap b = a;
        before += a.size();
        connectLine(a);
        literalConnect(b);
        ASSERT_EQ(full(a), full(b)) << "round " << round;
        after += a.size();
    }
    // Guards the input itself: if few lines met, both sides would agree without joining anything.
    EXPECT_LT(after, before * 2 / 3);
}

TEST(IndexedWalks, ResetLine)
{
    Random rnd(5);
    for (int round = 0; round < 3000; ++round) {
        PolylineMap a = randomLines(rnd, 1 + rnd.below(20), 2 + rnd.below(5));
        std::map<int, std::vector<int>> touches;
        for (auto const& kv : a) {
            // Some lines get no entry, so the dropping of unlisted lines is compared as well.
            if (rnd.chance(10))
                continue;
            std::vector<int>& t = touches[kv.first];
            for (int p = 0; p < int(kv.second.vertices.size()); ++p)
                if (rnd.chance(40))
                    t.push_back(p);
        }
        PolylineMap b = a;
        resetLine(a, touches);
        literalCut(b, touches, [](int, int, int) { return false; });
        ASSERT_EQ(full(a), full(b)) << "round " << round;
    }
}


// Many lines through the same few ends, cut where they meet them: the pieces
// rejoined one line after another close into loops that later open pieces
// meet at their ends again, and may take as they grow.
TEST(IndexedWalks, ResetLineThroughSharedEnds)
{
    Random rnd(11);
    std::pair<double, double> const ends[] = {{0, 0}, {10, 10}, {10, 0}};
    for (int round = 0; round < 400; ++round) {
        PolylineMap a;
        std::map<int, std::vector<int>> touches;
        int const count = 1 + rnd.below(60);
        for (int k = 0; k < count; ++k) {
            XY v{ends[rnd.below(rnd.chance(80) ? 2 : 3)]};
            for (int i = rnd.below(3); i >= 0; --i)
                v.push_back(latticePoint(rnd, 6, 1.5));
            v.push_back(ends[rnd.below(rnd.chance(80) ? 2 : 3)]);
            a[k] = poly(k, v);
            // Touching both ends turns the whole line into one piece, as it has at least three
            // vertices. With position 1 added the first segment is dropped, and of a line of three
            // vertices nothing is left.
            touches[k] = {0, int(v.size()) - 1};
            if (rnd.chance(20))
                touches[k].insert(touches[k].begin() + 1, 1);
        }
        PolylineMap b = a;
        resetLine(a, touches);
        literalCut(b, touches, [](int, int, int) { return false; });
        ASSERT_EQ(full(a), full(b)) << "round " << round;
    }
}
TEST(IndexedWalks, CutAlongTheOutline)
{
    Random rnd(9);
    for (int round = 0; round < 3000; ++round) {
        // Ring and lines share one small lattice, so sewing vertices often fall on outline
        // vertices and segments often coincide.
        int const size = 2 + rnd.below(4);
        PolylineMap outline = set({poly(0, randomRing(rnd, size))});
        PolylineMap a = randomLines(rnd, 1 + rnd.below(12), size);
        PolylineMap b = a;
        deleteOverPointInSewAndOutline(outline, a);
        literalSewAndOutline(outline, b);
        ASSERT_EQ(full(a), full(b)) << "round " << round;
    }
}

TEST(IndexedWalks, SnapSeveralLines)
{
    Random rnd(13);
    std::size_t inserted = 0, corners = 0;
    for (int round = 0; round < 3000; ++round) {
        XY const ring = randomRing(rnd, 6);
        PolylineMap a = set({poly(0, ring)});
        if (rnd.chance(20))
            a[7] = poly(7, randomRing(rnd, 6));
        PolylineMap sewing;
        int const lines = 1 + rnd.below(12);
        for (int k = 0; k < lines; ++k) {
            XY v{endNear(rnd, ring)};
            for (int m = rnd.below(3); m > 0; --m)
                v.push_back(latticePoint(rnd, 6, 1.0));
            v.push_back(endNear(rnd, ring));
            sewing[k] = poly(k, v);
        }
        PolylineMap b = a;
        PolylineMap sewingA = sewing, sewingB = sewing;
        double const tolerance = rnd.chance(70) ? 1.0 : 0.5;
        multiSewPointToBorderPoint(a, sewingA, tolerance);
        literalMultiSew(b, sewingB, tolerance);
        ASSERT_EQ(full(a), full(b)) << "round " << round;
        ASSERT_EQ(full(sewingA), full(sewingB)) << "round " << round;
        // Counts the vertices that snapping added to the first outline; the bounds after the loop
        // make sure insertion really was exercised.
        inserted += a[0].vertices.size() - ring.size();
        for (Point const& v : a[0].vertices)
            corners += v.kind == 1;
    }
    EXPECT_GT(inserted, 3000u);
    EXPECT_GT(corners, 1000u);
}

TEST(IndexedWalks, CrossingGuard)
{
    Random rnd(17);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        int const size = 2 + rnd.below(6);
        double const step = rnd.chance(50) ? 1.0 : 0.5;
        XY v;
        int const n = 2 + rnd.below(rnd.chance(80) ? 6 : 30);
        for (int k = 0; k < n; ++k)
            v.push_back(latticePoint(rnd, size, step));
        std::vector<Point> L;
        for (auto const& p : v)
            L.emplace_back(p.first, p.second);
        // The 0.5 lies off the lattice when the step is 1, so a replaced end then adds a vertex to
        // the line; with step 0.5 it may fall on a lattice point. The same goes for 1.5 below.
        Point first = rnd.chance(50) ? L.front() : Point(latticePoint(rnd, size, step).first, 0.5);
        Point last = rnd.chance(50) ? L.back() : Point(latticePoint(rnd, size, step).first, 1.5);
        bool const expected = literalGuard(L, first, last);
        ASSERT_EQ(isPolygone(set({poly(3, v)}), first, last), expected) << "round " << round;
        accepted += expected;
    }
    // Both answers must be frequent, or a guard giving one constant answer could nearly pass.
    EXPECT_GT(accepted, 2000);
    EXPECT_LT(accepted, 18000);
}

TEST(IndexedWalks, SewingLinesRepeatedByInternalLines)
{
    Random rnd(19);
    for (int round = 0; round < 3000; ++round) {
        PolylineMap sewing = randomLines(rnd, 1 + rnd.below(10), 3);
        PolylineMap internal = randomLines(rnd, 1 + rnd.below(10), 3);
        PolylineMap s2 = sewing, i2 = internal;
        deleteOverPointInSewAndinternalline(sewing, internal);
        // The literal scan: first internal line of three or more vertices in
        // key order whose ends match.
        std::vector<int> erased;
        for (auto const& kv : s2) {
            PointList const& s = kv.second.vertices;
            Point const a = s.front(), b = s.back(), c = *std::next(s.rbegin());
            bool const open = !same(a, b);
            for (auto& in : i2) {
                PointList& I = in.second.vertices;
                if (I.size() < 3)
                    continue;
                Point const f = I.front(), l = I.back();
                // An open sewing line is matched by its two ends. For a closed one against an open
                // internal line, the vertex before the closing one stands in for the last.
                bool const match = open ? isSameLine(a, b, f, l)
                                        : (!same(f, l) ? isSameLine(a, c, f, l) : isSameLine(a, b, f, l));
                if (!match)
                    continue;
                // The sizes are compared first because std::equal takes the second range's length
                // on trust.
                bool const sameForward = s.size() == I.size() && std::equal(s.begin(), s.end(), I.begin(), same);
                bool const sameBack = s.size() == I.size() && std::equal(s.begin(), s.end(), I.rbegin(), same);
                if (sameForward || sameBack) {
                    erased.push_back(kv.first);
                } else if (open && !same(f, l)) {
                    // Two different paths between the same ends are merged into a loop, the sewing
                    // path running from l back to f. Internal (0,0), (1,0), (2,0) and sewing
                    // (0,0), (1,1), (2,0) give (0,0), (1,0), (2,0), (1,1), (0,0).
                    std::vector<Point> path(s.begin(), s.end());
                    if (!same(path.front(), l))
                        std::reverse(path.begin(), path.end());
                    I.insert(I.end(), std::next(path.begin()), std::prev(path.end()));
                    I.push_back(f);
                    erased.push_back(kv.first);
                }
                // The first internal line that matches settles the matter, even if neither branch
                // above did anything with it.
                break;
            }
        }
        for (int k : erased)
            s2.erase(k);
        ASSERT_EQ(full(sewing), full(s2)) << "round " << round;
        ASSERT_EQ(full(internal), full(i2)) << "round " << round;
    }
}

TEST(IndexedWalks, OutlineCrossingCandidatesHoldEveryCrossing)
{
    // Several polylines (some of one vertex, some segments of no length)
    // against probes from far smaller to far larger than their segments:
    // each pair of segments whose boxes meet is offered once, numbered as
    // the outline index numbers its vertices.
    Random rnd(29);
    std::size_t pairs = 0;
    for (int round = 0; round < 500; ++round) {
        PolylineMap outline;
        int key = rnd.below(3);
        for (int k = 1 + rnd.below(4); k > 0; --k) {
            double const scale = rnd.chance(30) ? 0.01 : rnd.chance(30) ? 100.0 : 1.0;
            XY ring = rnd.chance(15) ? XY{latticePoint(rnd, 6, 1.0)} : randomRing(rnd, 6);
            for (auto& p : ring)
                p = {p.first * scale, p.second * (rnd.chance(50) ? 1.0 : scale)};
            // Doubles a vertex to get a segment of no length, which the literal walk below does
            // not require to be offered.
            if (rnd.chance(20) && ring.size() > 2)
                ring.insert(ring.begin() + 1, ring[1]);
            outline[key] = poly(key, ring);
            key += 1 + rnd.below(3);
        }
        OutlineIndex index(outline, 0.01);
        std::vector<CrossingCandidates::Probe> probes;
        for (int k = 1 + rnd.below(12); k > 0; --k) {
            double const steps[] = {0.001, 0.01, 1.0, 30.0};
            auto a = latticePoint(rnd, 6, steps[rnd.below(4)]);
            auto b = latticePoint(rnd, 6, steps[rnd.below(4)]);
            probes.push_back({Point(a.first, a.second), Point(b.first, b.second)});
        }
        std::set<std::pair<int, int>> offered;
        CrossingCandidates::visitCandidates(outline, probes, [&](int probe, int node, Point const& A, Point const& B) {
            // The insert fails on a pair offered before, which is how a repeated candidate shows
            // up.
            EXPECT_TRUE(offered.insert({probe, node}).second) << "round " << round;
            EXPECT_TRUE(same(A, index.vertex(node)) && same(B, index.vertex(index.next(node)))) << "round " << round;
        });
        for (std::size_t i = 0; i < probes.size(); ++i) {
            Point const& P = probes[i].from;
            Point const& Q = probes[i].to;
            int node = 0;
            for (auto const& kv : outline) {
                PointList const& v = kv.second.vertices;
                // The node number advances for every vertex, also for the last of a polyline,
                // which starts no segment, and for a polyline of one vertex. Otherwise the numbers
                // would drift from the index's after the first polyline.
                for (auto a = v.begin(); a != v.end(); ++a, ++node) {
                    auto const b = std::next(a);
                    if (b == v.end())
                        continue;
                    // Boxes that merely touch count as meeting. The check goes one way: a missing
                    // candidate fails, while an extra one whose boxes do not meet is accepted.
                    bool const meet = !(a->x == b->x && a->y == b->y) &&
                                      std::max(a->x, b->x) >= std::min(P.x, Q.x) &&
                                      std::min(a->x, b->x) <= std::max(P.x, Q.x) &&
                                      std::max(a->y, b->y) >= std::min(P.y, Q.y) &&
                                      std::min(a->y, b->y) <= std::max(P.y, Q.y);
                    if (meet) {
                        EXPECT_TRUE(offered.count({int(i), node})) << "round " << round;
                        ++pairs;
                    }
                }
            }
        }
    }
    EXPECT_GT(pairs, 1000u);
}
