// The entity collector, fed by the grammar (or directly by its callbacks
// where the grammar cannot produce the order), checked on the record tree.
#include "DXFGrammar.h"
#include "BasicProcessor.h"
#include "support/DxfText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ZelSystem::DXF;
using TrelTest::DxfText;

namespace {

// The sections of a file, then EOF, through the grammar.
Grammar::Result collect(Processor& processor, DxfText sections)
{
    // The text is taken by value, so the EOF is added to a copy and the caller's DxfText stays as
    // it was. The string needs a name: the parser gets bare pointers into it, which must stay
    // valid for the whole parse.
    std::string const dxf = sections.eof().str();
    return Grammar(&processor).parse(dxf.data(), dxf.data() + dxf.size());
}

// A TEXT at (1, 2) on layer 0.
DxfText& text(DxfText& t, std::string const& value) { return t.text(0, 1, 2, 0, value); }

// Keeps position only, so a comparison is exact on x and y and blind to layer, z and the other
// fields; tests that care about those check them apart.
std::vector<std::pair<double, double>> xy(PointList const& points)
{
    std::vector<std::pair<double, double>> out;
    for (Point const& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

// In the EXPECT_EQ calls a braced XY list stands in its own parentheses, since the macro would
// otherwise split it at its commas.
typedef std::vector<std::pair<double, double>> XY;

// Returns a reference into p, so p must outlive it. The checks are EXPECT and not ASSERT because a
// failing ASSERT returns without a value, which this return type does not allow.
Block const& onlyBlock(BasicProcessor const& p)
{
    EXPECT_EQ(p.sections.size(), 1u);
    EXPECT_EQ(p.sections.front().blocks.size(), 1u);
    return p.sections.front().blocks.front();
}

// Six vertices are drawn and four filed. The second (0, 0) and the second (1, 0) repeat the vertex
// before them and go; the last one, on layer 7, lies on the first and is filed as a copy of it.
TEST(Collector, DropsRepeatedVerticesAndClosesOnTheFirstVertex)
{
    BasicProcessor p;
    collect(p, DxfText()
                   .section("BLOCKS")
                   .block("A", 0)
                   .beginPolyline(0, 1)
                   .vertex(5, 0, 0)
                   .vertex(0, 0, 0)
                   .vertex(0, 1, 0)
                   .vertex(0, 1, 0)
                   .vertex(0, 1, 1)
                   .vertex(7, 0, 0)
                   .seqend()
                   .endBlock()
                   .endSection());
    Block const& b = onlyBlock(p);
    ASSERT_EQ(b.polylines.size(), 1u);
    Polyline const& pl = b.polylines.front();
    EXPECT_EQ(pl.flags, 1);
    EXPECT_EQ(xy(pl.vertices), (XY{{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    EXPECT_EQ(pl.vertices.back().layer, 5);  // a copy of the first vertex, not the last one read
    // The end of the polyline and block must leave no open vertex list, or a stray vertex could
    // still be added to a finished polyline.
    EXPECT_EQ(p.currentVertices, nullptr);
}

// Group 70 bit 1: a polyline drawn without its first vertex repeated is
// closed all the same, with a copy of its first vertex.
TEST(Collector, ClosedFlagClosesAPolylineOnItsFirstVertex)
{
    // One polyline as drawn and as expected in the block. An empty filed list means that no
    // polyline may be filed at all; lastLayer then goes unread.
    struct Case {
        char const* name;
        int flags;
        XY drawn;
        XY filed;
        int lastLayer;  // the vertices are drawn on layers 5, 6, ...
    };
    // Flags 129 have bit 1 set and close the polyline; flags 136 do not, so its last vertex stays
    // the one read, on layer 7. Drawn closed as well as flagged, the polyline must not get a fifth
    // vertex: its fourth, drawn on layer 8, ends up on layer 5. In the last case the two equal
    // vertices collapse into one, which is no polyline.
    Case const cases[] = {
        {"closed flag", 1, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 5},
        {"closed flag among others", 1 | 128, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 5},
        {"closed flag, drawn closed", 1, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 5},
        {"closed flag, two vertices", 1, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 0}}, 5},
        {"other flags only", 128 | 8, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}, 7},
        {"closed flag, one vertex", 1, {{0, 0}, {0, 0}}, {}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BasicProcessor p;
        DxfText t;
        t.section("BLOCKS").block("A", 0).beginPolyline(0, c.flags);
        // A layer of its own for each vertex tells a copy of the first vertex from a vertex read
        // at the same place, which the coordinates alone cannot do.
        int layer = 5;
        for (auto const& v : c.drawn)
            t.vertex(layer++, v.first, v.second);
        collect(p, t.seqend().endBlock().endSection());
        Block const& b = onlyBlock(p);
        // Must come before the look at front(), which needs a polyline in the list.
        if (c.filed.empty()) {
            EXPECT_TRUE(b.polylines.empty());
            continue;
        }
        ASSERT_EQ(b.polylines.size(), 1u);
        Polyline const& pl = b.polylines.front();
        EXPECT_EQ(pl.flags, c.flags);
        EXPECT_EQ(xy(pl.vertices), c.filed);
        EXPECT_EQ(pl.vertices.back().layer, c.lastLayer);
    }
}

// Polylines and lines draw their index from one counter, in file order. A polyline takes its
// number even if it is removed later, while the line from (3, 3) to itself takes none; otherwise
// the last line would have 5 and not 4.
TEST(Collector, RunningIndexIsSharedAndDegenerateEntitiesAreDropped)
{
    BasicProcessor p;
    collect(p, DxfText()
                   .section("BLOCKS")
                   .block("A", 0)
                   .polyline(0, {{0, 0}, {1, 0}})
                   .line(9, 0, 0, 2, 0)
                   .line(0, 3, 3, 3, 3)
                   .polyline(0, {{5, 5}, {5, 5}, {5, 5}})
                   .polyline(0, {})
                   .line(0, 0, 0, 0, 1)
                   .endBlock()
                   .endSection());
    Block const& b = onlyBlock(p);
    ASSERT_EQ(b.polylines.size(), 1u);
    EXPECT_EQ(b.polylines.front().index, 0);
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines.front().index, 1);
    EXPECT_EQ(b.lines.back().index, 4);  // the two removed polylines took 2 and 3
    Line const& l = b.lines.front();
    // The layer belongs to the line itself: its end points keep layer 0 although the line is on 9.
    EXPECT_EQ(l.layer, 9);
    EXPECT_EQ(l.start.layer, 0);
    EXPECT_EQ(l.end.layer, 0);
    EXPECT_EQ(l.end.kind, 0);
    EXPECT_EQ(l.end.x, 2.0);
}

// Every group gets a value different from its field's default, so a field that is filled from the
// wrong group or not at all shows up in the comparison.
TEST(Collector, FilesPointsTextsAndInsertsWithTheirFields)
{
    BasicProcessor p;
    collect(p, DxfText()
                   .section("BLOCKS")
                   .group(0, "BLOCK").group(8, 3).group(2, "A").group(70, 64).group(10, 7).group(20, 8)
                   .point(4, 1, 2).group(30, 3).group(39, 4).group(40, 9).group(50, 5)
                   .group(0, "TEXT").group(8, 2).group(10, 1).group(20, 2).group(40, 0.5).group(50, 90)
                   .group(1, "T").group(7, "STD")
                   .endBlock()
                   .endSection()
                   .section("ENTITIES")
                   .group(0, "INSERT").group(2, "A").group(8, 6).group(10, 3).group(20, 4).group(50, 30)
                   .group(42, 2).group(999, "BUNDLE:3")
                   .endSection());
    ASSERT_EQ(p.sections.size(), 2u);
    Block const& b = p.sections.front().blocks.front();
    EXPECT_EQ(b.layer, 3);
    EXPECT_EQ(b.name, "A");
    EXPECT_EQ(b.flags, 64);
    EXPECT_EQ(b.x, 7.0);
    EXPECT_EQ(b.y, 8.0);
    ASSERT_EQ(b.points.size(), 1u);
    Point const& pt = b.points.front();
    EXPECT_EQ(pt.layer, 4);
    // The last value, t, stays 0 although the point carries a group 40 of 9; groups 30, 39 and 50
    // do arrive as z, thickness and angle.
    EXPECT_EQ(std::vector<double>({pt.x, pt.y, pt.z, pt.thickness, pt.angle, pt.t}),
              std::vector<double>({1, 2, 3, 4, 5, 0}));
    ASSERT_EQ(b.texts.size(), 1u);
    Text const& t = b.texts.front();
    EXPECT_EQ(t.layer, 2);
    EXPECT_EQ(std::vector<double>({t.x, t.y, t.height, t.angle}), std::vector<double>({1, 2, 0.5, 90}));
    EXPECT_EQ(t.text, "T");
    // The style given in group 7 is not carried into the record.
    EXPECT_EQ(t.style, "");
    Section const& entities = p.sections.back();
    ASSERT_EQ(entities.inserts.size(), 1u);
    Insert const& i = entities.inserts.front();
    EXPECT_EQ(i.layer, 6);
    EXPECT_EQ(i.name, "A");
    // Only the position arrives from the numbers of an INSERT: rotation and scaleY stay 0 in spite
    // of the 30 in group 50 and the 2 in group 42. The bundle count in the 999 comment leaves no
    // trace either.
    EXPECT_EQ(std::vector<double>({i.x, i.y, i.rotation, i.scaleY}), std::vector<double>({3, 4, 0, 0}));
    EXPECT_EQ(i.bundle, 0);
}

TEST(Collector, TextsGoToTheBlockOrElseTheSection)
{
    BasicProcessor p;
    DxfText t;
    t.section("BLOCKS");
    text(t, "before").block("A", 0);
    text(t, "inside").endBlock();
    text(t, "after").endSection();
    collect(p, t);
    ASSERT_EQ(p.sections.size(), 1u);
    Section const& s = p.sections.front();
    // Texts before and after the block both go to the section, in file order, so the end of a
    // block has to hand texts back to the section.
    ASSERT_EQ(s.texts.size(), 2u);
    EXPECT_EQ(s.texts.front().text, "before");
    EXPECT_EQ(s.texts.back().text, "after");
    ASSERT_EQ(s.blocks.front().texts.size(), 1u);
    EXPECT_EQ(s.blocks.front().texts.front().text, "inside");
}

TEST(Collector, DropsEntitiesOutsideTheirLists)
{
    // The grammar never gives these orders; the collector ignores them.
    BasicProcessor p;
    // One state serves all the calls below. No section is open yet, so each of these callbacks has
    // to cope without any list to file into.
    ParseState s;
    s.text = "lost";
    p.onNewText(s);
    p.onBeginBlock(s);
    p.onBeginPolyline(s);
    p.onNewVertex(s);
    p.onNewPoint(s);
    p.onNewLine(s);
    p.onNewInsert(s);
    s.name = "E";
    p.onBeginSection(s);
    p.onEndSection(s);
    // The ended section is still the last one in p.sections, but it is closed: a text or insert
    // that comes now must not land in it.
    p.onNewText(s);
    p.onNewInsert(s);
    ASSERT_EQ(p.sections.size(), 1u);
    EXPECT_TRUE(p.sections.front().texts.empty());
    EXPECT_TRUE(p.sections.front().blocks.empty());
    EXPECT_TRUE(p.sections.front().inserts.empty());
}

// A pair of points with the expected answer; the sign of tolerance selects which isSamePos
// overload is asked.
struct SamePosCase {
    Point a, b;
    double tolerance;  // < 0: the relative test
    bool same;
};

TEST(Collector, SamePositionTests)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // The relative test passes a gap of 1e-7 at 1e6, a ratio of 1e-13, and fails 1e-9 at 2, a
    // ratio of 5e-10. Near zero it gives no absolute slack, so 1e-300 differs from 0. A given
    // tolerance holds for each axis apart: offsets of 0.001 in x and y pass 0.0011 although the
    // points are about 0.0014 apart. Tolerance 0 accepts equal coordinates only, and not the next
    // double.
    SamePosCase const cases[] = {
        {Point(1e6, 5), Point(1e6 + 1e-7, 5), -1, true},
        {Point(0, 0), Point(1e-300, 0), -1, false},
        {Point(0, 0), Point(0, 0), -1, true},
        {Point(1, 2), Point(1, 2 + 1e-9), -1, false},
        {Point(nan, 0), Point(nan, 0), -1, false},
        // an infinite coordinate would have the infinite bound to pass
        {Point(5, 0), Point(inf, 0), -1, false},
        {Point(inf, 0), Point(5, 0), -1, false},
        {Point(0, 5), Point(0, -inf), -1, false},
        {Point(inf, inf), Point(inf, inf), -1, false},
        {Point(1, 1), Point(1, 1), 0, true},
        {Point(1, 1), Point(1, std::nextafter(1.0, 2.0)), 0, false},
        {Point(1, 1), Point(1.001, 0.999), 0.0011, true},
        {Point(1, 1), Point(1, 1), nan, false},
    };
    for (SamePosCase const& c : cases) {
        // NaN < 0 is false, so the case with a NaN tolerance goes to the overload with a
        // tolerance, as it should.
        bool const same = c.tolerance < 0 ? isSamePos(c.a, c.b) : isSamePos(c.a, c.b, c.tolerance);
        EXPECT_EQ(same, c.same) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y << " tol " << c.tolerance;
    }
}

TEST(Collector, ScalingASectionLeavesAnglesAndSectionTextsAlone)
{
    BasicProcessor p;
    DxfText dxf;
    dxf.section("BLOCKS");
    text(dxf, "section")
        .group(0, "BLOCK").group(2, "A").group(10, 1).group(20, 1)
        .polyline(0, {{1, 2}, {3, 4}})
        .point(0, 1, 2).group(30, 3).group(39, 4).group(50, 5)
        .line(0, 1, 1, 2, 2)
        .group(0, "TEXT").group(10, 1).group(20, 1).group(40, 1).group(50, 45)
        .endBlock()
        .group(0, "INSERT").group(2, "A").group(10, 5).group(20, 6).group(42, 3).group(50, 7)
        .endSection();
    collect(p, dxf);
    Section& s = p.sections.front();
    // Set by hand because collected inserts carry 0 in both fields, and 0 would stay 0 even if
    // scaling wrongly touched them.
    s.inserts.front().rotation = 7;
    s.inserts.front().scaleY = 3;
    scaleObjectsInSection(s, 2.0);
    Block const& b = s.blocks.front();
    EXPECT_EQ(xy(b.polylines.front().vertices), (XY{{2, 4}, {6, 8}}));
    Point const& pt = b.points.front();
    // Only x and y of a point are doubled; z, thickness and angle keep 3, 4 and 5.
    EXPECT_EQ(std::vector<double>({pt.x, pt.y, pt.z, pt.thickness, pt.angle}), std::vector<double>({2, 4, 3, 4, 5}));
    EXPECT_EQ(b.lines.front().end.x, 4.0);
    Text const& t = b.texts.front();
    // The height of a block's text is a length and grows with its position, from 1 to 2; the angle
    // stays 45.
    EXPECT_EQ(std::vector<double>({t.x, t.y, t.height, t.angle}), std::vector<double>({2, 2, 2, 45}));
    EXPECT_EQ(std::vector<double>({b.x, b.y}), std::vector<double>({2, 2}));
    Insert const& i = s.inserts.front();
    // The insert moves from (5, 6) to (10, 12), in step with the scaled blocks, while its own
    // rotation and scale factor stay.
    EXPECT_EQ(std::vector<double>({i.x, i.y, i.rotation, i.scaleY}), std::vector<double>({10, 12, 7, 3}));
    // A text held by the section itself is not scaled: its x is still 1, where a scaled one would
    // be 2.
    EXPECT_EQ(std::vector<double>({s.texts.front().x, s.texts.front().height}), std::vector<double>({1, 0}));
}

// A block holding an INSERT fails and is read again at section level: its
// text and polyline come a second time and must not be filed again.
TEST(Collector, FailedBlockIsNotFiledTwice)
{
    BasicProcessor p;
    DxfText t;
    t.section("BLOCKS").block("A", 0);
    text(t, "T")
        .polyline(0, {{0, 0}, {1, 1}})
        .group(0, "INSERT").group(2, "X")
        .polyline(0, {{7, 7}, {8, 8}})
        .endBlock()
        .block("C", 0)
        .polyline(0, {{2, 2}, {3, 3}})
        .endBlock()
        .endSection();
    // Giving up on a block does not stop the parse, so the result is still complete.
    Grammar::Result const r = collect(p, t);
    EXPECT_TRUE(r.complete);
    Section const& s = p.sections.front();
    // The failed block stays in the section with what was read before the INSERT, and C follows it
    // as the second block.
    ASSERT_EQ(s.blocks.size(), 2u);
    Block const& a = s.blocks.front();
    // Neither the second reading of (0, 0)-(1, 1) nor the polyline at (7, 7), which follows the
    // INSERT, may be added to A.
    ASSERT_EQ(a.polylines.size(), 1u);
    EXPECT_EQ(xy(a.polylines.front().vertices), (XY{{0, 0}, {1, 1}}));
    EXPECT_EQ(a.texts.size(), 1u);
    ASSERT_EQ(s.inserts.size(), 1u);
    EXPECT_EQ(s.inserts.front().name, "X");
    Block const& c = s.blocks.back();
    ASSERT_EQ(c.polylines.size(), 1u);
    EXPECT_EQ(xy(c.polylines.front().vertices), (XY{{2, 2}, {3, 3}}));
}

// An unterminated polyline fails its block; nothing read later, in this
// section or the next, may reach that block's polyline.
TEST(Collector, FailedBlockReceivesNoLaterVertices)
{
    // The POLYLINE has no SEQEND, so its block fails while a vertex list is still open. The later
    // polylines use other coordinates, so any vertex that strays into that list is seen at once.
    BasicProcessor p;
    Grammar::Result const r = collect(p, DxfText()
                                             .section("BLOCKS")
                                             .block("A", 0)
                                             .group(0, "POLYLINE")
                                             .vertex(0, 0, 0)
                                             .vertex(0, 1, 1)
                                             .endBlock()
                                             .endSection()
                                             .section("ENTITIES")
                                             .polyline(0, {{5, 5}, {6, 6}})
                                             .endSection()
                                             .section("MORE")
                                             .block("B", 0)
                                             .polyline(0, {{2, 2}, {3, 3}})
                                             .endBlock()
                                             .endSection());
    EXPECT_TRUE(r.complete);
    ASSERT_EQ(p.sections.size(), 3u);
    Block const& a = p.sections.front().blocks.front();
    // The unfinished polyline is kept with the two vertices it had when the block failed.
    ASSERT_EQ(a.polylines.size(), 1u);
    EXPECT_EQ(xy(a.polylines.front().vertices), (XY{{0, 0}, {1, 1}}));
    Block const& b = p.sections.back().blocks.front();
    ASSERT_EQ(b.polylines.size(), 1u);
    EXPECT_EQ(xy(b.polylines.front().vertices), (XY{{2, 2}, {3, 3}}));
}

// Section boundaries close whatever a block left open, even when no other
// entity came to end it.
TEST(Collector, SectionBoundariesClearBlockPointers)
{
    // The callbacks are called directly, with no end of polyline or block, so that the section
    // boundary alone has to do the clearing.
    BasicProcessor p;
    ParseState s;
    p.onBeginSection(s);
    p.onBeginBlock(s);
    p.onBeginPolyline(s);
    s.x = 1;
    p.onNewVertex(s);
    p.onEndSection(s);
    EXPECT_EQ(p.currentVertices, nullptr);
    EXPECT_EQ(p.currentPolylines, nullptr);
    EXPECT_EQ(p.currentPoints, nullptr);
    EXPECT_EQ(p.currentLines, nullptr);
    // The second section opens no block. The polyline, vertex, point and line that follow would
    // reach the first section's block through any pointer left over.
    p.onBeginSection(s);
    p.onBeginPolyline(s);
    s.x = 2;
    p.onNewVertex(s);
    p.onNewPoint(s);
    p.onNewLine(s);
    Block const& a = p.sections.front().blocks.front();
    ASSERT_EQ(a.polylines.size(), 1u);
    // Only the vertex with x = 1 is there; the one with x = 2 was dropped.
    EXPECT_EQ(a.polylines.front().vertices.size(), 1u);
    EXPECT_TRUE(a.points.empty());
    EXPECT_TRUE(a.lines.empty());

    // The same without the ENDSEC: a new section alone closes the block.
    BasicProcessor q;
    q.onBeginSection(s);
    q.onBeginBlock(s);
    q.onBeginPolyline(s);
    q.onBeginSection(s);
    EXPECT_EQ(q.currentVertices, nullptr);
    EXPECT_EQ(q.currentPolylines, nullptr);
}

// A processor's own end of block runs for a block the grammar gave up on.
TEST(Collector, FailedBlockEndsThroughTheProcessorsOwnEndBlock)
{
    // Records, for each end of block, how many polylines the block holds at that moment; 99 stands
    // for no open polyline list.
    struct Counting : BasicProcessor {
        std::vector<std::size_t> polylinesAtEnd;
        void onEndBlock(ParseState const& state) override
        {
            // Counted before the base class ends the block, while the list is still open.
            polylinesAtEnd.push_back(currentPolylines ? currentPolylines->size() : 99);
            BasicProcessor::onEndBlock(state);
        }
    } p;
    collect(p, DxfText()
                   .section("BLOCKS")
                   .block("A", 0)
                   .polyline(0, {{0, 0}, {1, 1}})
                   .group(0, "INSERT").group(2, "X")
                   .endBlock()
                   .block("B", 0)
                   .endBlock()
                   .endSection());
    // A ends with its one polyline and B with none. Two entries also mean that the ENDBLK of the
    // failed block, read again at section level, does not end A a second time.
    EXPECT_EQ(p.polylinesAtEnd, (std::vector<std::size_t>{1, 0}));
}

} // namespace
