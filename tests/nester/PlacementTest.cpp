// The nester build: the marker's state checks, progress, the placement of
// piece and stand-by inserts, and what a failing host status leaves behind.
#include "NesterTestUtil.h"

#include "AssertionError.h"
#include "support/TestSupport.h"

#include <functional>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using namespace NesterTest;

namespace {

using Placement = PlacementObserver::Placement;

// A file of one piece block "B" (NAME:P, SIZE:1, more texts) and the inserts.
QByteArray onePiece(std::vector<std::string> const& blockTexts, std::function<void(DxfText&)> const& inserts)
{
    DxfText dxf;
    dxf.beginBlocks();
    std::vector<std::string> texts = {"NAME:P", "STYLE:S1", "SIZE:1"};
    texts.insert(texts.end(), blockTexts.begin(), blockTexts.end());
    block(dxf, "B", texts);
    block(dxf, "POLYSTANDBY1", {"SIZE:1"});
    entities(dxf);
    inserts(dxf);
    return finish(dxf);
}

QStringList withPrefix(QString const& prefix) { return calls(prefix); }

class NesterPlacement : public Fixture {};

} // namespace

TEST_F(NesterPlacement, ProgressOfABuild)
{
    Drawing const d = marker(markerJson({piece("P", {1})}));
    TrelTest::ImportRun const run = import(onePiece({}, [](DxfText& f) { f.insert("B", 0, 0); }), d);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(progress(), (QStringList{"5", "10", "20", "30", "40", "90", "100"}));
    for (auto const& p : HostRecord::instance().progress)
        EXPECT_EQ(p.code, 0x80000);

    TrelTest::resetHost();
    MarkerRecord::instance().injectStatus("Document_Est_En_Mode_Mono_Layer", 3);
    TrelTest::ImportRun const failed = import(onePiece({}, [](DxfText& f) { f.insert("B", 0, 0); }), d);
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(failed.closing(), "Error processing DXF file");
    EXPECT_EQ(progress(), QStringList{"5"});
}

// A marker that is not in a usable state gives a processing error, and the
// file is not read against it. Without a marker the build does not touch one.
TEST_F(NesterPlacement, MarkerNotUsable)
{
    struct Case {
        char const* what;
        std::string json;  // empty: no marker at all
    } const cases[] = {
        {"no marker", ""},
        {"not in mono-layer mode", markerJson({piece("P", {1})}, "", "\"monoLayer\": 0")},
        {"no such fabric", markerJson({piece("P", {1})}, "", "\"fabricNumber\": 2")},
        {"fabric number 0", markerJson({piece("P", {1})}, "", "\"fabricNumber\": 0")},
    };
    for (Case const& c : cases) {
        TrelTest::resetHost();
        MarkerRecord::instance().clear();
        Drawing const d = c.json.empty() ? Drawing() : marker(c.json);
        TrelTest::ImportRun const run = import(onePiece({}, [](DxfText& f) { f.insert("B", 0, 0); }), d);
        EXPECT_FALSE(run.result) << c.what;
        EXPECT_EQ(run.closing(), "Error processing DXF file") << c.what;
        EXPECT_EQ(progress(), QStringList{"5"}) << c.what;
        EXPECT_TRUE(withPrefix("Nom_Fichier").isEmpty()) << c.what;
        if (d) {
            EXPECT_TRUE(d->fabrics[0]->layerAt(1)->placedGroups.empty()) << c.what;
        }
    }
}

TEST_F(NesterPlacement, CanImportOnlyIntoAMonoLayerMarker)
{
    NesterProcessor processor;
    EXPECT_FALSE(processor.canImport(nullptr));
    Document document;
    EXPECT_FALSE(processor.canImport(&document));
    document.setDrawing(marker(markerJson({}, "", "\"monoLayer\": 0")));
    EXPECT_FALSE(processor.canImport(&document));
    document.setDrawing(marker(markerJson({})));
    EXPECT_TRUE(processor.canImport(&document));
    MarkerRecord::instance().injectStatus("Document_Est_En_Mode_Mono_Layer", 9);
    EXPECT_FALSE(processor.canImport(&document));
}

// The insertion point takes the rectangle's lower-left corner, from the
// layer's occupied length read once before the first insert.
TEST_F(NesterPlacement, InsertsMoveFromTheSameOccupiedLength)
{
    std::string const offset = "{\"name\": \"P\", \"sizes\": [{\"size\": 1, \"outline\": [[5,5],[15,5],[15,25],[5,25]]}]}";
    Drawing const d = marker(markerJson({offset}, "", "", "\"occupiedLength\": 50"));
    TrelTest::ImportRun const run =
        import(onePiece({}, [](DxfText& f) { f.insert("B", 0, 0).insert("B", 0, 30).insert("B", 12.5, 60); }), d);
    ASSERT_TRUE(run.result);
    std::vector<Placement> const p = placements(run);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(std::make_pair(p[0].x, p[0].y), std::make_pair(50.0, 0.0));
    EXPECT_EQ(std::make_pair(p[1].x, p[1].y), std::make_pair(50.0, 30.0));
    EXPECT_EQ(std::make_pair(p[2].x, p[2].y), std::make_pair(62.5, 60.0));
    EXPECT_EQ(withPrefix("Get_Longueur_Occupee_Layer"), QStringList{"Get_Longueur_Occupee_Layer(1) -> 50"});
    EXPECT_EQ(withPrefix("Translate_GrPolys").front(), "Translate_GrPolys(group 1, M1, 1, 45 -5)");
    // The host recomputes the occupied length from what lies on the layer.
    EXPECT_EQ(layerOf(d)->occupiedLength, 72.5);
    EXPECT_EQ(placements(run)[0].piece, "P");
    EXPECT_EQ(placements(run)[0].sizeIndex, 1);
    EXPECT_FALSE(placements(run)[0].standBy);
}

// The symmetry and rotation cases: what the group is given, and in which order.
TEST_F(NesterPlacement, SymmetriesAndRotations)
{
    struct Case {
        char const* what;
        std::string pieceFields;
        char const* angle;   // group 50, or null
        char const* yScale;  // group 42, or null
        bool symX, symY;
        double turned;       // the whole angle given to the group
        short base;
        double fine;
    } const cases[] = {
        {"flip in X allowed", "\"symmetryX\": true", nullptr, "-1", true, false, 0, 0, 0},
        {"flip traded for Y and a half turn", "\"symmetryY\": true, \"rotationStep\": 90", "90", "-1", false, true, -90,
         270, 0},
        {"half turn for both symmetries", "\"symmetryX\": true, \"symmetryY\": true", "180", nullptr, true, true, 0, 0,
         0},
        {"30 past the fine allowance", "\"symmetryX\": true, \"symmetryY\": true, \"fineRotation\": 10", "30", nullptr,
         false, false, 30, 0, 30},
        {"175 within the fine allowance", "\"symmetryX\": true, \"symmetryY\": true, \"fineRotation\": 10", "175",
         nullptr, true, true, -5, 0, -5},
        {"flip refused stays requested", "\"symmetryY\": true", nullptr, "-1", true, false, 0, 0, 0},
        {"half turn for X alone", "\"symmetryX\": true", "180", nullptr, true, false, 0, 0, 0},
        {"flip and half turn give Y", "\"symmetryX\": true, \"symmetryY\": true", "180", "-1", false, true, 0, 0, 0},
        {"step 90 splits 100", "\"rotationStep\": 90", "100", nullptr, false, false, 100, 90, 10},
        {"step 90 splits 80", "\"rotationStep\": 90", "80", nullptr, false, false, 80, 90, -10},
        {"no step: the whole angle is fine", "", "200", nullptr, false, false, 200, 0, -160},
        {"a hair below 90 is 90", "\"rotationStep\": 90", "89.9999999", nullptr, false, false, 90, 90, 0},
        {"a hair above -1 flips", "\"symmetryX\": true", nullptr, "-0.9999999", true, false, 0, 0, 0},
        {"1e-6 above -1 flips", "\"symmetryX\": true", nullptr, "-0.999999", true, false, 0, 0, 0},
        {"1e-6 below 30 is 30", "", "29.999999", nullptr, false, false, 30, 0, 30},
        {"past 1e-6 below 30 is 29", "", "29.9999989", nullptr, false, false, 29, 0, 29},
        {"-1.5 truncates to a flip", "\"symmetryX\": true", nullptr, "-1.5", true, false, 0, 0, 0},
        {"-0.5 truncates to no flip", "\"symmetryX\": true", nullptr, "-0.5", false, false, 0, 0, 0},
        {"an infinite angle is 0", "\"rotationStep\": 90", "1e400", nullptr, false, false, 0, 0, 0},
        {"an infinite scale is no flip", "\"symmetryX\": true", nullptr, "-1e400", false, false, 0, 0, 0},
        {"a scale past 16 bits is no flip", "\"symmetryX\": true", nullptr, "-65537", false, false, 0, 0, 0},
        {"a huge angle is reduced first", "\"rotationStep\": 90", "10000000000", nullptr, false, false, 280, 270, 10},
    };
    for (Case const& c : cases) {
        MarkerRecord::instance().clear();
        Drawing const d = marker(markerJson({piece("P", {1}, c.pieceFields)}));
        TrelTest::ImportRun const run = import(onePiece({}, [&c](DxfText& f) {
                                                   f.insert("B", 0, 0);
                                                   if (c.angle)
                                                       f.group(50, c.angle);
                                                   if (c.yScale)
                                                       f.group(42, c.yScale);
                                               }),
                                               d);
        ASSERT_TRUE(run.result) << c.what;
        ASSERT_EQ(placements(run).size(), 1u) << c.what;
        Placement const p = placements(run)[0];
        EXPECT_EQ(p.symmetryX, c.symX) << c.what;
        EXPECT_EQ(p.symmetryY, c.symY) << c.what;
        EXPECT_EQ(p.angle, c.turned) << c.what;
        EXPECT_EQ(p.rotationBase, c.base) << c.what;
        EXPECT_EQ(p.rotationFine, c.fine) << c.what;
        // A symmetry in X is about the moved rectangle's lower edge, in Y its left edge.
        QStringList const syms = withPrefix("Applique_Sym");
        QStringList expected;
        if (c.symX)
            expected << "Applique_Sym(group 1, true, 0)";
        if (c.symY)
            expected << "Applique_Sym(group 1, false, 0)";
        EXPECT_EQ(syms, expected) << c.what;
        EXPECT_EQ(withPrefix("Applique_Rotation_Fine"),
                  QStringList{QStringLiteral("Applique_Rotation_Fine(group 1, 0 0, %1)").arg(c.turned)})
            << c.what;
    }
}

// A mirror is about the insertion point's line, as an insert with a Y scale
// of -1 mirrors its block: the flipped rectangle lies below the point. A
// turn is about the insertion point.
TEST_F(NesterPlacement, GroupGeometryAfterPlacement)
{
    Drawing const d = marker(markerJson({piece("P", {1}, "\"symmetryX\": true, \"rotationStep\": 90", 10, 20)}));
    TrelTest::ImportRun const run = import(onePiece({}, [](DxfText& f) {
                                               f.insert("B", 30, 40).group(42, "-1");
                                               f.insert("B", 100, 0).group(50, "90");
                                           }),
                                           d);
    ASSERT_TRUE(run.result);
    CDbLayerTissuObject const* layer = layerOf(d);
    ASSERT_EQ(layer->placedGroups.size(), 2u);
    Rect_Reel const flipped = layer->placedGroups[0]->rect;
    EXPECT_EQ(flipped.left, 30.0);
    EXPECT_EQ(flipped.right, 40.0);
    EXPECT_EQ(flipped.bottom, 20.0);
    EXPECT_EQ(flipped.top, 40.0);
    Rect_Reel const turned = layer->placedGroups[1]->rect;
    EXPECT_EQ(turned.left, 80.0);
    EXPECT_EQ(turned.right, 100.0);
    EXPECT_EQ(turned.bottom, 0.0);
    EXPECT_EQ(turned.top, 10.0);
    EXPECT_EQ(layer->occupiedLength, 100.0);
}

// A traded symmetry gives the polygon the insert asks for: a mirror for the
// other mirror and a half turn, a half turn for both mirrors. Each lands
// where the piece, its rectangle's corner on the insertion point, scaled by
// the Y scale and turned about that point, would lie.
TEST_F(NesterPlacement, TradedSymmetriesLandOnTheSamePolygon)
{
    struct Case {
        char const* what;
        std::string pieceFields;
        int angle;
        int yScale;
        bool symX, symY;  // what the group was given
    } const cases[] = {
        {"mirror in X and a turn", "\"symmetryX\": true, \"rotationStep\": 90", 90, -1, true, false},
        {"mirror in Y and the turn less a half", "\"symmetryY\": true, \"rotationStep\": 90", 90, -1, false, true},
        {"mirror in Y and a half turn", "\"symmetryY\": true, \"fineRotation\": 180", 0, -1, false, true},
        {"a half turn as both mirrors", "\"symmetryX\": true, \"symmetryY\": true", 180, 1, true, true},
        {"a half turn as it is", "\"rotationStep\": 90", 180, 1, false, false},
        {"mirror in X and a half turn as a mirror in Y", "\"symmetryX\": true, \"symmetryY\": true", 180, -1, false,
         true},
        {"mirror in X and a turn of 270", "\"symmetryX\": true, \"rotationStep\": 90", 270, -1, true, false},
        {"mirror in Y and a turn of 90 for 270", "\"symmetryY\": true, \"rotationStep\": 90", 270, -1, false, true},
    };
    std::string const outline = "[[0,0],[10,0],[10,20],[0,5]]";
    double const occupied = 100, x = 7, y = 3;
    for (Case const& c : cases) {
        MarkerRecord::instance().clear();
        std::string const p =
            "{\"name\": \"P\", \"sizes\": [{\"size\": 1, \"outline\": " + outline + "}], " + c.pieceFields + "}";
        Drawing const d = marker(markerJson({p}, "", "", "\"occupiedLength\": 100"));
        TrelTest::ImportRun const run = import(onePiece({}, [&c, x, y](DxfText& f) {
                                                   f.insert("B", x, y).group(50, c.angle).group(42, c.yScale);
                                               }),
                                               d);
        ASSERT_TRUE(run.result) << c.what;
        ASSERT_EQ(placements(run).size(), 1u) << c.what;
        EXPECT_EQ(placements(run)[0].symmetryX, c.symX) << c.what;
        EXPECT_EQ(placements(run)[0].symmetryY, c.symY) << c.what;

        // Quarter turns exactly.
        int const q = ((c.angle / 90) % 4 + 4) % 4;
        double const cs[] = {1, 0, -1, 0}, sn[] = {0, 1, 0, -1};
        double const block[][2] = {{0, 0}, {10, 0}, {10, 20}, {0, 5}};
        CDbGrPolysObject const& group = *layerOf(d)->placedGroups.at(0);
        ASSERT_EQ(group.polygons.size(), 1u) << c.what;
        QVector<t_Point2D> const& got = group.polygons[0]->points;
        ASSERT_EQ(got.size(), 4) << c.what;
        for (int i = 0; i < 4; ++i) {
            double const bx = block[i][0], by = block[i][1] * c.yScale;
            EXPECT_NEAR(got[i].x, occupied + x + bx * cs[q] - by * sn[q], 1e-9) << c.what << ", point " << i;
            EXPECT_NEAR(got[i].y, y + bx * sn[q] + by * cs[q], 1e-9) << c.what << ", point " << i;
        }
    }
}

// A stand-by insert takes the group waiting in the stand-by area: no piece,
// so no permission is asked and the rotation step is 45.
TEST_F(NesterPlacement, StandByInsert)
{
    Drawing const d = marker(markerJson({piece("P", {1})}, standBy("SB1", -50, -50, 8, 4) + ", " + standBy("SB2", -40, -50)));
    TrelTest::ImportRun const run =
        import(onePiece({}, [](DxfText& f) { f.insert("POLYSTANDBY1", 20, 10).group(50, "100"); }), d);
    ASSERT_TRUE(run.result);
    ASSERT_EQ(placements(run).size(), 1u);
    Placement const p = placements(run)[0];
    EXPECT_TRUE(p.standBy);
    EXPECT_EQ(p.piece, "SB1");
    EXPECT_EQ(p.sizeIndex, 0);
    EXPECT_EQ(p.x, 20.0);
    EXPECT_EQ(p.y, 10.0);
    EXPECT_EQ(p.angle, 100.0);
    EXPECT_EQ(p.rotationBase, 90);
    EXPECT_EQ(p.rotationFine, 10.0);
    EXPECT_TRUE(withPrefix("Symetrie_").isEmpty());
    EXPECT_TRUE(withPrefix("Get_ZEL_Rotation").isEmpty());
    EXPECT_TRUE(withPrefix("Get_ZEL_Double").isEmpty());
    EXPECT_TRUE(withPrefix("Retourner_Un_Poly").isEmpty());
    EXPECT_EQ(withPrefix("Set_Etat_Groupe"), QStringList{"Set_Etat_Groupe(group 1, 1)"});
    CDbLayerTissuObject const* layer = layerOf(d);
    EXPECT_EQ(layer->groupsToPlace[0]->state, 1);
    EXPECT_EQ(layer->standByLength, 5.0);  // SB2 still waits
    EXPECT_EQ(layer->toPlace, 1);
    EXPECT_TRUE(layer->placedGroups.empty());
}

// A stand-by insert without a group is skipped, and a group is placed only
// once: each skip leaves a log line.
TEST_F(NesterPlacement, StandByInsertsWithoutOrWithAPlacedGroup)
{
    Drawing const d = marker(markerJson({piece("P", {1})}, standBy("SB1", -50, -50)));
    DxfText dxf;
    dxf.beginBlocks();
    block(dxf, "POLYSTANDBY1", {"SIZE:1"});
    block(dxf, "POLYSTANDBY7", {"SIZE:7"});
    entities(dxf).insert("POLYSTANDBY7", 0, 0).insert("POLYSTANDBY1", 10, 0).insert("POLYSTANDBY1", 30, 0);
    TrelTest::ImportRun const run = import(finish(dxf), d);
    ASSERT_TRUE(run.result);
    ASSERT_EQ(placements(run).size(), 1u);
    EXPECT_EQ(placements(run)[0].x, 10.0);
    EXPECT_EQ(withPrefix("Translate_GrPolys").size(), 1);
    EXPECT_EQ(withPrefix("groupPlaced").size(), 1);
    EXPECT_EQ(withPrefix("Set_Etat_Groupe").size(), 1);
    EXPECT_EQ(layerOf(d)->groupsToPlace[0]->rect.left, 10.0);
    EXPECT_EQ(layerOf(d)->occupiedLength, 15.0);
    EXPECT_EQ(logLines(), (QStringList{"Insert of block \"POLYSTANDBY7\" skipped: no stand-by group 7 on layer 1",
                                       "Insert of block \"POLYSTANDBY1\" skipped: its stand-by group is already placed"}));
}

// A stand-by group placed by one import no longer waits: a second import of
// the same file into the marker places the next waiting group, and the first
// stays where the first import put it.
TEST_F(NesterPlacement, SecondImportTakesTheNextWaitingGroup)
{
    Drawing const d = marker(markerJson({piece("P", {1})}, standBy("SB1", -50, -50) + ", " + standBy("SB2", -40, -50)));
    DxfText dxf;
    dxf.beginBlocks();
    block(dxf, "POLYSTANDBY1", {"SIZE:1"});
    entities(dxf).insert("POLYSTANDBY1", 10, 0);
    QByteArray const file = finish(dxf);

    TrelTest::ImportRun first = import(file, d);
    ASSERT_TRUE(first.result);
    std::unique_ptr<Document> document = std::move(first.document);
    TrelTest::ImportRun const second = TrelTest::importBytesInto(std::move(document), file, "DXF-NESTER");
    ASSERT_TRUE(second.result);
    QStringList placed;
    for (Placement const& p : placements(second))
        placed << QStringLiteral("%1 at %2").arg(p.piece).arg(p.x);
    // The second import starts from the occupied length the first left.
    EXPECT_EQ(placed.join(", ").toStdString(), "SB1 at 10, SB2 at 25");
    CDbLayerTissuObject const* layer = layerOf(d);
    EXPECT_EQ(layer->groupsToPlace[0]->rect.left, 10.0);
    EXPECT_EQ(layer->groupsToPlace[1]->rect.left, 25.0);
    EXPECT_EQ(layer->toPlace, 0);
    EXPECT_EQ(layer->standByLength, 0.0);
    EXPECT_TRUE(logLines().isEmpty());
    // The list of groups to place holds only those that wait.
    EXPECT_EQ(calls("Get_Liste_Groupes_A_Placer").join(", ").toStdString(),
              "Get_Liste_Groupes_A_Placer(1) -> 2 groups, Get_Liste_Groupes_A_Placer(1) -> 1 groups");
}

// Preflip: the piece is asked for in its other-hand form and mirrored to it;
// a fold makes the other half.
TEST_F(NesterPlacement, PreflipAndFold)
{
    Drawing const d = marker(markerJson({piece("P", {1}, "\"doubleSymmetryX\": true", 10, 20)}));
    TrelTest::ImportRun const run = import(
        onePiece({"PREFLIP:TRUE"}, [](DxfText& f) { f.insert("B", 0, 0).group(999, "FOLDABLE:UP"); }), d);
    ASSERT_TRUE(run.result);
    QStringList const charts = withPrefix("Retourner_Un_Poly");
    ASSERT_EQ(charts.size(), 1);
    EXPECT_TRUE(charts[0].contains(", size 1, index 1, false, ")) << charts[0].toStdString();
    EXPECT_EQ(withPrefix("Faire_Symetrie").size(), 1);
    Placement const p = placements(run)[0];
    EXPECT_TRUE(p.preflip);
    EXPECT_EQ(p.fold, 1);
    // A preflipped piece with double symmetry in X may be mirrored in X.
    EXPECT_EQ(withPrefix("Plier_poly"), QStringList{"Plier_poly(M1, 1, group 1, polygon 1, up)"});
    CDbGrPolysObject const& group = *layerOf(d)->placedGroups[0];
    EXPECT_EQ(group.polygons.size(), 2u);
    EXPECT_EQ(group.rect.top, 40.0);
    // The length grew before the fold, by the group's own length.
    EXPECT_EQ(layerOf(d)->occupiedLength, 10.0);
    // Calls of the piece insert in their order.
    QStringList order;
    for (QString const& c : MarkerRecord::instance().calls)
        for (char const* op : {"Retourner_Un_Poly", "Faire_Symetrie", "Calculer_Aire", "Inserer_Polygone", "Eval_Rect",
                               "Eval_Aire", "Modifier_Poly", "Inserer_GrPolys", "Translate", "Applique_Rotation",
                               "Set_Parametres", "Plier_poly", "groupPlaced", "Recalculer_Longueur_Du_Layer(",
                               "Refaire", "Update_Nb"})
            if (c.startsWith(op))
                order << op;
    EXPECT_EQ(order, (QStringList{"Retourner_Un_Poly", "Faire_Symetrie", "Calculer_Aire", "Inserer_Polygone",
                                  "Eval_Rect", "Eval_Aire", "Modifier_Poly", "Inserer_GrPolys", "Translate",
                                  "Applique_Rotation", "Set_Parametres", "Plier_poly", "groupPlaced",
                                  "Recalculer_Longueur_Du_Layer(", "Refaire", "Update_Nb"}));
}

// The linked polygon goes with its piece: the preflip mirrors it about the
// piece's axis, and a fold gives it its other half too.
TEST_F(NesterPlacement, PreflipAndFoldTakeTheLinkedPolygon)
{
    std::string const p = "{\"name\": \"P\", \"sizes\": [{\"size\": 1, \"outline\": " + box(10, 20)
                          + ", \"linked\": [[2,2],[4,2],[4,6]]}]}";
    Drawing const d = marker(markerJson({p}));
    TrelTest::ImportRun const run = import(
        onePiece({"PREFLIP:TRUE"}, [](DxfText& f) { f.insert("B", 30, 10).group(999, "FOLDABLE:UP"); }), d);
    ASSERT_TRUE(run.result);
    CDbGrPolysObject const& group = *layerOf(d)->placedGroups.at(0);
    ASSERT_EQ(group.polygons.size(), 4u);
    auto text = [](CDbPolygone const* polygon) {
        QStringList out;
        for (t_Point2D const& q : polygon->points)
            out << QStringLiteral("%1 %2").arg(q.x).arg(q.y);
        return out.join(", ").toStdString();
    };
    CDbPolygone const* main = group.polygons[0];
    ASSERT_EQ(main->linkedPolygon, group.polygons[1]);
    // Mirrored in Y about x = 5 with the piece, then moved with it.
    EXPECT_EQ(text(group.polygons[1]), "38 12, 36 12, 36 16");
    EXPECT_TRUE(group.polygons[1]->preflipped);
    // Both halves of the fold, across the group's upper edge y = 30.
    EXPECT_EQ(text(group.polygons[2]), "40 50, 30 50, 30 30, 40 30");
    EXPECT_EQ(text(group.polygons[3]), "38 48, 36 48, 36 44");
    EXPECT_TRUE(group.polygons[3]->foldCopy);
    EXPECT_EQ(group.polygons[2]->linkedPolygon, group.polygons[3]);
    EXPECT_EQ(group.rect.top, 50.0);
}

// A FOLDABLE comment is read as it is written ("UP", "DOWN"); any other value
// leaves one log line naming the block and the comment, and the insert is
// placed without a fold.
TEST_F(NesterPlacement, FoldValuesNotUnderstoodAreLogged)
{
    Drawing const d = marker(markerJson({piece("P", {1})}));
    char const* const comments[] = {"FOLDABLE:UP", "FOLDABLE:up", "FOLDABLE:TRUE", "FOLDABLE=UP", "FOLDABLE: DOWN ",
                                    "FOLDABLE:"};
    TrelTest::ImportRun const run = import(onePiece({}, [&comments](DxfText& f) {
                                               for (char const* c : comments)
                                                   f.insert("B", 0, 0).group(999, c);
                                               f.insert("B", 0, 0);
                                           }),
                                           d);
    ASSERT_TRUE(run.result);
    QStringList folds;
    for (Placement const& p : placements(run))
        folds << QString::number(p.fold);
    EXPECT_EQ(folds.join(" ").toStdString(), "1 0 0 0 2 0 0");
    EXPECT_EQ(logLines().join("\n").toStdString(),
              "Insert of block \"B\": comment \"FOLDABLE:up\" not understood, no fold\n"
              "Insert of block \"B\": comment \"FOLDABLE:TRUE\" not understood, no fold\n"
              "Insert of block \"B\": comment \"FOLDABLE=UP\" not understood, no fold\n"
              "Insert of block \"B\": comment \"FOLDABLE:\" not understood, no fold");
}

// A failing preflip stops the import at once: its status is not lost to the
// calls that follow.
TEST_F(NesterPlacement, PreflipFailureIsNotMasked)
{
    Drawing const d = marker(markerJson({piece("P", {1})}));
    MarkerRecord::instance().injectStatus("Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche", 12);
    TrelTest::ImportRun const run = import(onePiece({"PREFLIP:TRUE"}, [](DxfText& f) { f.insert("B", 0, 0); }), d);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.closing(), "Unexpected error while importing");
    EXPECT_TRUE(withPrefix("Calculer_Aire").isEmpty());
    EXPECT_TRUE(placements(run).empty());
}

TEST_F(NesterPlacement, FileWithoutInsertsOnlyRecomputesTheLayer)
{
    Drawing const d = marker(markerJson({piece("P", {1})}));
    TrelTest::ImportRun const run = import(onePiece({}, [](DxfText&) {}), d);
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(withPrefix("Get_Longueur_Occupee_Layer").isEmpty());
    EXPECT_EQ(withPrefix("Recalculer_Longueur_Du_Layer").size(), 2);  // the layer and its stand-by area
    EXPECT_EQ(withPrefix("Set_Longueur_Occupee_Stand_By").size(), 1);
}

// What each failing host status does to an import of a stand-by insert and
// two piece inserts (the second preflipped and folded), and what the marker
// holds afterwards. Once groups have moved, a failure still leaves the
// layer's lengths, the mono-layer table and the counts to place up to date,
// as far as the failing call allows, and every group on the layer is heard of.
TEST_F(NesterPlacement, FailureInjectionTable)
{
    struct Case {
        char const* operation;  // null: no failure
        int after;              // calls that succeed first
        bool result;
        char const* closing;
        QStringList placed;     // the placements, in order
        double occupied;
        double standByLength;
        int toPlace;
        std::vector<int> table;
        std::size_t groupsOnLayer;
    } const cases[] = {
        {nullptr, 0, true, "Import done successfully", {"SB1", "A", "B"}, 310, 5, 1, {3}, 2},
        {"Document_Est_En_Mode_Mono_Layer", 0, false, "Error processing DXF file", {}, 0, 10, 2, {0}, 0},
        // before anything moves: the marker stays as it was opened
        {"Trouve_Piece_Selon_Index", 1, false, "Unexpected error while importing", {}, 0, 10, 2, {0}, 0},
        // among the placements: what was placed is accounted for
        {"Retourner_Un_Poly_Avec_Toutes_Transformations_Charte", 1, false, "Unexpected error while importing",
         {"SB1", "A"}, 210, 5, 1, {2}, 1},
        {"Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche", 0, false, "Unexpected error while importing", {"SB1", "A"}, 210,
         5, 1, {2}, 1},
        {"Inserer_Polygone_Dans_Groupe", 1, false, "Unexpected error while importing", {"SB1", "A"}, 210, 5, 1, {2}, 1},
        {"Eval_Rect", 1, false, "Unexpected error while importing", {"SB1", "A"}, 210, 5, 1, {2}, 1},
        {"Eval_Aire", 1, false, "Unexpected error while importing", {"SB1", "A"}, 210, 5, 1, {2}, 1},
        {"Modifier_Poly_Dans_La_Table_Data", 1, false, "Unexpected error while importing", {"SB1", "A"}, 210, 5, 1, {2},
         1},
        {"Inserer_GrPolys_Dans_Un_Layer_Du_Tissu", 1, false, "Unexpected error while importing", {"SB1", "A"}, 210, 5,
         1, {2}, 1},
        // the group folded is on the layer: the observer hears of it
        {"Plier_poly", 0, false, "Unexpected error while importing", {"SB1", "A", "B"}, 310, 5, 1, {3}, 2},
        // after the placements: the steps after the failing one still run
        {"Recalculer_Longueur_Du_Layer", 0, false, "Unexpected error while importing", {"SB1", "A", "B"}, 25, 5, 1,
         {3}, 2},
        {"Refaire_La_Table_En_Mono_Layer", 0, false, "Unexpected error while importing", {"SB1", "A", "B"}, 310, 5, 1,
         {0}, 2},
        {"Update_Nb_A_Placer_Layer_Tissu", 0, false, "Unexpected error while importing", {"SB1", "A", "B"}, 310, 5, 2,
         {3}, 2},
    };
    for (Case const& c : cases) {
        std::string const what = c.operation ? c.operation : "(none)";
        TrelTest::resetHost();
        MarkerRecord::instance().clear();
        Drawing const d = marker(markerJson({piece("A", {1}), piece("B", {1}, "\"symmetryY\": true")},
                                            standBy("SB1", -50, -50) + ", " + standBy("SB2", -40, -50)));
        if (c.operation)
            MarkerRecord::instance().injectStatus(c.operation, 7, c.after);
        DxfText dxf;
        dxf.beginBlocks();
        pieceBlock(dxf, "A", "A", 1);
        block(dxf, "B", {"NAME:B", "STYLE:S1", "SIZE:1", "PREFLIP:TRUE"});
        block(dxf, "POLYSTANDBY1", {"SIZE:1"});
        entities(dxf).insert("POLYSTANDBY1", 100, 0).insert("A", 200, 0).insert("B", 300, 0).group(999, "FOLDABLE:UP");
        TrelTest::ImportRun const run = import(finish(dxf), d);

        EXPECT_EQ(run.result, c.result) << what;
        EXPECT_EQ(run.closing(), c.closing) << what;
        QStringList placed;
        for (Placement const& p : placements(run))
            placed << p.piece;
        EXPECT_EQ(placed, c.placed) << what;
        CDbLayerTissuObject const* layer = layerOf(d);
        EXPECT_EQ(layer->occupiedLength, c.occupied) << what;
        EXPECT_EQ(layer->standByLength, c.standByLength) << what;
        EXPECT_EQ(layer->toPlace, c.toPlace) << what;
        EXPECT_EQ(d->monoLayerTable, c.table) << what;
        EXPECT_EQ(layer->placedGroups.size(), c.groupsOnLayer) << what;
        if (c.operation) {
            EXPECT_TRUE(MarkerRecord::instance().calls.join('\n').contains(" -> status 7")) << what;
        }
    }
}

// A piece index the fabric does not have raises before anything moves.
TEST_F(NesterPlacement, BadPieceIndexRaisesBeforeAnyMove)
{
    Drawing const d = marker(markerJson({piece("A", {1}), piece("B", {1})}));
    NesterProcessor processor;
    DxfText dxf;
    dxf.beginBlocks();
    pieceBlock(dxf, "A", "A", 1);
    pieceBlock(dxf, "B", "B", 1);
    entities(dxf).insert("A", 0, 0).insert("B", 20, 0);
    collect(processor, finish(dxf));
    attach(processor, d);
    processor.createBlockData();
    processor.createInsertData();
    processor.inserts[1]->pieceIndex = 9;
    Document document;
    document.setDrawing(d);
    EXPECT_THROW(processor.Placer_Pieces_Insert_Dans_Tissu(document), AssertionError);
    EXPECT_TRUE(withPrefix("Translate_GrPolys").isEmpty());
    EXPECT_TRUE(layerOf(d)->placedGroups.empty());
    EXPECT_EQ(withPrefix("Trouve_Piece_Selon_Index").back(), "Trouve_Piece_Selon_Index(9) -> null -> status 102");
}

// One processor, two builds: each build takes the drawing anew and forgets
// the fabric of the last; each import starts from an empty tree.
TEST_F(NesterPlacement, ProcessorUsedTwice)
{
    Drawing const first = marker(markerJson({piece("P", {1})}));
    Drawing const second = marker(markerJson({piece("P", {1})}, "", "\"monoLayer\": 0"));
    QByteArray const file = onePiece({}, [](DxfText& f) { f.insert("B", 0, 0); });
    NesterProcessor processor;
    Document one, two;
    one.setDrawing(first);
    two.setDrawing(second);

    collect(processor, file);
    EXPECT_TRUE(processor.buildDocument(one));
    collect(processor, file);
    EXPECT_TRUE(processor.buildDocument(one));
    EXPECT_EQ(processor.inserts.size(), 1u);
    EXPECT_EQ(layerOf(first)->placedGroups.size(), 2u);

    collect(processor, file);
    EXPECT_FALSE(processor.buildDocument(two));
    EXPECT_EQ(processor.fabric, nullptr);
    EXPECT_EQ(layerOf(first)->placedGroups.size(), 2u);
    EXPECT_TRUE(layerOf(second)->placedGroups.empty());
}

// Inserts of blocks that give no template are skipped, each with a line in
// the host log naming the block and the reason.
TEST_F(NesterPlacement, SkippedInsertsAreLogged)
{
    Drawing const d = marker(markerJson({piece("P", {1})}));
    DxfText dxf;
    dxf.beginBlocks();
    pieceBlock(dxf, "OK", "P", 1);
    pieceBlock(dxf, "NOPIECE", "Q", 1);
    pieceBlock(dxf, "NOSIZE", "P", 2);
    block(dxf, "NONAME", {"SIZE:1"});
    entities(dxf).insert("OK", 0, 0).insert("NOPIECE", 0, 0).insert("NOSIZE", 0, 0).insert("NONAME", 0, 0)
        .insert("UNKNOWN", 0, 0);
    TrelTest::ImportRun const run = import(finish(dxf), d);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(placements(run).size(), 1u);
    EXPECT_EQ(logLines(), (QStringList{"Insert of block \"NOPIECE\" skipped: no piece named \"Q\" on fabric \"M1\"",
                                       "Insert of block \"NOSIZE\" skipped: piece \"P\" has no size 2 that is not cut down",
                                       "Insert of block \"NONAME\" skipped: the block has no NAME",
                                       "Insert of block \"UNKNOWN\" skipped: no block of that name"}));
}
