// Filing, refining, overlap tests and chaining of polyline sets.
#include "Pieces/PolylineSets.h"
#include "AssertionError.h"
#include "PieceTestUtil.h"
#include "support/PieceInputs.h"

#include <gtest/gtest.h>
#include <boost/exception/get_error_info.hpp>

#include <algorithm>
#include <cmath>
#include <string>

using namespace ZelSystem::DXF;
using namespace PieceTest;

namespace {

// Runs resetPolyline and hands back its single result. An empty set also has to give one polyline,
// so front() is valid for the "no entry" case too.
Polyline chainOf(PolylineMap& map)
{
    std::vector<Polyline> const r = resetPolyline(map);
    EXPECT_EQ(r.size(), 1u);
    return r.front();
}

} // namespace

TEST(PolylineSets, FilingReplacesByIndex)
{
    PolylineMap m;
    Polyline a = poly(4, {{0, 0}, {1, 0}});
    Polyline b = poly(4, {{5, 5}, {6, 6}});
    addToPolylineMap(a, m);
    addToPolylineMap(b, m);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(xy(m[4]), (XY{{5, 5}, {6, 6}}));
}

TEST(PolylineSets, RefinementTakesThePlaceOfTheLineItRefines)
{
    // Entries 1 and 2 have the same points, so either could match and the result shows which one
    // is picked.
    PolylineMap m = set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 10}}), poly(2, {{10, 0}, {10, 10}})});
    // The start is 1e-6 off in y and the middle vertex (10.5, 5) is on no entry, so the match has
    // to come from the ends, within a tolerance. Layer 84 differs from the default 1, which lets
    // the check on m[1] prove that the whole polyline was replaced and not just its points.
    Polyline fine = poly(7, {{10, 0.000001}, {10.5, 5}, {10, 10}}, 84);
    optimizeCurve(fine, m);
    EXPECT_EQ(fine.index, 1);  // the first match in key order
    // Still three entries: the refinement is filed under the index it took over, 1, and not under
    // its own 7.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(xy(m[1]), xy(fine));
    EXPECT_EQ(m[1].layer, 84);
    EXPECT_EQ(xy(m[2]), (XY{{10, 0}, {10, 10}}));

    // Drawn the other way it matches nothing and is dropped.
    PolylineMap before = m;
    Polyline back = poly(9, {{10, 10}, {10.5, 5}, {0, 0}}, 84);
    optimizeCurve(back, m);
    EXPECT_EQ(back.index, 9);
    EXPECT_EQ(view(m), view(before));
}

TEST(PolylineSets, OverTheSetByItsFirstTwoVertices)
{
    PolylineMap outline = set({poly(0, {{0, 0}, {5, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 10}})});
    // The tolerance applies to each axis: (0.009, -0.009) is about 0.0127 from (0, 0) and still
    // passes, while 0.011 along x alone fails in the next check. The third vertex (77, 77) is far
    // from the outline and is not compared, but the vertex counts must agree, as the four-vertex
    // line below shows.
    EXPECT_TRUE(isOverLine(poly(5, {{0.009, -0.009}, {5.009, 0}, {77, 77}}), outline));
    EXPECT_FALSE(isOverLine(poly(5, {{0.011, 0}, {5, 0}, {10, 0}}), outline));
    EXPECT_FALSE(isOverLine(poly(5, {{0, 0}, {5, 0}, {10, 0}, {11, 0}}), outline));  // one vertex more
    EXPECT_TRUE(isOverLine(poly(5, {{10, 0}, {10, 10}}), outline));
    // An empty line is not over a set. The overload that takes a chain answers true for an empty
    // candidate.
    EXPECT_FALSE(isOverLine(poly(5, {}), outline));
    EXPECT_EQ(outline.size(), 2u);
}

TEST(PolylineSets, ClosingVertexCheckedAtATenth)
{
    // The limit is strict: a last vertex 0.09 from the first is removed and leaves 2, one exactly
    // 0.1 away stays. With check false nothing is removed, whatever the distance.
    struct Case {
        double lastY;
        bool check;
        std::size_t left;
    } const cases[] = {{0.09, true, 2}, {0.1, true, 3}, {0.09, false, 3}, {0.0, true, 2}};
    for (Case const& c : cases) {
        Polyline p = poly(0, {{0, 0}, {5, 5}, {0, c.lastY}});
        checkPolyline(p, c.check);
        EXPECT_EQ(p.vertices.size(), c.left) << c.lastY << " " << c.check;
    }
    // With one vertex the first and last are the same, at distance 0, yet it must not be removed
    // as a closing vertex.
    Polyline one = poly(0, {{1, 1}});
    checkPolyline(one, true);
    EXPECT_EQ(one.vertices.size(), 1u);
}

// compareTwoLine changes both arguments, so a case holds the expected points of the two lines
// afterwards as well as the returned value.
struct CompareCase {
    char const* name;
    XY chain, candidate;
    bool over;
    XY chainAfter, candidateAfter;
};

// After the call the candidate can be appended to the chain's end as it stands. If the chain's
// start is the shared end, the chain is reversed; if the candidate's last vertex is, the candidate
// is reversed; then the candidate loses the shared vertex. In "first-last" the chain (0,0) (10,0)
// becomes (10,0) (0,0) and the candidate (0,5) (0,0) becomes (0,5).
TEST(PolylineSets, CompareTwoLineOrientsForAppending)
{
    double const off = 1e-9;
    CompareCase const cases[] = {
        {"first-first", {{0, 0}, {10, 0}}, {{0, 0}, {0, 5}}, false, {{10, 0}, {0, 0}}, {{0, 5}}},
        {"first-last", {{0, 0}, {10, 0}}, {{0, 5}, {0, 0}}, false, {{10, 0}, {0, 0}}, {{0, 5}}},
        {"last-first", {{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, false, {{0, 0}, {10, 0}}, {{10, 5}}},
        {"last-last", {{0, 0}, {10, 0}}, {{10, 5}, {10, 0}}, false, {{0, 0}, {10, 0}}, {{10, 5}}},
        {"no shared end", {{0, 0}, {10, 0}}, {{20, 0}, {20, 5}}, false, {{0, 0}, {10, 0}}, {{20, 0}, {20, 5}}},
        // A reversed segment whose shared end differs in the last bits.
        {"noisy end", {{0, 0}, {10, 0}}, {{10, 5}, {10 + off, off}}, false, {{0, 0}, {10, 0}}, {{10, 5}}},
        {"retrace", {{0, 0}, {10, 0}, {10, 10}}, {{10, 10}, {10, 0}}, true, {{0, 0}, {10, 0}, {10, 10}}, {{10, 0}}},
        {"noisy retrace", {{0, 0}, {10, 0}, {10, 10}}, {{10, 10 + off}, {10 - off, off}}, true,
         {{0, 0}, {10, 0}, {10, 10}}, {{10 - off, off}}},
        {"empty chain", {}, {{0, 0}, {1, 1}}, false, {}, {{0, 0}, {1, 1}}},
    };
    for (CompareCase const& c : cases) {
        Polyline chain = poly(0, c.chain);
        Polyline cand = poly(1, c.candidate);
        EXPECT_EQ(compareTwoLine(chain, cand), c.over) << c.name;
        EXPECT_EQ(xy(chain), c.chainAfter) << c.name;
        EXPECT_EQ(xy(cand), c.candidateAfter) << c.name;
    }
}

// A candidate is over the chain once two of its vertices lie on chain vertices, or all of them if
// it has fewer than two. The one-vertex case matters because compareTwoLine takes the shared
// vertex away: a retracing segment (10,10) (10,0) is down to (10,0) when it is judged.
TEST(PolylineSets, CandidateOverTheChain)
{
    Polyline chain = poly(0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(isOverLine(chain, poly(1, {{0, 10}})));
    EXPECT_FALSE(isOverLine(chain, poly(1, {{5, 5}})));
    EXPECT_TRUE(isOverLine(chain, poly(1, {{0, 0}, {3, 3}, {10, 10}})));  // any two vertices
    EXPECT_FALSE(isOverLine(chain, poly(1, {{0, 0}, {3, 3}, {4, 4}})));
    EXPECT_TRUE(isOverLine(chain, poly(1, {{0, 0}, {0, 0}})));  // both on one chain vertex
    EXPECT_TRUE(isOverLine(chain, poly(1, {})));
}

// A single entry keeps its own index, layer and flags. A chain of several gets layer 0 and flags
// -1, and in these cases its index is the highest key of the set. An empty set gives index -1.
struct ChainCase {
    char const* name;
    PolylineMap set;
    XY expected;
    int index, layer, flags;
};

TEST(PolylineSets, ResetPolylineChainsTheSet)
{
    // In "double reversal" the chain starts as (0,0) (10,0). Entry 1 meets its start, so the chain
    // is reversed and becomes (10,0) (0,0) (0,5). Entry 2 then meets the new start (10,0), so it
    // is reversed again and ends as (0,5) (0,0) (10,0) (10,5). A closing vertex is dropped at a
    // gap of 0.0005 but kept at 0.05, a tighter limit than checkPolyline's tenth, and a single
    // entry of three vertices keeps its last one even at 0.0005.
    ChainCase const cases[] = {
        {"single closed entry", set({poly(3, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 1, 1)}),
         {{0, 0}, {10, 0}, {10, 10}}, 3, 1, 1},
        // a real vertex a millimetre from the start stays
        {"single entry ending near its start", set({poly(3, {{0, 0}, {10, 0}, {10, 10}, {0, 0.05}}, 1, 1)}),
         {{0, 0}, {10, 0}, {10, 10}, {0, 0.05}}, 3, 1, 1},
        {"single entry closing within the gap", set({poly(3, {{0, 0}, {10, 0}, {10, 10}, {0, 0.0005}}, 1, 1)}),
         {{0, 0}, {10, 0}, {10, 10}}, 3, 1, 1},
        {"single entry of three vertices ending near its start", set({poly(3, {{0, 0}, {10, 0}, {0, 0.0005}})}),
         {{0, 0}, {10, 0}, {0, 0.0005}}, 3, 1, 0},
        // Both ends of entry 0 meet: entry 1 before its neighbour.
        {"two entries", set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 10}})}),
         {{0, 0}, {10, 0}, {10, 10}}, 1, 0, -1},
        {"double reversal", set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{0, 5}, {0, 0}}), poly(2, {{10, 0}, {10, 5}})}),
         {{0, 5}, {0, 0}, {10, 0}, {10, 5}}, 2, 0, -1},
        {"retracing candidate dropped",
         set({poly(0, {{0, 0}, {10, 0}, {10, 10}}), poly(1, {{10, 10}, {10, 0}}), poly(2, {{10, 10}, {0, 10}})}),
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, 0, -1},
        // The ASTM flavour: a refinement layer takes the odd indices. The
        // closing entry meets the chain's start first (pairing 2): chain and
        // entry are reversed.
        {"keys 0, 2, 4",
         set({poly(0, {{0, 0}, {4, 0}, {10, 0}}), poly(2, {{10, 0}, {10, 4}, {10, 10}}),
              poly(4, {{10, 10}, {5, 12}, {0, 10}, {0, 0}})}),
         {{10, 10}, {10, 4}, {10, 0}, {4, 0}, {0, 0}, {0, 10}, {5, 12}}, 4, 0, -1},
        {"entries out of order",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 10}, {0, 10}}), poly(2, {{10, 0}, {10, 10}}),
              poly(3, {{0, 10}, {0, 0}})}),
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 3, 0, -1},
        {"short segments keep their ends",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 0.05}}), poly(2, {{10, 0.05}, {10, 10}}),
              poly(3, {{10, 10}, {0, 0.05}})}),
         {{0, 0}, {10, 0}, {10, 0.05}, {10, 10}, {0, 0.05}}, 3, 0, -1},
        {"short open run", set({poly(0, {{0, 0}, {0.05, 0.05}}), poly(1, {{0.05, 0.05}, {0.06, 0}})}),
         {{0, 0}, {0.05, 0.05}, {0.06, 0}}, 1, 0, -1},
        {"noisy joints",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 10}, {10 + 3e-9, -2e-9}}), poly(2, {{10 + 1e-9, 10}, {0, 1e-9}})}),
         {{0, 0}, {10, 0}, {10, 10}}, 2, 0, -1},
        {"no entry", PolylineMap(), {}, -1, 0, -1},
    };
    for (ChainCase const& c : cases) {
        // resetPolyline takes a non-const map, so it works on a copy and c.set stays available for
        // the comparison at the end.
        PolylineMap map = c.set;
        Polyline const r = chainOf(map);
        EXPECT_EQ(xy(r), c.expected) << c.name;
        EXPECT_EQ(r.index, c.index) << c.name;
        EXPECT_EQ(r.layer, c.layer) << c.name;
        EXPECT_EQ(r.flags, c.flags) << c.name;
        EXPECT_EQ(view(map), view(c.set)) << c.name << ": the map is left as it was";
    }
}

namespace {

// The field left is the number of entries the chain did not take, as takeChain reports it.
struct ClosingCase {
    char const* name;
    PolylineMap set;
    XY expected;
    std::size_t left;
};

Polyline const kSquare = poly(0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

// The L of six LINEs (0,0) (10,0) (10,5) (5,5) (5,10) (0,10), the starts
// of the ones given moved by (dx, 0).
PolylineMap lShape(std::vector<int> const& moved, double dx)
{
    // The seventh point repeats the first, so that entry 5 can end at c[6] and close the loop.
    XY const c{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}};
    PolylineMap m;
    for (int i = 0; i < 6; ++i) {
        // A copy: moving it leaves the end of the entry before in place, which opens a gap of dx
        // at that joint.
        auto a = c[std::size_t(i)];
        if (std::find(moved.begin(), moved.end(), i) != moved.end())
            a.first += dx;
        m[i] = poly(i, {a, c[std::size_t(i) + 1]});
    }
    return m;
}

} // namespace

// A chain whose ends meet takes nothing more: the entries left are left out.
// Ends that no entry meets within 1e-6 join the nearest end within 0.001.
TEST(PolylineSets, ChainClosesAndJoinsAcrossSmallGaps)
{
    XY const square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    XY const l{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    // Here the joints are exact and just the last vertex is off, at (0, 0.0004), so the gap lies
    // between the two ends of the finished chain. That vertex must go as the closing one.
    PolylineMap noisyClose = lShape({}, 0);
    noisyClose[5].vertices.back().y = 4e-4;
    // In "gaps of 1e-5" the starts of entries 2 and 4 are shifted. Entries 0 and 1 give (0,0)
    // (10,0) (10,5). Entry 2 is too far for an exact joint, so entry 5 is taken first at the
    // chain's start, which reverses the chain, and entry 4 follows with (5.00001,10). Nothing is
    // within 1e-6 now, so entry 2 joins across its gap after another reversal. Entry 3 then ends
    // at (5,10), near enough to the start to be dropped as the closing vertex.
    ClosingCase const cases[] = {
        {"spur at the start", set({kSquare, poly(1, {{0, 0}, {-0.5, 0.3}})}), square, 1},
        {"spur at the last vertex", set({kSquare, poly(1, {{0, 10}, {-0.5, 10.3}})}), square, 1},
        {"spur at another vertex", set({kSquare, poly(1, {{10, 10}, {10.5, 10.3}})}), square, 1},
        {"two spurs and a stray", set({kSquare, poly(1, {{0, 0}, {-0.5, 0.3}}), poly(2, {{50, 50}, {60, 50}}),
                                       poly(3, {{0, 10}, {-1, 11}})}),
         square, 3},
        {"closed by its entries, then a spur",
         set({poly(0, {{0, 0}, {10, 0}, {10, 10}}), poly(1, {{10, 10}, {0, 10}, {0, 0}}), poly(2, {{0, 0}, {-0.5, 0.3}})}),
         {{10, 10}, {10, 0}, {0, 0}, {0, 10}}, 1},
        {"gaps of 1e-5", lShape({2, 4}, 1e-5), {{5.00001, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}, {5, 5}}, 0},
        {"gaps of 2e-6", lShape({2, 4}, 2e-6), {{5.000002, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}, {5, 5}}, 0},
        {"gap at the close", lShape({0}, 5e-4), {{0.0005, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, 0},
        {"closing gap across", noisyClose, {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, 0},
        {"joints within 1e-6 as before", lShape({2, 4}, 5e-7), l, 0},
        // within 1e-6 comes first, then the nearest end in the gap
        {"an end on the chain before an earlier entry in the gap",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10.0005, 0}, {10, 10}}), poly(2, {{10, 0}, {10, 7}}),
              poly(3, {{10, 7.0002}, {10, 10}})}),
         {{0, 0}, {10, 0}, {10, 7}, {10, 10}, {10.0005, 0}}, 0},
        {"the nearest end in the gap",
         set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10.0005, 0}, {10, 7}}), poly(2, {{10.0002, 0}, {10, 7}})}),
         {{0, 0}, {10, 0}, {10, 7}, {10.0005, 0}}, 0},
    };
    for (ClosingCase const& c : cases) {
        PolylineMap map = c.set;
        EXPECT_EQ(xy(chainOf(map)), c.expected) << c.name;
        // No case expects 99, so takeChain has to set the count itself. The call reuses the map
        // and relies on resetPolyline having left it unchanged.
        std::size_t left = 99;
        std::vector<Polyline> const t = takeChain(map, left);
        EXPECT_EQ(xy(t.front()), c.expected) << c.name;
        EXPECT_EQ(left, c.left) << c.name;
    }
}

TEST(PolylineSets, SharedVertexIsTheChainsOwn)
{
    // Entry 1 is drawn towards the joint and its x there is 10 + 1e-9, so the exact comparison
    // with 10.0 below tells which of the two vertices survived.
    PolylineMap m = set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 5}, {10 + 1e-9, 0}})});
    // Kind 3 marks the chain's vertex, to show that its kind is kept along with its coordinates.
    m[0].vertices.back().kind = 3;
    Polyline const r = chainOf(m);
    ASSERT_EQ(r.vertices.size(), 3u);
    EXPECT_EQ(std::next(r.vertices.begin())->x, 10.0);
    EXPECT_EQ(std::next(r.vertices.begin())->kind, 3);
}

TEST(PolylineSets, SetThatDoesNotChainRaises)
{
    // Entries 0 and 1 form an open chain and entry 2 touches neither end. Entries left beside an
    // open chain are an error; beside a closed one they are just left out.
    PolylineMap m = set({poly(0, {{0, 0}, {10, 0}}), poly(1, {{10, 0}, {10, 10}}), poly(2, {{20, 20}, {30, 20}})});
    try {
        resetPolyline(m);
        FAIL() << "no error";
    } catch (ZelSystem::AssertionError const& e) {
        EXPECT_STREQ(e.what(), "Invalid Operation");
        // get_error_info returns a null pointer when the exception lacks the item, so this must
        // stop the test before the pointer is dereferenced.
        ASSERT_NE(boost::get_error_info<boost::throw_file>(e), nullptr);
        EXPECT_STREQ(*boost::get_error_info<boost::throw_file>(e), "src/Pieces/PolylineSets");
        // The full signature is compared as text, so a change to the name, namespace, return type
        // or parameter of resetPolyline has to be made here too.
        EXPECT_STREQ(*boost::get_error_info<boost::throw_function>(e),
                     "std::vector<ZelSystem::DXF::Polyline> ZelSystem::DXF::resetPolyline(ZelSystem::DXF::PolylineMap&)");
    }
    EXPECT_EQ(m.size(), 3u);
    // open, with entries left: gaps past 0.001, or a chain whose ends lie
    // that near but that has taken too little to close
    PolylineMap const open[] = {
        lShape({2, 4}, 0.002),
        set({poly(0, {{0, 0}, {10, 0}, {0, 0.0005}}), poly(1, {{20, 20}, {30, 20}})}),
    };
    for (PolylineMap const& o : open) {
        PolylineMap copy = o;
        EXPECT_THROW(resetPolyline(copy), ZelSystem::AssertionError);
    }
}

TEST(PolylineSets, SewingLinesAfterTheRunMoveToTheInternalLines)
{
    PolylineMap sewing = set({poly(3, {{0, 0}, {1, 0}}), poly(4, {{1, 0}, {2, 0}}),
                              poly(9, {{5, 5}, {6, 5}, {6, 6}}), poly(10, {{7, 7}, {8, 8}})});
    PolylineMap internal = set({poly(1, {{9, 9}, {9, 8}}), poly(2, {{5, 5}, {4, 4}}), poly(6, {{3, 3}, {5, 5}})});
    sewingLinesToInternalLine(sewing, internal);
    EXPECT_EQ(view(sewing), view(set({poly(3, {{0, 0}, {1, 0}}), poly(4, {{1, 0}, {2, 0}})})));
    // 9 is closed and erases 2 (first vertex at 9's start); 10 follows 9 by
    // index but moves as well.
    EXPECT_EQ(view(internal), view(set({poly(1, {{9, 9}, {9, 8}}), poly(6, {{3, 3}, {5, 5}}),
                                        poly(9, {{5, 5}, {6, 5}, {6, 6}, {5, 5}}), poly(10, {{7, 7}, {8, 8}})})));

    // Keys 3 and 7 are not consecutive, but the lines meet at (1, 0): the run goes by shared ends
    // and not by indices.
    PolylineMap run = set({poly(3, {{0, 0}, {1, 0}}), poly(7, {{1, 0}, {2, 0}})});
    PolylineMap none;
    sewingLinesToInternalLine(run, none);
    EXPECT_EQ(run.size(), 2u);
    EXPECT_TRUE(none.empty());
}

// A cut line whose every joint is a gap, filed out of order, chains whole.
TEST(PolylineSets, CutLineOfGapsChainsWhole)
{
    PolylineMap m = TrelTest::circle(2000, true, true);
    // 1e-5 is above the 1e-6 of an exact joint and below the 0.001 limit, so these joints depend
    // on the search for the nearest end.
    for (auto& kv : m)
        kv.second.vertices.front().x += 1e-5;
    std::size_t left = 99;
    std::vector<Polyline> const r = takeChain(m, left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(r.front().vertices.size(), 2000u);
}
