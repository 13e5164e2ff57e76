// "DXF-NESTER" end to end through the loaded module, as the host calls it:
// a small marker, a nester file with piece inserts, a fold, a flip, a
// stand-by insert and an insert of an unknown block; the dumps of the result.
#include "NesterTestUtil.h"

#include "TrelDB/DocumentDump.h"
#include "TrelDB/marker/MarkerDump.h"
#include "ZelCore/Importer.h"
#include "ZelCore/MessageBoxCloser.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

using namespace ZelSystem;
using namespace NesterTest;

namespace {

using TrelTest::moduleFactory;

// Imports nester files through the factory of the loaded module and checks what the host can see
// afterwards: messages, log lines, observed placements, the layer's state and the JSON and SVG
// dumps. The drawing must be set on the document before importThroughModule is called, since the
// import places its pieces there. Besides a marker built in the test, the bundled example and
// files of other programs go the same way.
bool importThroughModule(Document& document, QByteArray bytes)
{
    ImporterFactory* factory = moduleFactory();
    EXPECT_NE(factory, nullptr);
    if (!factory)
        return false;
    boost::shared_ptr<Importer> importer = factory->createImporter("DXF-NESTER");
    EXPECT_EQ(importer->optionsPanel(), nullptr);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    MessageBoxCloser closer;
    return importer->importDocument(document, &device, QStringLiteral("marker.dxf"));
}

QByteArray readFile(QString const& path)
{
    QFile file(path);
    // A file that does not open is recorded as a failure but does not stop the test; the caller
    // then gets an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class NesterModule : public Fixture {};

} // namespace

TEST_F(NesterModule, PlacesTheMarkersPieces)
{
    // FRONT has two sizes and may be mirrored in x, COLLAR has one size, and the layer is already
    // occupied up to 12, which shifts each insert by that much.
    Drawing const drawing =
        marker(markerJson({piece("FRONT", {38, 40}, "\"symmetryX\": true", 30, 60), piece("COLLAR", {38}, "", 20, 8)},
                          standBy("LABEL", -30, -30, 10, 6), "", "\"occupiedLength\": 12"));
    DxfText dxf;
    dxf.beginBlocks();
    pieceBlock(dxf, "FRONT-40", "FRONT", 40);
    pieceBlock(dxf, "COLLAR-38", "COLLAR", 38);
    block(dxf, "POLYSTANDBY1", {"SIZE:1"});
    entities(dxf).text(0, 0, 0, 1, "MARKER:M1").text(0, 0, 0, 1, "UNIT:CM");
    dxf.insert("FRONT-40", 0, 0);
    // Group 42 is the insert's y scale; the minus sign asks for a flipped piece and comes out as
    // symmetryX on the second placement.
    dxf.insert("FRONT-40", 0, 130).group(42, "-1");
    dxf.insert("COLLAR-38", 40, 0).group(999, "FOLDABLE:DOWN").group(50, "90");
    dxf.insert("POLYSTANDBY1", 70, 0);
    // No block has this name. The insert costs a log line, but the import still succeeds and the
    // other four are placed.
    dxf.insert("POCKET-38", 90, 0);
    Document document;
    document.setDrawing(drawing);
    ASSERT_TRUE(importThroughModule(document, finish(dxf)));
    EXPECT_EQ(TrelTest::messageTexts().back(), "Import done successfully");
    // The result goes into the drawing; the document's own list of pieces stays empty.
    EXPECT_TRUE(document.pieces().empty());

    std::vector<PlacementObserver::Placement> const p = document.placementObserver()->placements();
    // Stops the test here if the count is wrong, before the entries are indexed.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].piece, "FRONT");
    // Size indexes count from 1, so size 40, second in the list of FRONT, is 2.
    EXPECT_EQ(p[0].sizeIndex, 2);
    // The insert is at x 0 and the layer was occupied up to 12: 12 + 0 = 12.
    EXPECT_EQ(p[0].x, 12.0);
    EXPECT_FALSE(p[0].symmetryX);
    EXPECT_TRUE(p[1].symmetryX);
    EXPECT_EQ(p[1].y, 130.0);
    EXPECT_EQ(p[2].piece, "COLLAR");
    EXPECT_EQ(p[2].fold, 2);
    EXPECT_EQ(p[2].angle, 90.0);
    EXPECT_TRUE(p[3].standBy);
    EXPECT_EQ(p[3].piece, "LABEL");
    EXPECT_EQ(TrelTest::messageTexts().size(), 2);
    EXPECT_EQ(logLines(), QStringList{"Insert of block \"POCKET-38\" skipped: no block of that name"});

    CDbLayerTissuObject const* layer = layerOf(drawing);
    // Three, not four: the label is a stand-by group and is not counted among the placed groups of
    // the layer, though the observer reports it.
    EXPECT_EQ(layer->placedGroups.size(), 3u);
    EXPECT_EQ(layer->occupiedLength, 92.0);  // the label ends at 12 + 70 + 10
    EXPECT_EQ(layer->toPlace, 0);
    // The entry equals the number of placements with the stand-by group included, 4 here and 1 in
    // MarkerObjectLayout.
    EXPECT_EQ(drawing->monoLayerTable, std::vector<int>{4});

    // The JSON dump gains its marker object; the SVG draws the fabric.
    QJsonParseError error;
    // A parse error would give an empty object, so the error is checked before any member is read.
    QJsonObject const root = QJsonDocument::fromJson(DocumentDump::toJson(document), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // QJsonObject sorts its keys, so this shows which members exist but not their order in the
    // text; MarkerObjectLayout checks the order.
    EXPECT_EQ(root.keys(), (QStringList{"host", "marker", "pieces", "schema", "version"}));
    QJsonObject const m = root["marker"].toObject();
    EXPECT_EQ(m["fabric"].toString(), "M1");
    EXPECT_EQ(m["monoLayer"].toInt(), 1);
    EXPECT_EQ(m["styles"].toArray(), QJsonArray{"S1"});
    QJsonArray const placed = m["placements"].toArray();
    ASSERT_EQ(placed.size(), 4);
    QJsonObject const collar = placed[2].toObject();
    EXPECT_EQ(collar["piece"].toString(), "COLLAR");
    EXPECT_EQ(collar["kind"].toString(), "piece");
    EXPECT_EQ(collar["fold"].toString(), "down");
    EXPECT_EQ(collar["angle"].toDouble(), 90.0);
    // The quarter turn stays whole in the fine part with a base of 0, as Fractionne_Angle splits
    // an angle when there is no step.
    EXPECT_EQ(collar["rotationBase"].toInt(), 0);
    EXPECT_EQ(collar["rotationFine"].toDouble(), 90.0);
    EXPECT_EQ(placed[3].toObject()["kind"].toString(), "standBy");
    EXPECT_EQ(placed[1].toObject()["symmetryX"].toBool(), true);
    EXPECT_EQ(m["layers"].toArray()[0].toObject()["occupiedLength"].toDouble(), 92.0);
    // The dump lists each recorded call, and the last one updates the layer's count of groups to
    // place, after the placing is done.
    EXPECT_EQ(m["calls"].toArray().size(), MarkerRecord::instance().calls.size());
    EXPECT_EQ(m["calls"].toArray().last().toString(), "Update_Nb_A_Placer_Layer_Tissu(M1, 1)");

    QByteArray const svg = DocumentDump::toSvg(document);
    QXmlStreamReader reader(svg);
    int groups = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.attributes().value("class") == "group")
            ++groups;
    // The reader also counts as at its end after an error, so leaving the loop does not prove that
    // the SVG was well formed.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // One drawn group for each placement, the stand-by label included.
    EXPECT_EQ(groups, 4);
    EXPECT_TRUE(svg.contains("M1, layer 1 (mono layer)"));
}

// The marker object's keys and its one-line records, in their order.
TEST_F(NesterModule, MarkerObjectLayout)
{
    Document document;
    document.setDrawing(marker(markerJson({piece("P", {1})})));
    // The lambda is called on the spot, so the file is built where it is used and its DxfText does
    // not outlive the call.
    ASSERT_TRUE(importThroughModule(document, [] {
        DxfText dxf;
        dxf.beginBlocks();
        pieceBlock(dxf, "B", "P", 1);
        entities(dxf).insert("B", 1, 2);
        return finish(dxf);
    }()));
    // Works on the raw text, because parsing would lose the member order, the indentation and the
    // one-line records checked here.
    QByteArray const json = DocumentDump::toJson(document);
    int const at = json.indexOf("\"marker\": {");
    ASSERT_GE(at, 0);
    EXPECT_LT(json.indexOf("\"pieces\""), at);
    EXPECT_GT(json.indexOf("\"host\""), at);
    // Indentation and line end are part of the expected text. No comma follows the brace, as this
    // is the sole placement.
    EXPECT_TRUE(json.contains("      {\"group\": 1, \"piece\": \"P\", \"sizeIndex\": 1, \"kind\": \"piece\", \"x\": 1, "
                              "\"y\": 2, \"angle\": 0, \"rotationBase\": 0, \"rotationFine\": 0, \"symmetryX\": false, "
                              "\"symmetryY\": false, \"preflip\": false, \"fold\": \"none\"}\n"))
        << json.constData();
    // The occupied length of 11 is the insertion at x 1 plus a piece 10 long.
    EXPECT_TRUE(json.contains("    \"layers\": [{\"occupiedLength\": 11, \"standByLength\": 0, \"toPlace\": 0, \"placed\": 1}],\n"))
        << json.constData();
    EXPECT_TRUE(json.contains("    \"monoLayerTable\": [1],\n"));
    // The tree keeps its members in the order they were added, so the keys can be compared as a
    // sequence.
    QStringList keys;
    for (auto const& member : DocumentDump::markerJson(document).members)
        keys << QString::fromLatin1(member.first);
    EXPECT_EQ(keys, (QStringList{"fabric", "fabricNumber", "monoLayer", "styles", "placements", "layers",
                                 "monoLayerTable", "calls"}));
    // A document without a marker has none.
    Document plain;
    EXPECT_FALSE(DocumentDump::toJson(plain).contains("\"marker\""));
    EXPECT_EQ(DocumentDump::markerJson(plain).kind, DocumentDump::JsonTree::Null);
}

// The bundled example and its marker.
TEST_F(NesterModule, BundledExample)
{
    QString const dir = QString::fromUtf8(TREL_SOURCE_DIR) + "/examples/";
    Document document;
    document.setDrawing(marker(readFile(dir + "nester-marker.json").toStdString()));
    ASSERT_TRUE(document.drawing());
    EXPECT_TRUE(importThroughModule(document, readFile(dir + "nester.dxf")));
    QStringList names;
    for (PlacementObserver::Placement const& p : document.placementObserver()->placements())
        names << p.piece;
    EXPECT_EQ(names, (QStringList{"FRONT", "BACK", "SLEEVE", "COLLAR", "LABEL"}));
    EXPECT_EQ(logLines(), QStringList{"Insert of block \"POCKET-38\" skipped: no block of that name"});
    // No two groups placed overlap; the flipped BACK lies below its insertion point.
    std::vector<Rect_Reel> rects;
    // Layers are counted from 1.
    CDbLayerTissuObject const* layer = document.drawing()->currentFabric()->layerAt(1);
    for (auto const& g : layer->placedGroups)
        rects.push_back(g->rect);
    // Stand-by groups remain in this list even when placed; a state other than 0 tells the placed
    // ones from those still waiting.
    for (auto const& g : layer->groupsToPlace)
        if (g->state != 0)
            rects.push_back(g->rect);
    // Five rectangles for five names. Placed pieces were added first and the stand-by label last,
    // the same order as in names, so one index serves both in the message below.
    ASSERT_EQ(rects.size(), 5u);
    // Starting j after i takes each pair once and never compares a rectangle with itself.
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_TRUE(rects[i].right <= rects[j].left || rects[j].right <= rects[i].left
                        || rects[i].top <= rects[j].bottom || rects[j].top <= rects[i].bottom)
                << names[int(i)].toStdString() << " and " << names[int(j)].toStdString();
    EXPECT_EQ(rects[1].bottom, 75.0);
    EXPECT_EQ(rects[1].top, 135.0);
}

// Files of other programs, read as nester files against a marker whose
// pieces they do not name: nothing is placed, nothing breaks.
TEST_F(NesterModule, CorpusFilesAgainstAForeignMarker)
{
    char const* const files[] = {"simple.dxf", "clo-pattern.dxf", "poli-all210_12.dxf", "cc_dxflib.dxf",
                                 "r12_with_trash_beyond_eof.dxf", "minimal_dxf_ac1009.dxf"};
    int found = 0;
    for (char const* name : files) {
        QString const path = TrelTest::corpusFile(name);
        // A file absent from the corpus folder is passed over, and the test goes on with those
        // present.
        if (path.isEmpty())
            continue;
        ++found;
        // Each file gets a cleared record and a new marker, so nothing from the file before can
        // affect it.
        MarkerRecord::instance().clear();
        Drawing const d = marker(markerJson({piece("NOTHING-BY-THIS-NAME", {1})}));
        Document document;
        document.setDrawing(d);
        // The result is left unchecked on purpose: the import may refuse or accept such a file, as
        // long as nothing is placed.
        importThroughModule(document, readFile(path));
        // Both the observer and the layer are asked, so a group placed without being reported
        // would be noticed too.
        EXPECT_TRUE(document.placementObserver()->placements().empty()) << name;
        EXPECT_TRUE(layerOf(d)->placedGroups.empty()) << name;
    }
    // With no file found nothing was tested, so the test is reported as skipped and not as passed.
    if (found == 0)
        GTEST_SKIP() << "corpus folder not found: " << TREL_CORPUS_DIR;
}
