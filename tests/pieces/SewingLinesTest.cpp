// Joining, cutting and erasing sewing lines.
#include "Pieces/SewingLines.h"
#include "PieceTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace ZelSystem::DXF;
using namespace PieceTest;

namespace {

// The lines of a set as point runs, each read in its smaller direction, in
// order: what is left when keys and drawing directions do not matter.
std::multiset<XY> shapes(PolylineMap const& m)
{
    std::multiset<XY> out;
    for (auto const& kv : m) {
        XY a = xy(kv.second);
        XY b(a.rbegin(), a.rend());
        // Taking the lexicographic minimum gives a line one spelling: a run from (10, 0) to (8, 2)
        // and its reverse both go in as (8, 2), (10, 0). The multiset still counts a line that
        // occurs twice.
        out.insert(std::min(a, b));
    }
    return out;
}

// What a line carries beside its vertices, gathered for comparison in one step. The index need not
// equal the map key: a merged line can sit under key 1 and carry index 2.
struct Head {
    int index, layer, flags;
};

Head head(Polyline const& p)
{
    return Head{p.index, p.layer, p.flags};
}

// EXPECT_EQ on vectors of Head needs this, since a plain struct has no equality of its own.
bool operator==(Head const& a, Head const& b)
{
    return a.index == b.index && a.layer == b.layer && a.flags == b.flags;
}

// GoogleTest picks this up to print readable values when a comparison fails; without it the output
// would be raw bytes.
std::ostream& operator<<(std::ostream& os, Head const& h)
{
    return os << "index " << h.index << " layer " << h.layer << " flags " << h.flags;
}

} // namespace

struct ConnectCase {
    char const* name;
    PolylineMap in;
    std::vector<std::pair<int, XY>> out;
    // Listed in ascending key order, in step with out. A merged line has the head of the line that
    // ends up in front, while the key stays that of the line it was joined to.
    std::vector<Head> heads;
};

TEST(SewingLines, ConnectLineMergesEndsThatMeet)
{
    ConnectCase const cases[] = {
        {"appended reversed", set({poly(1, {{0, 0}, {1, 0}}, 14, 1), poly(2, {{2, 0}, {1, 0}}, 15, 2), poly(3, {{5, 5}, {6, 6}})}),
         {{1, {{0, 0}, {1, 0}, {2, 0}}}, {3, {{5, 5}, {6, 6}}}},
         {{1, 14, 1}, {3, 1, 0}}},
        {"put in front", set({poly(1, {{1, 0}, {2, 0}}, 14, 1), poly(2, {{0, 0}, {1, 0}}, 15, 2)}),
         {{1, {{0, 0}, {1, 0}, {2, 0}}}},
         {{2, 15, 2}}},
        {"put in front reversed", set({poly(4, {{0, 0}, {1, 0}}, 14, 1), poly(7, {{0, 0}, {0, 1}}, 15, 2)}),
         {{4, {{0, 1}, {0, 0}, {1, 0}}}},
         {{7, 15, 2}}},
        {"rescanned after each merge",
         set({poly(1, {{1, 0}, {2, 0}}), poly(2, {{3, 0}, {4, 0}}), poly(3, {{2, 0}, {3, 0}}), poly(4, {{0, 0}, {1, 0}})}),
         {{1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}},
         {{4, 1, 0}}},
        {"no shared end", set({poly(1, {{0, 0}, {1, 0}}), poly(2, {{2, 0}, {3, 0}})}),
         {{1, {{0, 0}, {1, 0}}}, {2, {{2, 0}, {3, 0}}}},
         {{1, 1, 0}, {2, 1, 0}}},
        // A closed chain takes nothing more, neither at its start nor at its end.
        {"closed chain",
         set({poly(1, {{0, 0}, {10, 0}, {10, 10}}), poly(2, {{10, 10}, {0, 0}}), poly(3, {{0, 0}, {-1, -1}})}),
         {{1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}}, {3, {{0, 0}, {-1, -1}}}},
         {{1, 1, 0}, {3, 1, 0}}},
        {"closed line", set({poly(1, {{0, 0}, {10, 0}, {0, 0}}), poly(2, {{0, 0}, {0, 5}})}),
         {{1, {{0, 0}, {10, 0}, {0, 0}}}, {2, {{0, 0}, {0, 5}}}},
         {{1, 1, 0}, {2, 1, 0}}},
        {"empty", PolylineMap(), {}, {}},
    };
    for (ConnectCase const& c : cases) {
        // The merge works in place and the case is const, so it runs on a copy.
        PolylineMap m = c.in;
        connectLine(m);
        EXPECT_EQ(view(m), c.out) << c.name;
        std::vector<Head> heads;
        for (auto const& kv : m)
            heads.push_back(head(kv.second));
        EXPECT_EQ(heads, c.heads) << c.name;
    }
}

TEST(SewingLines, ConnectLineJoinsEndsWithFloatNoise)
{
    ConnectCase const cases[] = {
        // Joints 1e-9 apart: one line, each joint one vertex (the end drawn first).
        {"noisy joints",
         set({poly(1, {{2, 0.5}, {2, 5}}), poly(2, {{2 + 1e-9, 5}, {8, 5}}), poly(3, {{8 + 2e-9, 5 + 1e-9}, {8, 0.5}})}),
         {{1, {{2, 0.5}, {2, 5}, {8, 5}, {8, 0.5}}}},
         {{1, 1, 0}}},
        {"noisy joints, drawn back",
         set({poly(1, {{8, 0.5}, {8 + 2e-9, 5 + 1e-9}}), poly(2, {{8, 5}, {2 + 1e-9, 5}}), poly(3, {{2, 5}, {2, 0.5}})}),
         {{1, {{8, 0.5}, {8 + 2e-9, 5 + 1e-9}, {2 + 1e-9, 5}, {2, 0.5}}}},
         {{1, 1, 0}}},
        // A closed loop of noisy LINEs: its four corners and its close.
        {"noisy loop",
         set({poly(1, {{2, 2}, {8, 2}}), poly(2, {{8 + 1e-9, 2}, {8, 8}}), poly(3, {{8, 8 + 1e-9}, {2, 8}}),
              poly(4, {{2, 8 - 1e-9}, {2, 2 + 1e-9}})}),
         {{1, {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}}},
         {{1, 1, 0}}},
        // Beside an exact joint, a noisy end joins the lines that meet there.
        {"noisy end at an exact joint",
         set({poly(1, {{0, 5}, {1, 5}}), poly(2, {{1 + 1e-9, 5}, {1, 9}}), poly(3, {{1, 5}, {2, 5}})}),
         {{1, {{0, 5}, {1, 5}, {1, 9}}}, {3, {{1, 5}, {2, 5}}}},
         {{1, 1, 0}, {3, 1, 0}}},
        // Farther than 1e-6 on one axis: no joint; a line's own ends do not
        // make it closed.
        {"apart by 2e-6", set({poly(1, {{0, 0}, {1, 0}}), poly(2, {{1, 2e-6}, {2, 0}})}),
         {{1, {{0, 0}, {1, 0}}}, {2, {{1, 2e-6}, {2, 0}}}},
         {{1, 1, 0}, {2, 1, 0}}},
        {"own ends 1e-9 apart", set({poly(1, {{0, 0}, {5, 0}, {5, 5}, {0, 1e-9}})}),
         {{1, {{0, 0}, {5, 0}, {5, 5}, {0, 1e-9}}}},
         {{1, 1, 0}}},
    };
    for (ConnectCase const& c : cases) {
        PolylineMap m = c.in;
        connectLine(m);
        EXPECT_EQ(view(m), c.out) << c.name;
        std::vector<Head> heads;
        for (auto const& kv : m)
            heads.push_back(head(kv.second));
        EXPECT_EQ(heads, c.heads) << c.name;
    }
}

TEST(SewingLines, ResetLineCutsAtTouchesAndRejoinsThePieces)
{
    XY const six = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}};
    PolylineMap m = set({poly(10, six), poly(11, {{20, 0}, {21, 0}, {22, 0}})});
    // Kind 2 is set on the line's own end, V5, and on the cut position V4, so the kinds checked
    // below cover both an old end and a joint.
    m[10].vertices.back().kind = 2;
    std::next(m[10].vertices.begin(), 4)->kind = 2;
    resetLine(m, {{10, {1, 2, 4}}, {11, {}}});
    // V0-V1, V2-V3-V4 and the tail V4-V5, rejoined; V1-V2 is gone; the next
    // line moves up by the two pieces.
    EXPECT_EQ(view(m), (std::vector<std::pair<int, XY>>{{10, {{0, 0}, {1, 1}}},
                                                        {11, {{2, 0}, {3, 1}, {4, 0}, {5, 1}}},
                                                        {13, {{20, 0}, {21, 0}, {22, 0}}}}));
    EXPECT_EQ(head(m[10]), (Head{10, 0, -1}));
    EXPECT_EQ(head(m[11]), (Head{11, 0, -1}));
    // The uncut line moves to key 13 but keeps its index 11, layer and flags. The cut pieces above
    // take their new key as index, with layer 0 and flags -1.
    EXPECT_EQ(head(m[13]), (Head{11, 1, 0}));
    // Cut ends of kind 2 become corners; the joint is the first piece's.
    EXPECT_EQ(kinds(m[11].vertices), (std::vector<int>{0, 0, 1, 1}));

    // Touches on the last vertex: the pieces join all the same.
    PolylineMap l = set({poly(3, six)});
    // The pieces V0-V1, V1-V2-V3 and V3-V4-V5 share their cut vertices, so joining them restores
    // the six vertices under key 3.
    resetLine(l, {{3, {1, 3, 5}}});
    EXPECT_EQ(view(l), (std::vector<std::pair<int, XY>>{{3, six}}));
    PolylineMap r = set({reversed(poly(3, six))});
    // Reversing six vertices turns position k into 5 - k, so 1, 3, 5 become 4, 2, 0 and the same
    // vertices are touched. The comparison goes through shapes because the drawing direction may
    // differ.
    resetLine(r, {{3, {0, 2, 4}}});
    EXPECT_EQ(shapes(r), shapes(l));

    // One touch keeps the line whole; all touching in a row drops it; a line
    // without entry is dropped; no touch map at all changes nothing.
    PolylineMap w = set({poly(1, six), poly(2, {{0, 0}, {1, 0}, {2, 0}}), poly(3, {{7, 7}, {8, 8}})});
    resetLine(w, {{1, {3}}, {2, {0, 1, 2}}});
    EXPECT_EQ(view(w), (std::vector<std::pair<int, XY>>{{1, six}}));
    PolylineMap same = set({poly(1, six)});
    resetLine(same, {});
    EXPECT_EQ(view(same), (std::vector<std::pair<int, XY>>{{1, six}}));
    // Positions outside the line or out of order are left out.
    PolylineMap odd = set({poly(1, six)});
    // Only 2 and 3 count: -3 and 9 lie outside positions 0 to 5, and the second 2 and the 1 do not
    // ascend. The rejected 9 must not become the last position seen, or the 3 after it would be
    // lost too. With neighbours 2 and 3 touched, V2-V3 goes.
    resetLine(odd, {{1, {-3, 2, 2, 1, 9, 3}}});
    EXPECT_EQ(view(odd), (std::vector<std::pair<int, XY>>{{1, {{0, 0}, {1, 1}, {2, 0}}}, {2, {{3, 1}, {4, 0}, {5, 1}}}}));
}

struct OutlineCase {
    char const* name;
    XY sewing;
    // Each run must be written in its smaller direction, as shapes produces it; otherwise a
    // correct result would not match.
    std::multiset<XY> expected;
};

TEST(SewingLines, CutWhereTheyRunAlongTheOutline)
{
    // A segment goes when its two ends are neighbouring outline vertices. In "chord then edge",
    // (0, 0)-(10, 10) stays because those corners are not neighbours, while (10, 10)-(10, 0) is
    // cut out. A line of just two vertices is kept even when it lies on an edge.
    OutlineCase const cases[] = {
        {"along one edge", {{2, 2}, {0, 0}, {10, 0}, {8, 2}}, {XY{{0, 0}, {2, 2}}, XY{{8, 2}, {10, 0}}}},
        {"along two edges", {{2, 2}, {0, 0}, {10, 0}, {10, 10}, {8, 8}}, {XY{{0, 0}, {2, 2}}, XY{{8, 8}, {10, 10}}}},
        {"along the closing edge", {{2, 2}, {0, 10}, {0, 0}, {2, 1}}, {XY{{0, 10}, {2, 2}}, XY{{0, 0}, {2, 1}}}},
        // A chord across the piece between two outline vertices stays.
        {"chord", {{2, 2}, {0, 0}, {10, 10}, {8, 9}}, {XY{{2, 2}, {0, 0}, {10, 10}, {8, 9}}}},
        {"chord then edge", {{2, 2}, {0, 0}, {10, 10}, {10, 0}, {8, 1}},
         {XY{{2, 2}, {0, 0}, {10, 10}}, XY{{8, 1}, {10, 0}}}},
        {"all on adjacent outline vertices", {{0, 0}, {10, 0}, {10, 10}}, {}},
        {"one touch", {{2, 2}, {10, 0}, {8, 2}}, {XY{{2, 2}, {10, 0}, {8, 2}}}},
        {"two vertices", {{0, 0}, {10, 0}}, {XY{{0, 0}, {10, 0}}}},
    };
    for (OutlineCase const& c : cases) {
        for (bool back : {false, true}) {
            PolylineMap sewing = set({back ? reversed(poly(5, c.sewing)) : poly(5, c.sewing)});
            deleteOverPointInSewAndOutline(square(), sewing);
            EXPECT_EQ(shapes(sewing), c.expected) << c.name << (back ? " drawn back" : "");
        }
    }
}

TEST(SewingLines, AnOpenLineStaysOpen)
{
    // No vertex here is an outline vertex and the two lines share no end, so nothing is cut or
    // joined. Kind 2 at the end of one and the start of the other must not add a closing vertex.
    PolylineMap sewing = set({poly(5, {{1, 1}, {2, 1}, {2, 2}}), poly(6, {{3, 3}, {4, 3}, {4, 4}})});
    sewing[5].vertices.back().kind = 2;
    sewing[6].vertices.front().kind = 2;
    deleteOverPointInSewAndOutline(square(), sewing);
    EXPECT_EQ(view(sewing), (std::vector<std::pair<int, XY>>{{5, {{1, 1}, {2, 1}, {2, 2}}}, {6, {{3, 3}, {4, 3}, {4, 4}}}}));
    // The untouched end keeps kind 2, unlike the cut ends in the resetLine test, which become 1.
    EXPECT_EQ(kinds(sewing[5].vertices), (std::vector<int>{0, 0, 2}));
}

struct InternalCase {
    char const* name;
    PolylineMap sewing, internal;
    std::vector<std::pair<int, XY>> sewingAfter, internalAfter;
};

TEST(SewingLines, SewingLinesThatAnInternalLineRepeats)
{
    // Both ends of a closed line are the same point, so matching ends cannot tell two loops apart;
    // their vertices have to agree, in either direction, before the sewing line is dropped.
    XY const loop = {{0, 0}, {4, 0}, {4, 4}, {0, 0}};
    // In "another road" the internal line ends at (0, 0), so the sewing line's remaining vertices
    // (2, -1) and (5, 0) are appended and close it. Drawn the same way, it ends at (5, 0) and the
    // sewing line is followed backwards, adding (2, -1) and (0, 0).
    InternalCase const cases[] = {
        {"two vertices, reversed ends", set({poly(1, {{0, 0}, {5, 0}})}), set({poly(2, {{5, 0}, {3, 2}, {0, 0}})}),
         {}, {{2, {{5, 0}, {3, 2}, {0, 0}, {5, 0}}}}},
        {"internal line of two vertices", set({poly(1, {{0, 0}, {5, 0}})}), set({poly(2, {{5, 0}, {0, 0}})}),
         {{1, {{0, 0}, {5, 0}}}}, {{2, {{5, 0}, {0, 0}}}}},
        {"same vertices", set({poly(1, {{0, 0}, {3, 2}, {5, 0}})}), set({poly(2, {{5, 0}, {3, 2}, {0, 0}})}),
         {}, {{2, {{5, 0}, {3, 2}, {0, 0}}}}},
        // Another road between the same ends: it closes the internal line.
        {"another road", set({poly(1, {{0, 0}, {2, -1}, {5, 0}})}), set({poly(2, {{5, 0}, {3, 2}, {0, 0}})}),
         {}, {{2, {{5, 0}, {3, 2}, {0, 0}, {2, -1}, {5, 0}}}}},
        {"another road, same direction", set({poly(1, {{0, 0}, {2, -1}, {5, 0}})}), set({poly(2, {{0, 0}, {3, 2}, {5, 0}})}),
         {}, {{2, {{0, 0}, {3, 2}, {5, 0}, {2, -1}, {0, 0}}}}},
        {"first match in key order",
         set({poly(1, {{0, 0}, {5, 0}})}),
         set({poly(2, {{9, 9}, {8, 8}, {7, 7}}), poly(3, {{0, 0}, {1, 1}, {5, 0}}), poly(4, {{5, 0}, {2, 2}, {0, 0}})}),
         {}, {{2, {{9, 9}, {8, 8}, {7, 7}}}, {3, {{0, 0}, {1, 1}, {5, 0}, {0, 0}}}, {4, {{5, 0}, {2, 2}, {0, 0}}}}},
        {"closed lines, the same loop", set({poly(1, loop)}), set({poly(2, {{9, 9}, {8, 8}, {7, 7}}), poly(3, loop)}),
         {}, {{2, {{9, 9}, {8, 8}, {7, 7}}}, {3, loop}}},
        {"closed lines, the same loop reversed", set({poly(1, loop)}), set({reversed(poly(3, loop))}),
         {}, {{3, {{0, 0}, {4, 4}, {4, 0}, {0, 0}}}}},
        {"closed lines from one point", set({poly(1, loop)}), set({poly(3, {{0, 0}, {-4, 0}, {-4, -4}, {0, 0}})}),
         {{1, loop}}, {{3, {{0, 0}, {-4, 0}, {-4, -4}, {0, 0}}}}},
        {"closed sewing line over an open internal line", set({poly(1, loop)}), set({poly(3, {{0, 0}, {2, 3}, {4, 4}})}),
         {{1, loop}}, {{3, {{0, 0}, {2, 3}, {4, 4}}}}},
    };
    for (InternalCase const& c : cases) {
        PolylineMap sewing = c.sewing;
        PolylineMap internal = c.internal;
        deleteOverPointInSewAndinternalline(sewing, internal);
        // Keys and directions are compared here, not just shapes, because the internal line must
        // keep its own key and drawing direction when it takes over vertices.
        EXPECT_EQ(view(sewing), c.sewingAfter) << c.name;
        EXPECT_EQ(view(internal), c.internalAfter) << c.name;
    }
}

TEST(SewingLines, ManyLinesFromOnePointFindTheirInternalLines)
{
    // Sewing lines and internal lines all from (5,5): line k matches the
    // internal line to its own far end, drawn either way; the others stay.
    int const n = 300;
    PolylineMap sewing, internal;
    for (int k = 0; k < n; ++k) {
        sewing[k] = poly(k, {{5, 5}, {double(k), 0}});
        XY i = {{5, 5}, {double(k), 3}, {double(k), 0}};
        if (k % 3 == 1)
            std::reverse(i.begin(), i.end());
        if (k % 3 != 2)
            internal[n + k] = poly(n + k, i);
        internal[3 * n + k] = poly(3 * n + k, {{5, 5}, {double(k), 3}, {double(k), 1}});
    }
    deleteOverPointInSewAndinternalline(sewing, internal);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(sewing.count(k), k % 3 == 2 ? 1u : 0u) << k;
        if (k % 3 == 0) {
            EXPECT_EQ(xy(internal[n + k]), (XY{{5, 5}, {double(k), 3}, {double(k), 0}, {5, 5}})) << k;
        } else if (k % 3 == 1) {
            EXPECT_EQ(xy(internal[n + k]), (XY{{double(k), 0}, {double(k), 3}, {5, 5}, {double(k), 0}})) << k;
        }
        EXPECT_EQ(internal[3 * n + k].vertices.size(), 3u) << k;
    }
    EXPECT_EQ(internal.size(), std::size_t(n + (n - n / 3)));

    // A closed internal line takes its new ends: a closed sewing line over
    // the same loop finds it.
    XY const loop = {{0, 0}, {4, 0}, {4, 4}, {0, 0}};
    PolylineMap s2 = set({poly(1, {{0, 0}, {4, 4}}), poly(2, {{0, 0}, {4, 0}, {4, 4}, {0, 0}})});
    PolylineMap i2 = set({poly(3, {{0, 0}, {4, 0}, {4, 4}})});
    deleteOverPointInSewAndinternalline(s2, i2);
    EXPECT_TRUE(s2.empty());
    EXPECT_EQ(view(i2), (std::vector<std::pair<int, XY>>{{3, loop}}));
}
