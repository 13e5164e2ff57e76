// Notches and drill holes of the pattern formats: layer-4 points mark the
// vertices and line ends they lie on when the block ends, or are inserted
// where they lie between two; layer-13 points are drill holes.
#include "PatternRead.h"

#include "TrelDB/Document.h"
#include "support/ImportRun.h"

#include <cmath>

using namespace PatternTest;
using ZelSystem::DXF::AAMAProcessor;
using ZelSystem::DXF::TIIPProcessor;

namespace {

using XYs = std::vector<std::pair<double, double>>;

DxfText& notch(DxfText& t, double x, double y, double z, double angle, double thickness = 0.0)
{
    return t.point(4, x, y).group(30, z).group(50, angle).group(39, thickness);
}

void expectNotch(Point const& v, double z, double angle, double thickness = 0.0)
{
    EXPECT_EQ(v.kind, 3);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.angle, angle);
    EXPECT_EQ(v.thickness, thickness);
}

DxfPieces only(std::vector<DxfPieces> const& pieces)
{
    EXPECT_EQ(pieces.size(), 1u);
    return pieces.empty() ? DxfPieces() : pieces[0];
}

} // namespace

TEST(AamaCollection, DrillHolesInFileOrderAndOtherPointsDropped)
{
    std::unique_ptr<AAMAProcessor> p = fresh<AAMAProcessor>();
    read(*p, oneBlock("P", DxfText()
                               .point(13, 1, 1)
                               .polyline(1, {{0, 0}, {10, 0}, {10, 10}})
                               .point(13, 3, 2)
                               .point(2, 5, 5)
                               .point(4, 7, 7)));
    ZelSystem::DXF::Block const* b = nullptr;
    for (auto const& s : p->sections)
        for (auto const& bl : s.blocks)
            b = &bl;
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->points.size(), 1u);  // only the notch stays, until the build
    EXPECT_EQ(b->points.front().layer, 4);
    DxfPieces const piece = only(p->collectPieces());
    XYs holes;
    for (Point const& h : piece.punchHoles)
        holes.emplace_back(h.x, h.y);
    EXPECT_EQ(holes, (XYs{{1, 1}, {3, 2}}));
}

// A notch is kept until its block ends, so it marks whatever lies under it,
// read before or after it: a notch before the cut line, a cut line of LINEs,
// a point on the last polyline and on other entities at once.
TEST(AamaCollection, NotchesMarkEveryVertexAndLineEndAtTheEndOfTheBlock)
{
    for (bool tiip : {false, true}) {
        DxfText body;
        notch(body, 0, 0, 1, 90);  // before any polyline
        body.polyline(1, {{0, 0}, {10, 0}, {10, 10}})
            .line(1, 10, 10, 0, 10)
            .line(1, 0, 10, 0, 0)
            .polyline(8, {{10, 10}, {5, 5}});
        notch(body, 10.0005, 9.9995, 2, 180, 4);  // on the last polyline, a line and the first polyline
        std::vector<DxfPieces> const pieces =
            tiip ? records<TIIPProcessor>(oneBlock("P", body)) : records<AAMAProcessor>(oneBlock("P", body));
        DxfPieces const piece = only(pieces);
        Polyline const& outline = piece.outline.at(0);
        EXPECT_EQ(kinds(outline), (std::vector<int>{3, 0, 3}));
        expectNotch(vertexAt(outline, 0), 1, 90);
        expectNotch(vertexAt(outline, 2), 2, 180, 4);
        Polyline const& top = piece.outline.at(1);
        EXPECT_EQ(kinds(top), (std::vector<int>{3, 0}));
        expectNotch(vertexAt(top, 0), 2, 180, 4);
        Polyline const& left = piece.outline.at(2);
        EXPECT_EQ(kinds(left), (std::vector<int>{0, 3}));
        expectNotch(vertexAt(left, 1), 1, 90);
        EXPECT_EQ(kinds(piece.internalLines.at(3)), (std::vector<int>{3, 0}));
    }
}

TEST(AamaCollection, LaterNotchOnOneVertexWins)
{
    DxfText body;
    body.polyline(1, {{0, 0}, {10, 0}, {10, 10}});
    notch(body, 10.0004, 0, 1, 10);
    body.polyline(8, {{20, 20}, {30, 30}});
    notch(body, 9.9996, 0.0001, 2, 20);
    DxfPieces const piece = only(records<AAMAProcessor>(oneBlock("P", body)));
    expectNotch(vertexAt(piece.outline.at(0), 1), 2, 20);
}

TEST(AamaCollection, NotchBetweenVerticesIsInsertedInOrderAlongTheSegment)
{
    for (bool tiip : {false, true}) {
        DxfText body;
        body.polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
        notch(body, 7, 0.00002, 3, 90, 1);  // between (0,0) and (10,0), read first
        notch(body, 2, -0.0009, 4, 270);    // on the same segment, nearer its start
        notch(body, 10, 4, 5, 0);           // on the second segment
        notch(body, 12, 0, 6, 0);           // beyond the segment's end: nothing
        notch(body, 5, 0.0011, 7, 0);       // just too far from the line
        notch(body, 7, 0.00002, 8, 45, 2);  // again where the first one is: one vertex, the later values
        std::vector<DxfPieces> const pieces =
            tiip ? records<TIIPProcessor>(oneBlock("P", body)) : records<AAMAProcessor>(oneBlock("P", body));
        DxfPieces const piece = only(pieces);
        Polyline const& outline = piece.outline.at(0);
        EXPECT_EQ(xy(outline), (XYs{{0, 0}, {2, 0}, {7, 0}, {10, 0}, {10, 4}, {10, 10}, {0, 0}}));
        EXPECT_EQ(kinds(outline), (std::vector<int>{0, 3, 3, 0, 3, 0, 0}));
        expectNotch(vertexAt(outline, 1), 4, 270);
        expectNotch(vertexAt(outline, 2), 8, 45, 2);
        expectNotch(vertexAt(outline, 4), 5, 0);
    }
}

// However many notches lie between vertices, each goes where it lies: on a
// long and a short segment, none beyond an end.
TEST(AamaCollection, FewOrManyNotchesBetweenVerticesAreInsertedAlike)
{
    for (int count : {1, 8, 9, 40}) {
        DxfText body;
        body.polyline(1, {{0, 0}, {1000, 0}, {1000, 0.5}, {0, 0.5}});
        XYs expected{{0, 0}};
        for (int i = 0; i < count; ++i) {
            double const x = 10.0 + 20.0 * i;
            notch(body, x, 0.0002, i, 90);  // on the long bottom segment
            expected.emplace_back(x, 0);
        }
        notch(body, 1000, 0.25, 99, 0);  // on the short right side
        notch(body, 1200, 0, 98, 0);     // beyond every end: nothing
        expected.insert(expected.end(), {{1000, 0}, {1000, 0.25}, {1000, 0.5}, {0, 0.5}});
        DxfPieces const piece = only(records<AAMAProcessor>(oneBlock("P", body)));
        Polyline const& outline = piece.outline.at(0);
        EXPECT_EQ(xy(outline), expected) << count << " notches";
        for (int i = 0; i < count; ++i)
            expectNotch(vertexAt(outline, std::size_t(i + 1)), i, 90);
        expectNotch(vertexAt(outline, std::size_t(count + 2)), 99, 0);
    }
}

// The polyline a cut-line LINE becomes runs from its start through its
// notches to its end, under the line's index.
TEST(AamaCollection, NotchesOnALineRunThroughItsPolyline)
{
    DxfText body;
    body.line(1, 10, 0, 0, 0);
    notch(body, 3, 0, 1, 90);
    notch(body, 8, 0.0005, 2, 90);
    body.polyline(1, {{0, 0}, {5, 8}, {10, 0}});
    notch(body, 10, 0, 3, 0);  // on the line's start and the polyline's end
    DxfPieces const piece = only(records<AAMAProcessor>(oneBlock("P", body)));
    ASSERT_EQ(keys(piece.outline), (std::vector<int>{0, 1}));
    Polyline const& line = piece.outline.at(0);
    EXPECT_EQ(line.index, 0);
    EXPECT_EQ(line.flags, -1);
    EXPECT_EQ(xy(line), (XYs{{10, 0}, {8, 0}, {3, 0}, {0, 0}}));
    EXPECT_EQ(kinds(line), (std::vector<int>{3, 3, 3, 0}));
    expectNotch(vertexAt(line, 0), 3, 0);
    expectNotch(vertexAt(line, 1), 2, 90);
    expectNotch(vertexAt(line, 2), 1, 90);
    EXPECT_EQ(kinds(piece.outline.at(1)), (std::vector<int>{0, 0, 3}));
}

TEST(AamaCollection, RefinementWithAVertexUnderTheNotchTakesItsPlaceNotchAndAll)
{
    // The refinement has a vertex under the notch, the cut line only a
    // segment: the notch marks the vertex, goes into the cut line too, and
    // the refinement, which passes through the cut line, takes its place.
    DxfText body;
    body.polyline(1, {{0, 0}, {10, 0}}).polyline(1, {{10, 0}, {10, 10}, {0, 0}});
    body.polyline(84, {{0, 0}, {4, 0.001}, {10, 0}});
    notch(body, 4, 0.001, 1, 90);
    DxfPieces const piece = only(records<AAMAProcessor>(oneBlock("P", body)));
    EXPECT_EQ(xy(piece.outline.at(0)), (XYs{{0, 0}, {4, 0.001}, {10, 0}}));
    EXPECT_EQ(kinds(piece.outline.at(0)), (std::vector<int>{0, 3, 0}));
}

// Patterns end dart legs, internal, sewing, fold and grade-reference lines
// on a notch of the cut line: the notch marks their vertex and still goes
// into every other line it lies on between two vertices.
TEST(AamaCollection, NotchOnAVertexOfOneLineGoesIntoTheOthersItLiesOn)
{
    struct Case {
        char const* name;
        bool polyline;  // the other line a POLYLINE, else a LINE
        int layer;
        XYs other;
    };
    Case const cases[] = {
        {"internal LINE ending on it", false, 8, {{5, 5}, {5, 0}}},
        {"internal LINE starting on it", false, 8, {{5, 0}, {5, 5}}},
        {"internal polyline ending on it", true, 8, {{2, 5}, {4, 4}, {5, 0.0004}}},
        {"sewing line through it", true, 14, {{1, 1}, {5, 0}, {9, 1}}},
        {"mirror line ending on it", false, 6, {{5, 0}, {5, 10}}},
    };
    for (Case const& c : cases) {
        for (bool tiip : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (tiip ? " (TIIP)" : ""));
            DxfText body;
            TrelTest::Layer const cut = tiip ? TrelTest::Layer("1,0") : TrelTest::Layer(1);
            body.polyline(cut, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
            if (c.polyline)
                body.polyline(c.layer, c.other);
            else
                body.line(c.layer, c.other[0].first, c.other[0].second, c.other[1].first, c.other[1].second);
            notch(body, 5, 0, 2, 270);
            std::vector<DxfPieces> const pieces =
                tiip ? records<TIIPProcessor>(oneBlock("P", body)) : records<AAMAProcessor>(oneBlock("P", body));
            DxfPieces const piece = only(pieces);
            Polyline const& outline = piece.outline.at(0);
            EXPECT_EQ(xy(outline), (XYs{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
            EXPECT_EQ(kinds(outline), (std::vector<int>{0, 3, 0, 0, 0, 0}));
            expectNotch(vertexAt(outline, 1), 2, 270);
            // The other line keeps its vertices, the one under the point a notch.
            if (c.layer == 6)
                continue;
            PolylineMap const& set = c.layer == 14 ? piece.sewingLines : piece.internalLines;
            ASSERT_EQ(set.size(), 1u);
            Polyline const& other = set.begin()->second;
            EXPECT_EQ(xy(other), c.other);
            for (Point const& v : other.vertices)
                EXPECT_EQ(v.kind, std::fabs(v.x - 5) <= 0.001 && std::fabs(v.y) <= 0.001 ? 3 : 0);
        }
    }
}

// A point on a vertex of the cut line is inserted into none of its
// segments, even one it lies on: a cut line that doubles back on itself.
TEST(AamaCollection, NotchOnAVertexOfALineIsNotInsertedIntoItsOwnSegments)
{
    DxfText body;
    body.polyline(1, {{0, 0}, {10, 0}, {10, 5}, {5, 0.0005}, {5, 10}, {0, 10}, {0, 0}});
    notch(body, 5, 0, 1, 90);
    DxfPieces const piece = only(records<AAMAProcessor>(oneBlock("P", body)));
    EXPECT_EQ(kinds(piece.outline.at(0)), (std::vector<int>{0, 0, 0, 3, 0, 0, 0}));
}

// The cut contour of the whole import has the notch at the foot of an
// internal line.
TEST(PatternImportNotches, NotchUnderAnInternalLinesEndIsOnTheCutContour)
{
    DxfText body;
    body.polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}).line(8, 5, 5, 5, 0);
    notch(body, 5, 0, 0, 270);
    QSettings().setValue("aama_import_options", QStringList({"1", "1", "0", "0"}));
    std::string const text = oneBlock("P", body);
    TrelTest::ImportRun const run = TrelTest::importBytes(QByteArray(text.data(), int(text.size())), "DXF-AAMA");
    ASSERT_TRUE(run.result);
    ASSERT_EQ(run.pieceCount(), 1);
    ZelSystem::Piece const& piece = *run.document->pieces()[0];
    ASSERT_EQ(piece.contours.size(), 1u);
    XYs notches;
    for (auto const& p : piece.contours[0]->points())
        if (p->hasNotch())
            notches.emplace_back(p->x, p->y);
    EXPECT_EQ(notches, (XYs{{5, 0}}));
}

TEST(AamaCollection, NotchBetweenVerticesGoesIntoEveryPolylineUnderIt)
{
    DxfText body;
    body.polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}).polyline(14, {{0, 0}, {10, 0}});
    notch(body, 6, 0, 1, 90);
    DxfPieces const piece = only(records<AAMAProcessor>(oneBlock("P", body)));
    EXPECT_EQ(xy(piece.outline.at(0)), (XYs{{0, 0}, {6, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(xy(piece.sewingLines.at(1)), (XYs{{0, 0}, {6, 0}, {10, 0}}));
}

TEST(AamaCollection, NotchesAtInfiniteCoordinatesMarkNothing)
{
    DxfText body;
    body.polyline(1, {{0, 0}, {10, 0}, {10, 10}});
    body.raw("0\nPOINT\n8\n4\n10\n1e400\n20\n0\n").raw("0\nPOINT\n8\n4\n10\n5\n20\n-1e400\n");
    DxfPieces const piece = only(records<AAMAProcessor>(oneBlock("P", body)));
    EXPECT_EQ(kinds(piece.outline.at(0)), (std::vector<int>{0, 0, 0}));
}

// A POINT outside any block is filed nowhere, and nothing is taken off a
// point list for it.
TEST(AamaCollection, PointOutsideABlockTouchesNoList)
{
    std::unique_ptr<AAMAProcessor> p = fresh<AAMAProcessor>();
    read(*p, DxfText().beginBlocks().endFile().str());
    for (int layer : {4, 13, 2}) {
        ZelSystem::DXF::ParseState state;
        state.layer = layer;
        p->onNewPoint(state);
    }
    ZelSystem::DXF::ParseState block;
    block.name = "LATE";
    p->onBeginSection(ZelSystem::DXF::ParseState());
    p->onBeginBlock(block);
    ZelSystem::DXF::ParseState hole;
    hole.layer = 13;
    hole.x = 2;
    p->onNewPoint(hole);
    p->onEndBlock(ZelSystem::DXF::ParseState());
    p->onNewPoint(hole);  // after the block: nowhere
    ASSERT_FALSE(p->sections.back().blocks.empty());
    ZelSystem::DXF::Block const& b = p->sections.back().blocks.back();
    EXPECT_TRUE(b.points.empty());
    ASSERT_EQ(b.punchHoles.size(), 1u);
    EXPECT_EQ(b.punchHoles.front().x, 2.0);
}
