// Cut lines as real drawings leave them, imported end to end: a stray line
// at a vertex of a closed cut line, joints a little apart, a last vertex
// near the first.
#include "PatternRead.h"

#include "TrelDB/Document.h"
#include "ZelCore/HostRecord.h"
#include "support/ImportRun.h"

using namespace PatternTest;

namespace {

using XY = std::vector<std::pair<double, double>>;

struct Imported {
    int pieces = 0;
    XY contour;           // the first piece's cut contour
    QStringList warnings;  // the lines that name the piece
};

Imported import(DxfText const& body, char const* unit = "1")
{
    QSettings().setValue("aama_import_options", QStringList({unit, "1", "0", "0"}));
    ZelSystem::HostRecord::instance().clear();
    std::string const text = oneBlock("P1", body);
    TrelTest::ImportRun const run = TrelTest::importBytes(QByteArray(text.data(), int(text.size())), "DXF-AAMA");
    Imported out;
    out.pieces = run.pieceCount();
    EXPECT_EQ(run.result, out.pieces > 0);  // a file whose only piece is left out fails
    if (out.pieces > 0)
        for (auto const& p : run.document->pieces()[0]->contours[0]->points)
            out.contour.emplace_back(p->x, p->y);
    out.warnings = run.messages.filter("\"P1\"");
    return out;
}

XY const kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// The L (0,0) (10,0) (10,5) (5,5) (5,10) (0,10) as six LINEs in drawing
// order, the starts of lines 2 and 4 moved right by dx.
DxfText lShape(double dx)
{
    XY const c{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}};
    DxfText t;
    for (std::size_t i = 0; i < 6; ++i)
        t.line(1, c[i].first + (i == 2 || i == 4 ? dx : 0), c[i].second, c[i + 1].first, c[i + 1].second);
    return t;
}

} // namespace

TEST(CutLineImport, StrayLineAtAVertexOfAClosedCutLineIsLeftOut)
{
    struct Case {
        char const* name;
        XY square;
        double x, y;  // the stray line runs from here to (x - 0.5, y + 0.3)
        XY contour;
    } const cases[] = {
        {"at the start", kSquare, 0, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"at the last vertex", kSquare, 0, 10, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"at another vertex", kSquare, 10, 10, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"at the start, drawn from another corner", {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}, 0, 0,
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
    };
    for (Case const& c : cases) {
        DxfText t;
        t.polyline(1, c.square).line(1, c.x, c.y, c.x - 0.5, c.y + 0.3);
        Imported const r = import(t);
        ASSERT_EQ(r.pieces, 1) << c.name;
        EXPECT_EQ(r.contour, c.contour) << c.name;
        ASSERT_EQ(r.warnings.size(), 1) << c.name;
        EXPECT_EQ(r.warnings[0], "Piece \"P1\": 1 cut-line entry left out: the cut line closes without it.")
            << c.name;
    }
    // an open cut line with an entry left over still does not chain
    DxfText t;
    t.polyline(1, {{0, 0}, {10, 0}, {10, 10}}).line(1, 20, 20, 30, 20);
    Imported const open = import(t);
    EXPECT_EQ(open.pieces, 0);
    ASSERT_EQ(open.warnings.size(), 1);
    EXPECT_TRUE(open.warnings[0].contains("does not chain")) << open.warnings[0].toStdString();
}

TEST(CutLineImport, JointsApartByLessThanAThousandthJoin)
{
    for (double dx : {2e-6, 1e-5, 9e-4}) {
        Imported const r = import(lShape(dx));
        ASSERT_EQ(r.pieces, 1) << dx;
        EXPECT_TRUE(r.warnings.isEmpty()) << dx;
        EXPECT_EQ(r.contour.size(), 6u) << dx;  // one vertex at each joint
    }
    Imported const apart = import(lShape(2e-3));
    EXPECT_EQ(apart.pieces, 0);
    EXPECT_EQ(apart.warnings.size(), 1);

    // Inches written with six decimals: the joints differ in the last digit,
    // 2.5e-6 cm apart once scaled.
    DxfText t;
    t.line(1, 0, 0, 3.937008, 0).line(1, 3.937007, 0, 3.937008, 1.968504);
    t.line(1, 3.937007, 1.968504, 0, 1.968504).line(1, 0, 1.968504, 0, 0);
    Imported const inches = import(t, "0");
    ASSERT_EQ(inches.pieces, 1);
    EXPECT_EQ(inches.contour.size(), 4u);
}

TEST(CutLineImport, RealLastVertexNearTheStartOfOneEntryStays)
{
    XY const drawn{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.05}};
    XY const expected(drawn.begin(), drawn.end());
    DxfText one;
    one.polyline(1, drawn);
    EXPECT_EQ(import(one).contour, expected);
    // drawn as two polylines it was kept already
    DxfText two;
    two.polyline(1, {{0, 0}, {10, 0}, {10, 10}}).polyline(1, {{10, 10}, {0, 10}, {0, 0.05}});
    EXPECT_EQ(import(two).contour, expected);
    // a closing copy is still dropped
    DxfText closed;
    closed.polyline(1, kSquare);
    EXPECT_EQ(import(closed).contour, (XY{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}
