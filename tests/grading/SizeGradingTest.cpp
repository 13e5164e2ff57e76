// Offsets from the same piece drawn in several sizes, and graded copies of
// host points.
#include "Grading/SizeGrading.h"

#include "AssertionError.h"
#include "GradingTestUtil.h"

#include <gtest/gtest.h>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

namespace {

// The index is stored in the polyline itself; the map key it is filed under is set separately by
// the caller, and the tests keep the two equal.
Polyline polyline(int index, std::initializer_list<Point> vertices)
{
    Polyline p;
    p.index = index;
    p.vertices = vertices;
    return p;
}

// Steps from the first vertex with std::next, so the vertex container needs no random access.
// There is no range check: i must be below the vertex count. The reference lives only as long as
// the polyline.
Point const& at(Polyline const& p, std::size_t i) { return *std::next(p.vertices.begin(), long(i)); }

// A piece whose outline is one polyline; sewing lines optional.
DxfPieces piece(std::string size, std::initializer_list<Point> outline,
                std::initializer_list<std::pair<int, Polyline>> sewing = {})
{
    DxfPieces p;
    p.size = std::move(size);
    // Key 0 makes this the first outline entry, the one the tests read back through
    // outline.begin().
    p.outline[0] = polyline(0, outline);
    for (auto const& s : sewing)
        p.sewingLines[s.first] = s.second;
    return p;
}

// Compares one vertex's offsets with the expected ones, one entry per size in the order of the
// table's size list. For the list S M L, {-1, 0}, {0, 0}, {1, 0} means S lies one unit left of M
// and L one unit right.
void expectOffsets(Point const& p, std::vector<Point2D> const& expected)
{
    // Must be fatal, because the loop indexes grading by the expected count. It returns from this
    // helper only; the calling test goes on.
    ASSERT_EQ(p.grading.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(p.grading[i].x, expected[i].x) << "size " << i;
        EXPECT_DOUBLE_EQ(p.grading[i].y, expected[i].y) << "size " << i;
    }
}

class SizeGrading : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a half-read
    // table.
    void SetUp() override { ASSERT_TRUE(GradingTest::parseText(table, "SIZE LIST: S M L\nSAMPLE SIZE: M\n")); }

    // The first vertex has x = -1, 0, 1 over S, M, L and the second 11, 10, 9, so the two offsets
    // have opposite signs and swapped vertices would show. Index 1 is the base size M. The result
    // is a new vector, so a test can spoil its copy freely.
    std::vector<DxfPieces> threeSizes() const
    {
        return {piece("S", {Point(-1, 0), Point(11, 0)}), piece("M", {Point(0, 0), Point(10, 0)}),
                piece("L", {Point(1, 0), Point(9, 0)})};
    }

    RuleTable table;
};

TEST(SizeGradingPoint, OffsetsFromTheBase)
{
    std::vector<Point2D> offsets;
    // Each offset is the size's position less the base, here the origin. True reports that at
    // least one size moves.
    EXPECT_TRUE(setGradingPoint({{0, Point(0, 0)}, {1, Point(1, 0)}, {2, Point(0, 2)}}, Point(0, 0), offsets));
    EXPECT_EQ(offsets, (std::vector<Point2D>{{0, 0}, {1, 0}, {0, 2}}));

    // Emptied before each call so that the checks see that call's offsets alone.
    offsets.clear();
    // A shift of 1e-7 counts as no movement, so the result is false, yet the three offsets are
    // still filled in.
    EXPECT_FALSE(setGradingPoint({{0, Point(3, 3)}, {1, Point(3, 3)}, {2, Point(3, 3 + 1e-7)}}, Point(3, 3), offsets));
    EXPECT_EQ(offsets.size(), 3u);

    offsets.clear();
    // Without positions there is nothing to move and no offset is written.
    EXPECT_FALSE(setGradingPoint({}, Point(0, 0), offsets));
    EXPECT_TRUE(offsets.empty());

    // Keys outside 0 .. count - 1 end the walk at the count.
    offsets.clear();
    EXPECT_TRUE(setGradingPoint({{-1, Point(5, 5)}, {7, Point(5, 5)}}, Point(5, 5), offsets));
    // Two entries give a count of 2, so sizes 0 and 1 are walked and neither has a key. Each then
    // counts as the origin: 0 - 5 = -5 on both axes.
    EXPECT_EQ(offsets, (std::vector<Point2D>{{-5, -5}, {-5, -5}}));
}

TEST_F(SizeGrading, OutlineVerticesGetTheirPositionsLessTheBaseSize)
{
    std::vector<DxfPieces> const pieces = threeSizes();
    // The output starts as a copy of the base piece, which has the same vertices but no offsets
    // yet.
    DxfPieces output = pieces[1];
    ASSERT_TRUE(SetPointOffset(pieces, "M", table, output));
    Polyline const& outline = output.outline.begin()->second;
    expectOffsets(at(outline, 0), {{-1, 0}, {0, 0}, {1, 0}});
    // The right end is at 11, 10 and 9, so less the base these are 1, 0 and -1.
    expectOffsets(at(outline, 1), {{1, 0}, {0, 0}, {-1, 0}});

    // Only the first outline polyline is graded, so the others may differ.
    std::vector<DxfPieces> extra = threeSizes();
    // S alone gets a second outline polyline, with three vertices. Neither the extra polyline nor
    // its length may cause a refusal.
    extra[0].outline[1] = polyline(1, {Point(0, 0), Point(1, 1), Point(2, 2)});
    DxfPieces second = extra[1];
    ASSERT_TRUE(SetPointOffset(extra, "M", table, second));
    expectOffsets(at(second.outline.begin()->second, 0), {{-1, 0}, {0, 0}, {1, 0}});
}

TEST_F(SizeGrading, ASizeWithoutAPieceTakesTheBasePosition)
{
    RuleTable four;
    ASSERT_TRUE(GradingTest::parseText(four, "SIZE LIST: S M L XL\nSAMPLE SIZE: M\n"));
    std::vector<DxfPieces> const pieces = threeSizes();
    DxfPieces output = pieces[1];
    ASSERT_TRUE(SetPointOffset(pieces, "M", four, output));
    // XL is in the table but has no piece. It takes the base position, so the fourth offset is
    // zero and the list still has one entry per table size.
    expectOffsets(at(output.outline.begin()->second, 0), {{-1, 0}, {0, 0}, {1, 0}, {0, 0}});
}

TEST_F(SizeGrading, APieceOfASizeTheTableLacksIsLeftOut)
{
    std::vector<DxfPieces> pieces = threeSizes();
    // Its coordinates are far from the others, so an offset near 50 or a fourth entry would show
    // that the piece had been used.
    pieces.push_back(piece("XXL", {Point(50, 50), Point(60, 60)}));
    DxfPieces output = pieces[1];
    ASSERT_TRUE(SetPointOffset(pieces, "M", table, output));
    expectOffsets(at(output.outline.begin()->second, 0), {{-1, 0}, {0, 0}, {1, 0}});

    // A table that was never parsed has no sizes, so the call is refused and no vertex receives
    // offsets.
    RuleTable noSizes;
    DxfPieces untouched = pieces[1];
    EXPECT_FALSE(SetPointOffset(pieces, "M", noSizes, untouched));
    EXPECT_TRUE(at(untouched.outline.begin()->second, 0).grading.empty());
}

// Each case spoils one thing in an otherwise good call. The result must be false and the output
// must gain neither offsets nor sewing lines.
TEST_F(SizeGrading, RefusedCallsLeaveTheOutputAlone)
{
    std::vector<DxfPieces> shortL = threeSizes();
    shortL[2].outline[0].vertices.pop_back();
    std::vector<DxfPieces> noOutlineInL = threeSizes();
    noOutlineInL[2].outline.clear();
    std::vector<DxfPieces> fewerSewingLines = threeSizes();
    // S now has one sewing line while M and L have none, so the counts differ between the sizes.
    fewerSewingLines[0].sewingLines[1] = polyline(1, {Point(0, 0), Point(1, 1)});
    std::vector<DxfPieces> shorterSewingLine = threeSizes();
    for (DxfPieces& p : shorterSewingLine)
        p.sewingLines[1] = polyline(1, {Point(0, 0), Point(1, 1)});
    // All three sizes have the line, but the base size M keeps one vertex where S and L have two.
    // The counts of lines agree; only the vertex counts do not.
    shorterSewingLine[1].sewingLines[1].vertices.pop_back();

    struct RefusedCase {
        char const* what;
        std::vector<DxfPieces> pieces;
        std::string base;
        bool outputHasOutline;
    };
    RefusedCase const cases[] = {
        {"a single piece", {threeSizes()[1]}, "M", true},
        {"no piece of the base size", threeSizes(), "XL", true},
        {"fewer outline vertices in one size", shortL, "M", true},
        {"no outline in one size", noOutlineInL, "M", true},
        {"fewer sewing lines in one size", fewerSewingLines, "M", true},
        {"a shorter sewing line in one size", shorterSewingLine, "M", true},
        {"an output without outline", threeSizes(), "M", false},
    };
    for (RefusedCase const& c : cases) {
        SCOPED_TRACE(c.what);
        DxfPieces output = threeSizes()[1];
        if (!c.outputHasOutline)
            output.outline.clear();
        DxfPieces const before = output;
        EXPECT_FALSE(SetPointOffset(c.pieces, c.base, table, output));
        ASSERT_EQ(output.outline.size(), before.outline.size());
        // An output without outline has no first polyline to look into.
        if (!output.outline.empty()) {
            for (Point const& v : output.outline.begin()->second.vertices)
                EXPECT_TRUE(v.grading.empty());
        }
        EXPECT_EQ(output.sewingLines.size(), before.sewingLines.size());
    }
}

// The keys 3, 5 and 7 differ, but each is the first in its own piece, and that rank pairs the
// lines. The offsets go to the output line under the base size's key, 5.
TEST_F(SizeGrading, SewingLinesPairByRankAndTargetTheBaseKey)
{
    // A positive dx draws both ends inwards: -1 gives x = -1 and 11, 1 gives 1 and 9, the same
    // shifts as in the outline.
    auto sewing = [](int key, double dx) {
        return std::make_pair(key, polyline(key, {Point(0 + dx, 5), Point(10 - dx, 5)}));
    };
    std::vector<DxfPieces> const pieces = {
        piece("S", {Point(-1, 0), Point(11, 0)}, {sewing(3, -1)}),
        piece("M", {Point(0, 0), Point(10, 0)}, {sewing(5, 0)}),
        piece("L", {Point(1, 0), Point(9, 0)}, {sewing(7, 1)}),
    };
    DxfPieces output = pieces[1];
    ASSERT_TRUE(SetPointOffset(pieces, "M", table, output));
    ASSERT_EQ(output.sewingLines.size(), 1u);
    expectOffsets(at(output.sewingLines.at(5), 0), {{-1, 0}, {0, 0}, {1, 0}});
    expectOffsets(at(output.sewingLines.at(5), 1), {{1, 0}, {0, 0}, {-1, 0}});

    // An output without the base's key gains no polyline.
    DxfPieces other = pieces[1];
    other.sewingLines.clear();
    other.sewingLines[9] = pieces[1].sewingLines.at(5);
    ASSERT_TRUE(SetPointOffset(pieces, "M", table, other));
    ASSERT_EQ(other.sewingLines.size(), 1u);
    EXPECT_TRUE(at(other.sewingLines.at(9), 0).grading.empty());
    expectOffsets(at(other.outline.begin()->second, 0), {{-1, 0}, {0, 0}, {1, 0}});
}

TEST(SizeGradingHostPoints, CopiesPerSizeByTheRuleAtThePlace)
{
    RuleTable table;
    // Rule 2 holds one x, y pair per size: -1 0 for S, 0 0 for M and 1 2 for L.
    ASSERT_TRUE(GradingTest::parseText(table, "SIZE LIST: S M L\nSAMPLE SIZE: M\nRULE: DELTA 2 -1 0 0 0 1 2\n"));
    Point ruled(10, 20);
    ruled.rule = 2;
    Point unknown(30, 30);
    // The table has no rule 8, so a host at this point is copied without being moved.
    unknown.rule = 8;
    PointList const points{Point(0, 0), ruled, unknown};

    struct HostCase {
        char const* what;
        double x, y;
        std::vector<Point2D> expected;
    };
    // A match takes the rule from the point but the position from the host: 10 + 5e-6 less 1 gives
    // 9 + 5e-6 for S. At 10.001 the host is too far from the ruled point, so all three copies stay
    // where it is.
    HostCase const cases[] = {
        {"match within 1e-5", 10 + 5e-6, 20, {{9 + 5e-6, 20}, {10 + 5e-6, 20}, {11 + 5e-6, 22}}},
        {"no match", 10.001, 20, {{10.001, 20}, {10.001, 20}, {10.001, 20}}},
        {"rule the table lacks", 30, 30, {{30, 30}, {30, 30}, {30, 30}}},
    };
    for (HostCase const& c : cases) {
        SCOPED_TRACE(c.what);
        boost::shared_ptr<ZelPoint> host(new ZelPoint(c.x, c.y, ZelPoint::Corner));
        // Starts with the host itself, so the copies for S, M and L are expected at 1, 2 and 3.
        std::vector<boost::shared_ptr<ZelPoint>> graded{host};
        EXPECT_TRUE(setPoint(table, points, host, graded));
        ASSERT_EQ(graded.size(), 4u);  // appended after what was there
        for (std::size_t i = 0; i < 3; ++i) {
            ZelPoint const& g = *graded[i + 1];
            // Even an unmoved copy must be a new point, not a second handle to the host.
            EXPECT_NE(&g, host.get());
            EXPECT_DOUBLE_EQ(g.x, c.expected[i].x);
            EXPECT_DOUBLE_EQ(g.y, c.expected[i].y);
            EXPECT_EQ(g.category(), ZelPoint::Corner);
        }

        // The hosts' places in the list, 0 and 1, are the keys to be filled. Key 4 belongs to no
        // host and must keep its single point, which makes three keys in all.
        std::map<int, std::vector<Point>> output{{0, {}}, {4, {Point(1, 1)}}};
        boost::shared_ptr<ZelPoint> origin(new ZelPoint(0, 0, ZelPoint::Corner));
        EXPECT_TRUE(setPoint(table, points, {origin, host}, output));
        ASSERT_EQ(output.size(), 3u);
        EXPECT_EQ(output[4].size(), 1u);
        ASSERT_EQ(output[0].size(), 3u);
        ASSERT_EQ(output[1].size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(output[1][i].x, c.expected[i].x);
            EXPECT_DOUBLE_EQ(output[1][i].y, c.expected[i].y);
        }
    }
}

TEST(SizeGradingHostPoints, NullHandleIsAnAssertionError)
{
    RuleTable table;
    ASSERT_TRUE(GradingTest::parseText(table, "SIZE LIST: S M\n"));
    std::vector<boost::shared_ptr<ZelPoint>> graded;
    EXPECT_THROW(setPoint(table, {}, boost::shared_ptr<ZelPoint>(), graded), AssertionError);
    EXPECT_TRUE(graded.empty());

    boost::shared_ptr<ZelPoint> fine(new ZelPoint(1, 1, ZelPoint::Corner));
    std::map<int, std::vector<Point>> output;
    // The null comes second, after a good host, and still nothing of the first host's result may
    // reach the output.
    EXPECT_THROW(setPoint(table, {}, {fine, boost::shared_ptr<ZelPoint>()}, output), AssertionError);
    EXPECT_TRUE(output.empty());
}

} // namespace
