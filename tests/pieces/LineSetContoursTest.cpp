// The contours of a line set: chaining by nearness, orientation of a sewing
// line, the curve points that become corners, and the vertex walk; the
// chaining and the corner marking also against literal walks of their
// rules on random sets.
#include "Grading/RuleTable.h"
#include "Pieces/Contours.h"
#include "Pieces/CurveRuns.h"
#include "Pieces/LineGeometry.h"
#include "Pieces/PolylineSets.h"
#include "ContourTestUtil.h"
#include "PieceTestUtil.h"
#include "support/LiveHostObjects.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using namespace PieceTest;
using TrelTest::LiveHostObjects;

namespace {

using ContourHandle = boost::shared_ptr<ZelContour>;
using Chains = std::vector<std::vector<Polyline>>;

// Checks how a set of polylines becomes contours: entries whose ends are near are chained, a lone
// sewing chain is turned like the outline, curve points where chains meet become corners, and a
// walk over the vertices emits points and curves. The early tests call these steps one by one, the
// LineSetContours tests run the whole conversion. The chaining and the corner marking are also
// compared with plain reimplementations on random sets. Chaining consumes the map it is given, so
// tests that need the set again work on a copy.
std::vector<XY> contoursOf(PolylineMap const& lines, bool sewing = false, PolylineMap const& outline = square())
{
    RuleTable rules;
    std::vector<XY> out;
    for (ContourHandle const& c : convertToContourList(outline, lines, rules, sewing))
        out.push_back(xy(*c));
    return out;
}

// The chains of the set as sortPolyline's rules say, walked literally: the
// scan starts again at the first entry after every join.
Chains literalChains(PolylineMap map)
{
    Chains out;
    while (!map.empty()) {
        // The entry with the lowest key seeds each chain, and the chain keeps that entry's index,
        // layer, rule and flags.
        Polyline chain = map.begin()->second;
        map.erase(map.begin());
        // A seed without vertices has no end to join to, so the scan is skipped and it becomes a
        // chain of its own.
        for (auto it = map.begin(); it != map.end() && !chain.vertices.empty();) {
            Polyline p = it->second;
            if (p.vertices.empty()) {
                ++it;
                continue;
            }
            Point& e = chain.vertices.back();
            bool join = false;
            // The limit applies to the squared distance, so ends closer than about 0.0316 join: a
            // gap of 0.01 gives 0.0001 and joins, 0.05 gives 0.0025 and doesn't. The front is
            // tried first, so an entry with both ends near is joined forward.
            if (squareDistancePoint(e, p.vertices.front()) < 0.001) {
                join = true;
            } else if (squareDistancePoint(e, p.vertices.back()) < 0.001) {
                // Only the local copy is reversed; the entry in the map goes away once the join is
                // done.
                p.vertices.reverse();
                join = true;
            }
            if (!join) {
                ++it;
                continue;
            }
            Point const& f = p.vertices.front();
            // Being near is not enough to merge vertices. Only ends that coincide within 1e-12
            // lose one copy; with a gap of 0.01 both stay in the chain.
            if (isSamePos(e, f, 1e-12)) {
                // A curve point or notch replaces the chain's end, so its kind, angle and other
                // data survive the merge. The copy must come before pop_front, which destroys the
                // vertex f refers to.
                if (f.kind == 2 || f.kind == 3)
                    e = f;
                p.vertices.pop_front();
            }
            chain.vertices.insert(chain.vertices.end(), p.vertices.begin(), p.vertices.end());
            map.erase(it);
            // The chain has a new end, so entries passed over earlier may fit now. With ends at 1,
            // then 2-3 and 1-2 in key order, the entry 1-2 joins first and only a restart finds
            // 2-3.
            it = map.begin();
        }
        out.push_back({chain});
    }
    return out;
}

// The corner marking as its rules say, walked literally.
void literalIntersections(Chains& chains)
{
    // A chain is compared with other chains only, so a single one has nothing to meet.
    if (chains.size() < 2)
        return;
    for (std::size_t a = 0; a < chains.size(); ++a)
        for (Polyline& pa : chains[a])
            for (Point& v : pa.vertices) {
                // Kinds change while the loops run: a vertex already turned into a corner from an
                // earlier chain is skipped when its own turn comes.
                if (v.kind != 2)
                    continue;
                for (std::size_t b = 0; b < chains.size(); ++b) {
                    if (b == a)
                        continue;
                    for (Polyline& q : chains[b])
                        for (Point& w : q.vertices)
                            if (isSamePos(v, w, 1e-12)) {
                                v.kind = 1;
                                if (w.kind == 2)
                                    w.kind = 1;
                                // This leaves only the current polyline. The remaining polylines
                                // and chains are still searched, so a position shared by three
                                // chains is marked in all three, but at most one vertex per
                                // polyline is marked for each v.
                                break;
                            }
                }
            }
}

// The fields compared between two chainings. Equality is exact on purpose: both sides copy the
// same input values, so no rounding can tell them apart, and z and angle reveal which copy of a
// joint vertex was kept.
struct Vertex {
    double x, y;
    int kind;
    double z, angle;
    bool operator==(Vertex const& o) const
    {
        return x == o.x && y == o.y && kind == o.kind && z == o.z && angle == o.angle;
    }
};

std::vector<std::vector<Vertex>> view(Chains const& chains)
{
    std::vector<std::vector<Vertex>> out;
    for (std::vector<Polyline> const& chain : chains) {
        out.emplace_back();
        for (Polyline const& p : chain)
            for (Point const& v : p.vertices)
                out.back().push_back({v.x, v.y, v.kind, v.z, v.angle});
        // One marker closes each chain, after all its polylines, so a chain without vertices still
        // leaves a row with content. Its kind of -1 can't be mistaken for a random vertex.
        out.back().push_back({-1, -1, -1, -1, -1});  // polyline end
    }
    return out;
}

// A random set of short polylines on a coarse lattice, some ends nudged by
// less or more than the nearness, kinds 0 to 3.
PolylineMap randomSet(Random& rnd)
{
    PolylineMap m;
    int const n = 1 + rnd.below(30);
    int key = rnd.below(3);
    for (int i = 0; i < n; ++i) {
        Polyline p;
        p.index = key;
        p.layer = rnd.below(5);
        int const count = 1 + rnd.below(4);
        for (int k = 0; k < count; ++k) {
            // The small lattice makes coinciding vertices frequent, which is what joins and corner
            // marking need to be exercised.
            Point v(rnd.below(6), rnd.below(6));
            if (rnd.chance(20))
                v.x += rnd.chance(50) ? 0.01 : 0.05;
            v.kind = rnd.below(4);
            v.z = rnd.below(3);
            v.angle = rnd.below(360);
            p.vertices.push_back(v);
        }
        m[key] = p;
        // Keys grow by at least one, so no entry overwrites another, and the gaps show that
        // chaining doesn't rely on consecutive keys.
        key += 1 + rnd.below(3);
    }
    return m;
}

} // namespace

TEST(SortPolyline, JoinTable)
{
    // Each row is checked through the full conversion and against the literal walk. The row at the
    // limit has a squared gap of 0.01² + 0.03² = 0.001, which the strict comparison refuses.
    struct Case {
        char const* name;
        PolylineMap set;
        std::vector<XY> contours;
    } const cases[] = {
        {"forward", set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 5}})}), {{{0, 0}, {10, 0}, {10, 5}}}},
        {"reversed, the shared vertex once", set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 5}, {10, 0}})}),
         {{{0, 0}, {10, 0}, {10, 5}}}},
        {"a gap of 0.01 is near: both ends kept", set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0.01}, {10, 5}})}),
         {{{0, 0}, {10, 0}, {10, 0.01}, {10, 5}}}},
        {"a gap of 0.05 is not", set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0.05}, {10, 5}})}),
         {{{0, 0}, {10, 0}}, {{10, 0.05}, {10, 5}}}},
        {"a squared gap of exactly 0.001 is not", set({poly(0, {{-10, 0}, {0, 0}}), poly(1, {{0.01, 0.03}, {5, 5}})}),
         {{{-10, 0}, {0, 0}}, {{0.01, 0.03}, {5, 5}}}},
        {"a chain grows only at its end", set({poly(0, {{10, 0}, {20, 0}}), poly(1, {{0, 0}, {10, 0}})}),
         {{{10, 0}, {20, 0}}, {{0, 0}, {10, 0}}}},
        {"three in a row",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 5}}), poly(2, {{10, 5}, {0, 5}})}),
         {{{0, 0}, {10, 0}, {10, 5}, {0, 5}}}},
        {"the scan starts again at the first entry",
         set({poly(0, {{0, 0}, {1, 0}}), poly(1, {{2, 0}, {3, 0}}), poly(2, {{1, 0}, {2, 0}})}),
         {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"forward before reversed",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0.01}, {10, 5}, {10, 0}})}),
         {{{0, 0}, {10, 0}, {10, 0.01}, {10, 5}, {10, 0}}}},
        {"the lowest key first",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{20, 0}, {30, 0}}), poly(2, {{10, 0}, {10, 5}}),
              poly(3, {{10, 0}, {10, -5}})}),
         {{{0, 0}, {10, 0}, {10, 5}}, {{20, 0}, {30, 0}}, {{10, 0}, {10, -5}}}},
        {"an entry without vertices is a contour without points",
         set({poly(0, {{0, 0}, {1, 0}}), poly(1, {}), poly(2, {{1, 0}, {2, 0}})}),
         {{{0, 0}, {1, 0}, {2, 0}}, {}}},
        {"no entry", PolylineMap(), {}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(contoursOf(c.set), c.contours) << c.name;
        // Chaining empties its argument, so it gets a copy and the row stays intact for the
        // literal walk.
        PolylineMap m = c.set;
        EXPECT_EQ(view(chainLineSet(m)), view(literalChains(c.set))) << c.name;
        EXPECT_TRUE(m.empty());
    }
}

TEST(SortPolyline, TakesOneChainAndErasesWhatItUsed)
{
    // The first entry has its own layer, flags and rule, different from those of the entry joined
    // to it, so the checks show whose attributes the chain takes.
    Polyline first = poly(4, {{0, 0}, {10, 0}}, 7, 3);
    first.rule = 9;
    PolylineMap m = set({first, poly(5, {{20, 0}, {30, 0}}, 2), poly(6, {{10, 5}, {10, 0}}, 2)});
    std::vector<Polyline> const chain = sortPolyline(m);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(xy(chain[0]), (XY{{0, 0}, {10, 0}, {10, 5}}));
    EXPECT_EQ(chain[0].layer, 7);
    EXPECT_EQ(chain[0].rule, 9);
    EXPECT_EQ(chain[0].flags, 3);
    EXPECT_EQ(chain[0].index, 4);
    ASSERT_EQ(m.size(), 1u);
    // Entry 5 lies too far away and must stay for the next call; entry 6 was joined by its back
    // end and is gone.
    EXPECT_EQ(m.begin()->first, 5);
    PolylineMap none;
    EXPECT_TRUE(sortPolyline(none).empty());
}

TEST(SortPolyline, NotchAtTheJointSurvives)
{
    for (bool reversedJoin : {false, true}) {
        Polyline a = line(0, {{0, 0}, {10, 0}});
        Polyline b = line(1, {{10, 0, 3}, {10, 5}});
        b.vertices.front().z = 0.5;
        b.vertices.front().angle = 45;
        b.vertices.front().thickness = 2;
        // Reversed, the notch becomes the last vertex of its entry. The join then has to turn the
        // entry before merging, and the notch data must arrive the same way.
        if (reversedJoin)
            b.vertices.reverse();
        PolylineMap m = set({a, b});
        std::vector<Polyline> const chain = sortPolyline(m);
        ASSERT_EQ(chain.size(), 1u);
        ASSERT_EQ(xy(chain[0]), (XY{{0, 0}, {10, 0}, {10, 5}})) << reversedJoin;
        Point const& joint = *std::next(chain[0].vertices.begin());
        EXPECT_EQ(joint.kind, 3) << reversedJoin;
        EXPECT_EQ(joint.z, 0.5);
        EXPECT_EQ(joint.angle, 45);
        EXPECT_EQ(joint.thickness, 2);
    }
    // a corner at the joint keeps the chain's vertex
    PolylineMap m = set({line(0, {{0, 0}, {10, 0, 0}}), line(1, {{10, 0, 1}, {10, 5}})});
    EXPECT_EQ(kinds(sortPolyline(m)[0].vertices), (std::vector<int>{0, 0, 0}));
}

TEST(SortPolyline, SameChainsAsTheLiteralScan)
{
    // The fixed seed makes a failing round repeatable.
    Random rnd(7);
    for (int round = 0; round < 400; ++round) {
        PolylineMap const m = randomSet(rnd);
        PolylineMap copy = m;
        Chains const fast = chainLineSet(copy);
        EXPECT_EQ(view(fast), view(literalChains(m))) << "round " << round;
        // one chain at a time, as the rules are written
        PolylineMap again = m;
        Chains one;
        // The loop ends only because each call removes at least the entry it starts from.
        while (!again.empty())
            one.push_back(sortPolyline(again));
        EXPECT_EQ(view(one), view(fast)) << "round " << round;
        // Both markings start from equal unmarked copies, since each changes kinds in place.
        Chains marked = fast, literal = fast;
        changeTypePointOfIntersection(marked);
        literalIntersections(literal);
        EXPECT_EQ(view(marked), view(literal)) << "round " << round;
    }
}

TEST(VectorDire, SignOfTheClosedArea)
{
    // The ring is closed implicitly: the open triangle counts as counter-clockwise, and repeating
    // its first vertex adds nothing to the area. Zero area, too few points and NaN all give false,
    // so false does not prove a clockwise line.
    struct Case {
        XY points;
        bool ccw;
    } const cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, false},
        {{{0, 0}, {1, 0}}, false},
        {{{0, 0}, {1, 0}, {1, 1}}, true},
        {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true},
        {{{3, 3}}, false},
        {{}, false},
        {{{0, 0}, {std::nan(""), 0}, {1, 1}}, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(vectorDire({poly(0, c.points)}), c.ccw) << c.points.size();
    EXPECT_FALSE(vectorDire({}));
    // only the first polyline counts
    EXPECT_TRUE(vectorDire({poly(0, {{0, 0}, {1, 0}, {1, 1}}), poly(1, {{0, 1}, {1, 1}, {1, 0}})}));
}

TEST(RevertSewingLine, OneChainTurnsLikeTheOutline)
{
    PolylineMap const ccw = square();  // (0,0), (10,0), (10,10), (0,10)
    // Closed, this chain has a signed area of -0.5 and runs clockwise, against the
    // counter-clockwise square, so it is reversed.
    Chains chains{{poly(0, {{0, 0}, {0, 1}, {1, 1}})}};
    revertSewingLine(ccw, chains);
    EXPECT_EQ(xy(chains[0][0]), (XY{{1, 1}, {0, 1}, {0, 0}}));
    // already the same way
    revertSewingLine(ccw, chains);
    EXPECT_EQ(xy(chains[0][0]), (XY{{1, 1}, {0, 1}, {0, 0}}));
    // two chains: nothing changes, whatever their senses
    Chains two{{poly(0, {{0, 0}, {0, 1}, {1, 1}})}, {poly(1, {{5, 5}, {5, 6}, {6, 6}})}};
    Chains const before = two;
    revertSewingLine(ccw, two);
    EXPECT_EQ(view(two), view(before));
    Chains none;
    revertSewingLine(ccw, none);
    EXPECT_TRUE(none.empty());
}

// A closed line that begins with a curve point: the Part-by-Part insertion of
// its last vertex in front would cut its closing edge when that vertex is a
// curve point as well.
TEST(RevertSewingLine, ClosedLineStartingWithACurvePoint)
{
    PolylineMap const ccw = square();
    // Runs the step on a set of exactly one chain, the only case in which it changes anything. The
    // loops below already turn like the square, so what is seen is the change of start and not a
    // reversal.
    auto turned = [&](Polyline p) {
        Chains chains{{p}};
        revertSewingLine(ccw, chains);
        return chains[0][0];
    };
    // closed, both copies of the start curve points: begins at its first corner
    Polyline const loop = line(0, {{1, 1, 2}, {5, 1}, {5, 5, 2}, {1, 5}, {1, 1, 2}});
    Polyline const rotated = turned(loop);
    EXPECT_EQ(xy(rotated), (XY{{5, 1}, {5, 5}, {1, 5}, {1, 1}, {5, 1}}));
    EXPECT_EQ(kinds(rotated.vertices), (std::vector<int>{0, 2, 0, 2, 0}));
    // closed on a corner copy: that corner is put in front
    Polyline const onCorner = turned(line(0, {{1, 1, 2}, {5, 1}, {5, 5, 2}, {1, 5}, {1, 1, 1}}));
    EXPECT_EQ(xy(onCorner), (XY{{1, 1}, {1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}}));
    EXPECT_EQ(kinds(onCorner.vertices), (std::vector<int>{1, 2, 0, 2, 0, 1}));
    // open lines keep their order
    Polyline const open = line(0, {{1, 1, 2}, {5, 1}, {5, 5, 2}, {1, 5, 2}});
    EXPECT_EQ(xy(turned(open)), xy(open));
    EXPECT_EQ(xy(turned(line(0, {{1, 1, 2}, {5, 1}, {5, 5, 2}, {1, 5}}))), (XY{{1, 1}, {5, 1}, {5, 5}, {1, 5}}));
    // a closed run of curve points only stays as it is
    Polyline const curves = line(0, {{1, 1, 2}, {5, 1, 2}, {5, 5, 2}, {1, 1, 2}});
    EXPECT_EQ(xy(turned(curves)), xy(curves));
}

TEST(ChangeLineEndPointType, LastVertexOfEachChain)
{
    // Chain 0 has two polylines, and only the end of the second may change from 2 to 1. A notch at
    // the end keeps its kind 3. A polyline without vertices and a chain without polylines must be
    // passed over without touching a last element.
    Chains chains{{line(0, {{0, 0, 2}, {1, 0, 2}}), line(1, {{2, 0, 2}, {3, 0, 2}})},
                  {line(2, {{0, 1, 2}, {1, 1, 3}})},
                  {line(3, {})},
                  {}};
    changeLineEndPointType(chains);
    EXPECT_EQ(kinds(chains[0][0].vertices), (std::vector<int>{2, 2}));
    EXPECT_EQ(kinds(chains[0][1].vertices), (std::vector<int>{2, 1}));
    EXPECT_EQ(kinds(chains[1][0].vertices), (std::vector<int>{2, 3}));
}

TEST(ChangeTypePointOfIntersection, CurvePointsOnOtherChains)
{
    Chains chains{{line(0, {{0, 0, 2}, {5, 5, 2}, {9, 9, 2}, {0, 0, 2}})},
                  {line(1, {{5, 5, 2}, {6, 6, 0}})},
                  {line(2, {{9, 9 + 1e-13, 3}, {7, 7, 2}})}};
    // Copied before the marking, so the single-chain check below starts from curve points that are
    // still unmarked.
    Chains one = chains;
    changeTypePointOfIntersection(chains);
    // shared with chain 1: both become corners; on chain 2's notch (within
    // 1e-12): a corner, the notch stays; the chain's own return to (0,0) stays
    EXPECT_EQ(kinds(chains[0][0].vertices), (std::vector<int>{2, 1, 1, 2}));
    EXPECT_EQ(kinds(chains[1][0].vertices), (std::vector<int>{1, 0}));
    EXPECT_EQ(kinds(chains[2][0].vertices), (std::vector<int>{3, 2}));
    one.resize(1);
    changeTypePointOfIntersection(one);
    EXPECT_EQ(kinds(one[0][0].vertices), (std::vector<int>{2, 2, 2, 2}));
}

TEST(LineSetContours, CornersAndNotches)
{
    // Taken outside the block, so that by the final check the contours and their points have been
    // released.
    LiveHostObjects const live;
    {
        RuleTable rules;
        Polyline p = line(0, {{1, 1}, {2, 1, 3}, {3, 2, 1}});
        // An angle of 90 degrees gives the notch a y of sin 90° = 1, in the form of type 2 that
        // takes its direction from the angle.
        std::next(p.vertices.begin())->angle = 90;
        std::list<ContourHandle> const list = convertToContourList(square(), set({p}), rules, false);
        ASSERT_EQ(list.size(), 1u);
        ZelContour const& c = *list.front();
        EXPECT_EQ(xy(c), (XY{{1, 1}, {2, 1}, {3, 2}}));
        EXPECT_EQ(categories(c), (std::vector<int>{1, 1, 1}));
        EXPECT_TRUE(c.curves().empty());
        EXPECT_FALSE(c.points[0]->hasNotch());
        ASSERT_TRUE(c.points[1]->hasNotch());
        EXPECT_EQ(c.points[1]->notchType(), 2);
        EXPECT_EQ(c.points[1]->notchY(), 1.0);
        // An empty set yields no contours at all, not one empty contour.
        EXPECT_TRUE(convertToContourList(square(), PolylineMap(), rules, true).empty());
    }
    EXPECT_TRUE(live.unchanged());
}

// The walk's curve runs, with the chunked fit: one curve per chain of up to
// ten points, so a short run is one curve between its two ends.
TEST(LineSetContours, CurveRunsOfTheWalk)
{
    CurveMethod const chunked(false);
    RuleTable rules;
    // Two offsets per vertex, so that points which take over a vertex's offsets can be told from
    // those created without them.
    std::vector<Point2D> const offsets{Point2D(1, 0), Point2D(2, 0)};
    auto graded = [&](Polyline p) {
        for (Point& v : p.vertices)
            v.grading = offsets;
        return p;
    };
    // two chains: no sewing line is turned
    PolylineMap const far = set({line(9, {{50, 50}, {60, 50}})});
    auto contour = [&](Polyline p, bool sewing) {
        PolylineMap lines = far;
        lines[p.index] = graded(p);
        std::list<ContourHandle> const list = convertToContourList(square(), lines, rules, sewing);
        return list.front();
    };

    // leading curve points: the first is a point of its own (no offsets)
    ContourHandle c = contour(line(0, {{1, 1, 2}, {2, 2, 2}, {3, 1}}), false);
    EXPECT_EQ(xy(*c), (XY{{1, 1}, {3, 1}}));
    EXPECT_EQ(categories(*c), (std::vector<int>{2, 1}));
    EXPECT_TRUE(c->points[0]->gradingOffsets.empty());
    EXPECT_EQ(c->points[1]->gradingOffsets.size(), 2u);
    ASSERT_EQ(c->curves().size(), 1u);
    EXPECT_EQ(c->curves()[0]->p1(), c->points[0]);
    EXPECT_EQ(c->curves()[0]->p2(), c->points[1]);

    // a run between corners at one position: no curve, plain points
    c = contour(line(0, {{1, 1}, {2, 2, 2}, {3, 1, 2}, {1, 1}}), false);
    EXPECT_EQ(xy(*c), (XY{{1, 1}, {2, 2}, {3, 1}, {1, 1}}));
    EXPECT_EQ(categories(*c), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(c->points[1]->categoryCalls(), 1);
    EXPECT_EQ(c->points[1]->gradingOffsets.size(), 2u);
    EXPECT_TRUE(c->curves().empty());

    // trailing run, two points before it: ends on a new point at the first
    c = contour(line(0, {{1, 1}, {3, 1}, {4, 2, 2}, {3, 3, 2}}), true);
    EXPECT_EQ(xy(*c), (XY{{1, 1}, {3, 1}, {1, 1}}));
    EXPECT_EQ(categories(*c), (std::vector<int>{1, 1, 1}));
    EXPECT_NE(c->points[2], c->points[0]);
    EXPECT_EQ(c->points[2]->categoryCalls(), 0);
    EXPECT_EQ(c->points[2]->gradingOffsets.size(), 2u);
    ASSERT_EQ(c->curves().size(), 1u);
    EXPECT_EQ(c->curves()[0]->p1(), c->points[1]);
    EXPECT_EQ(c->curves()[0]->p2(), c->points[2]);

    // trailing run after one point: ends on its own last vertex
    c = contour(line(0, {{1, 1}, {2, 2, 2}, {3, 2, 2}, {4, 1, 2}}), true);
    EXPECT_EQ(xy(*c), (XY{{1, 1}, {4, 1}}));
    EXPECT_EQ(categories(*c), (std::vector<int>{1, 2}));
    ASSERT_EQ(c->curves().size(), 1u);
    EXPECT_EQ(c->curves()[0]->p2(), c->points[1]);

    // curve points only: from the first to the last
    c = contour(line(0, {{1, 1, 2}, {2, 2, 2}, {3, 2, 2}, {4, 1, 2}}), true);
    EXPECT_EQ(xy(*c), (XY{{1, 1}, {4, 1}}));
    EXPECT_EQ(categories(*c), (std::vector<int>{2, 2}));
    EXPECT_EQ(c->points[0]->gradingOffsets.size(), 2u);
    ASSERT_EQ(c->curves().size(), 1u);
    // one curve point alone
    c = contour(line(0, {{1, 1, 2}}), true);
    EXPECT_EQ(categories(*c), (std::vector<int>{2}));
    EXPECT_TRUE(c->curves().empty());

    // an internal line ending on a curve point ends on a corner
    c = contour(line(0, {{1, 1}, {2, 2, 2}, {3, 2, 2}}), false);
    EXPECT_EQ(xy(*c), (XY{{1, 1}, {3, 2}}));
    EXPECT_EQ(categories(*c), (std::vector<int>{1, 1}));
    EXPECT_EQ(c->curves().size(), 1u);
}

// A closed sewing line that begins with a curve point keeps its closing edge.
TEST(LineSetContours, ClosedSewingLineStartingWithACurvePointStaysClosed)
{
    // Both fitting methods must keep the edge closed, though the number of points and curves
    // between may differ; hence the lower bounds further down.
    for (bool inflexion : {false, true}) {
        CurveMethod const method(inflexion);
        LiveHostObjects const live;
        {
            RuleTable rules;
            PolylineMap const sewing = set({line(0, {{1, 1, 2}, {5, 1}, {6, 3, 2}, {5, 5}, {1, 5}, {1, 1, 2}})});
            std::list<ContourHandle> const list = convertToContourList(square(), sewing, rules, true);
            ASSERT_EQ(list.size(), 1u);
            ZelContour const& c = *list.front();
            ASSERT_GE(c.points.size(), 4u);
            EXPECT_EQ(c.points.front()->x, 5.0);
            EXPECT_EQ(c.points.front()->y, 1.0);
            EXPECT_EQ(c.points.back()->x, 5.0) << "closed on its first corner";
            EXPECT_EQ(c.points.back()->y, 1.0);
            // Walked from (5,1) there are two runs, one over (6,3) to (5,5) and one from (1,5)
            // over (1,1) back to (5,1), and each gives at least one curve.
            EXPECT_EQ(c.curves().size() >= 2, true);
        }
        EXPECT_TRUE(live.unchanged());
    }
}

TEST(LineSetContours, CurvePointsWhereChainsMeetBecomeCorners)
{
    CurveMethod const chunked(false);
    RuleTable rules;
    // The two lines share (2,2), but it lies inside the first one, so no ends are near and they
    // stay two chains. Marked as a corner, it leaves the first line without curve points, while
    // the second keeps (2,4) and so one curve.
    PolylineMap const lines = set({line(0, {{1, 1}, {2, 2, 2}, {3, 1}}), line(1, {{2, 2, 2}, {2, 4, 2}, {3, 6}})});
    std::list<ContourHandle> const list = convertToContourList(square(), lines, rules, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(xy(*list.front()), (XY{{1, 1}, {2, 2}, {3, 1}}));
    EXPECT_EQ(categories(*list.front()), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(list.front()->curves().empty());
    EXPECT_EQ(xy(*list.back()), (XY{{2, 2}, {3, 6}}));
    EXPECT_EQ(list.back()->curves().size(), 1u);
}

TEST(LineSetContours, RealFitterOnAnArc)
{
    CurveMethod const inflexion(true);
    LiveHostObjects const live;
    {
        RuleTable rules;
        std::vector<V> vertices{{0, 0}};
        for (int k = 1; k <= 8; ++k) {
            // Eight curve points at t = 1/9 to 8/9 on the parabola 12t(1-t), between corners at
            // (0,0) and (10,0).
            double const t = k / 9.0;
            vertices.push_back({10 * t, 12 * t * (1 - t), 2});
        }
        vertices.push_back({10, 0});
        std::list<ContourHandle> const list = convertToContourList(square(), set({line(0, vertices)}), rules, false);
        ASSERT_EQ(list.size(), 1u);
        ZelContour const& c = *list.front();
        ASSERT_FALSE(c.curves().empty());
        EXPECT_EQ(c.curves().front()->p1(), c.points.front());
        EXPECT_EQ(c.curves().back()->p2(), c.points.back());
        // Points between the two ends can only be junctions made by the fitter, whatever their
        // number.
        for (std::size_t i = 1; i + 1 < c.points.size(); ++i)
            EXPECT_EQ(c.points[i]->category(), ZelPoint::CurvePoint);
        // Neighbouring curves must share the same point object, not merely equal coordinates.
        for (std::size_t i = 1; i < c.curves().size(); ++i)
            EXPECT_EQ(c.curves()[i]->p1(), c.curves()[i - 1]->p2());
    }
    EXPECT_TRUE(live.unchanged());
}

// Sewing lines converted with the outline's turn given are the contours of
// the conversion that chains the outline itself, outline drawn either way.
TEST(LineSetContours, SewingLinesWithTheOutlinesTurnGiven)
{
    PolylineMap reversed = square();
    for (auto& kv : reversed)
        kv.second.vertices.reverse();
    // The first two sets form one chain each, so the outline's turn matters to them. The third
    // joins its first two lines at (3,1) and leaves the last apart, so it has two chains.
    std::vector<PolylineMap> const sets = {
        set({line(0, {{1, 1}, {5, 1}, {6, 3, 2}, {5, 5}})}),
        set({line(0, {{1, 1, 2}, {5, 1}, {6, 3, 2}, {5, 5}, {1, 5}, {1, 1, 2}})}),
        set({line(0, {{1, 1}, {3, 1}}), line(1, {{3, 1}, {4, 2, 2}, {5, 4}}), line(4, {{7, 7}, {8, 8}})}),
    };
    for (PolylineMap outline : {square(), reversed}) {
        // The turn is worked out once per outline and handed over, while the other path receives
        // the outline itself.
        bool const turn = turnsLeft(resetPolyline(outline));
        for (std::size_t k = 0; k < sets.size(); ++k) {
            RuleTable rules;
            std::list<ContourHandle> const given = convertSewingLines(sets[k], turn, rules);
            std::list<ContourHandle> const chained = convertToContourList(outline, sets[k], rules, true);
            // The sizes must agree before the walk below, which advances both iterators but tests
            // only the first for its end.
            ASSERT_EQ(given.size(), chained.size()) << k;
            for (auto g = given.begin(), c = chained.begin(); g != given.end(); ++g, ++c) {
                EXPECT_EQ(xy(**g), xy(**c)) << k;
                EXPECT_EQ(categories(**g), categories(**c)) << k;
            }
        }
    }
}
