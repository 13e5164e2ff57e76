#pragma once
// Helpers of the nester tests: markers from short JSON texts, nester files
// from the DXF-text builder, the processor fed a file, the host's records.
#include "DXFGrammar.h"
#include "Nester/BlockData.h"
#include "Nester/NesterProcessor.h"
#include "support/DxfText.h"
#include "support/ImportRun.h"

#include "TrelDB/Document.h"
#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbMarkerShareGlobales.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbStyleObject.h"
#include "TrelDB/marker/CDbStyleObjectTable.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerReader.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/PlacementObserver.h"
#include "ZelCore/HostRecord.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NesterTest {

using ZelSystem::CDbMarkerDrawing;
using ZelSystem::CDbTissusObject;
using ZelSystem::MarkerRecord;
using ZelSystem::DXF::NesterProcessor;
using TrelTest::DxfText;
using Drawing = boost::shared_ptr<CDbMarkerDrawing>;
using Record = NesterProcessor::BlockData;

// The outline of a w by h rectangle from the origin, as marker JSON.
inline std::string box(double w, double h)
{
    auto n = [](double v) { return QString::number(v, 'g', 17).toStdString(); };
    return "[[0,0],[" + n(w) + ",0],[" + n(w) + "," + n(h) + "],[0," + n(h) + "]]";
}

// A piece of one or more sizes, each a w by h rectangle; fields: more JSON members.
inline std::string piece(std::string const& name, std::vector<int> const& sizes, std::string const& fields = "",
                         double w = 10, double h = 20)
{
    std::string out = "{\"name\": \"" + name + "\", \"sizes\": [";
    for (std::size_t i = 0; i < sizes.size(); ++i)
        out += std::string(i ? ", " : "") + "{\"size\": " + std::to_string(sizes[i]) + ", \"outline\": " + box(w, h) + "}";
    out += "]";
    if (!fields.empty())
        out += ", " + fields;
    return out + "}";
}

// A marker: fabric "M1" of width 100 with one layer, mono layer 1, the
// styles (by default "S1", index 1), the pieces given and, on the layer, the
// stand-by groups given; top: more top-level JSON members.
inline std::string markerJson(std::vector<std::string> const& pieces, std::string const& standBy = "",
                              std::string const& top = "", std::string const& layerFields = "\"occupiedLength\": 0",
                              std::string const& styles = "[\"S1\"]")
{
    std::string out = "{\"fabric\": {\"name\": \"M1\", \"width\": 100, \"layers\": [{" + layerFields;
    if (!standBy.empty())
        out += ", \"standBy\": [" + standBy + "]";
    out += "}], \"pieces\": [";
    for (std::size_t i = 0; i < pieces.size(); ++i)
        out += (i ? ", " : "") + pieces[i];
    out += "]}, \"styles\": " + styles;
    if (!top.empty())
        out += ", " + top;
    return out + "}";
}

// A stand-by group of a w by h rectangle at (x, y).
inline std::string standBy(std::string const& name, double x, double y, double w = 5, double h = 5, int type = 2)
{
    auto n = [](double v) { return QString::number(v, 'g', 17).toStdString(); };
    return "{\"name\": \"" + name + "\", \"type\": " + std::to_string(type) + ", \"outline\": [[" + n(x) + "," + n(y)
           + "],[" + n(x + w) + "," + n(y) + "],[" + n(x + w) + "," + n(y + h) + "],[" + n(x) + "," + n(y + h) + "]]}";
}

inline Drawing marker(std::string const& json)
{
    QString error;
    Drawing drawing = ZelSystem::MarkerReader::readMarker(QByteArray(json.data(), int(json.size())), &error);
    EXPECT_TRUE(drawing) << error.toStdString() << "\n" << json;
    return drawing;
}

inline CDbTissusObject* fabricOf(Drawing const& drawing) { return drawing->currentFabric(); }
inline ZelSystem::CDbLayerTissuObject* layerOf(Drawing const& drawing, int layer = 1)
{
    return drawing->currentFabric()->layerAt(short(layer));
}

// A BLOCK holding the texts.
inline DxfText& block(DxfText& dxf, std::string const& name, std::vector<std::string> const& texts)
{
    dxf.block(name, 0);
    for (std::string const& t : texts)
        dxf.text(0, 0, 0, 1, t);
    return dxf.endBlock();
}

// A piece block: NAME, STYLE "S1" and SIZE.
inline DxfText& pieceBlock(DxfText& dxf, std::string const& name, std::string const& piece, int size)
{
    return block(dxf, name, {"NAME:" + piece, "STYLE:S1", "SIZE:" + std::to_string(size)});
}

// Ends the BLOCKS section and opens ENTITIES.
inline DxfText& entities(DxfText& dxf) { return dxf.endSection().section("ENTITIES"); }
// Ends ENTITIES and the file.
inline QByteArray finish(DxfText& dxf) { return dxf.endSection().eof().bytes(); }

// Parses the file into the processor's record tree, after initProcessing.
inline void collect(NesterProcessor& processor, QByteArray const& bytes)
{
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    processor.initProcessing(device, QStringLiteral("test.dxf"));
    ZelSystem::DXF::Grammar grammar(&processor);
    ZelSystem::DXF::Grammar::Result const r = grammar.parse(bytes.constData(), bytes.constData() + bytes.size());
    EXPECT_TRUE(r.matched && r.complete) << bytes.constData();
}

// Gives the processor the drawing, its current fabric and layer 1, as a build does.
inline void attach(NesterProcessor& processor, Drawing const& drawing, short layer = 1)
{
    processor.drawing = drawing;
    processor.fabric = drawing ? drawing->currentFabric() : nullptr;
    processor.layer = layer;
}

// Imports the bytes as "DXF-NESTER" into a document with the drawing (or none).
inline TrelTest::ImportRun import(QByteArray const& bytes, Drawing const& drawing)
{
    std::unique_ptr<ZelSystem::Document> document(new ZelSystem::Document);
    document->setDrawing(drawing);
    return TrelTest::importBytesInto(std::move(document), bytes, QStringLiteral("DXF-NESTER"));
}

inline std::vector<ZelSystem::PlacementObserver::Placement> placements(TrelTest::ImportRun const& run)
{
    return run.document->placementObserver()->placements();
}

// The calls of the marker log that begin with the prefix, in order.
inline QStringList calls(QString const& prefix)
{
    QStringList out;
    for (QString const& c : MarkerRecord::instance().calls)
        if (c.startsWith(prefix))
            out << c;
    return out;
}

// The host log lines of level 2.
inline QStringList logLines()
{
    QStringList out;
    for (auto const& l : ZelSystem::HostRecord::instance().logLines)
        if (l.level == 2)
            out << l.text;
    return out;
}

inline QStringList progress()
{
    QStringList out;
    for (auto const& p : ZelSystem::HostRecord::instance().progress)
        out << QString::number(p.percent);
    return out;
}

// Every test starts with an empty marker log, no injections and zero globals.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MarkerRecord::instance().clear();
        ZelSystem::CDbMarkerShareGlobales::instance()->noOverlapSpace = 0.0;
        ZelSystem::CDbMarkerShareGlobales::instance()->curveStep = 0.0;
    }
    void TearDown() override { MarkerRecord::instance().clear(); }
};

} // namespace NesterTest
