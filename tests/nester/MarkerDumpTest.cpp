// The marker's JSON, written into the stream as it is produced, against the
// ordered tree of the same marker.
#include "NesterTestUtil.h"

#include "TrelDB/JsonDump.h"
#include "TrelDB/JsonWriter.h"
#include "TrelDB/marker/MarkerDump.h"

#include <QFile>

namespace NesterTest {
namespace {

using namespace ZelSystem::DocumentDump;

// Dumps one marker along two paths and compares the bytes. On one path markerJson builds a tree of
// the whole marker and writeTree feeds it to a JsonStream, with scalar converting the nodes that
// go out as one value; on the other writeMarkerJson writes to the stream directly. Both run
// through streamed, so device and stream are set up alike and a difference can only come from the
// content or its layout.
QByteArray readExample(char const* name)
{
    QFile file(QString::fromUtf8(TREL_SOURCE_DIR) + "/examples/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The tree's values in the stream's, container by container.
Json scalar(JsonTree const& t)
{
    // A Null node keeps this starting value. Arrays and objects call scalar again for their
    // contents, so a whole subtree becomes one value.
    Json out = Json::null();
    switch (t.kind) {
    case JsonTree::Null: break;
    case JsonTree::Boolean: out = Json::boolean(t.flag); break;
    case JsonTree::Integer: out = Json::integer(t.whole); break;
    case JsonTree::Number: out = Json::number(t.real); break;
    case JsonTree::String: out = Json::string(t.text); break;
    case JsonTree::Array:
        out = Json::array();
        for (JsonTree const& item : t.items)
            out.push(scalar(item));
        break;
    case JsonTree::Object:
        out = Json::object();
        for (auto const& member : t.members)
            out.add(member.first.constData(), scalar(member.second));
        break;
    }
    // The one-line mark has to be carried over at each level, or the values would agree but the
    // line breaks would not.
    return t.singleLine ? out.oneLine() : out;
}

void writeTree(JsonStream& out, JsonTree const& t)
{
    // Leaves and one-line containers go out as a single value. Other containers are opened and
    // closed on the stream, with their contents written in tree order between.
    if (t.singleLine || (t.kind != JsonTree::Array && t.kind != JsonTree::Object)) {
        out.value(scalar(t));
    } else if (t.kind == JsonTree::Array) {
        out.beginArray();
        for (JsonTree const& item : t.items)
            writeTree(out, item);
        out.end();
    } else {
        out.beginObject();
        for (auto const& member : t.members) {
            out.key(member.first.constData());
            writeTree(out, member.second);
        }
        out.end();
    }
}

// Takes any callable that accepts a JsonStream and returns the text it wrote. The stream is
// finished, and that result checked, before the text is handed back.
template <typename Write>
QByteArray streamed(Write write)
{
    QByteArray text;
    QBuffer device(&text);
    device.open(QIODevice::WriteOnly);
    JsonStream out(device);
    write(out);
    EXPECT_TRUE(out.finish());
    return text;
}

class MarkerDump : public Fixture {};

// The bundled example, as it is and with failing operations (a status in
// the calls), and a marker with a name that needs escapes.
TEST_F(MarkerDump, StreamedMarkerEqualsTheTree)
{
    struct Case {
        char const* what;
        char const* failing;
        int after;
    } const cases[] = {{"as it is", nullptr, 0},
                       {"an insertion failing", "Inserer_GrPolys_Dans_Un_Layer_Du_Tissu", 1},
                       {"the length failing", "Recalculer_Longueur_Du_Layer", 0}};
    for (Case const& c : cases) {
        // The record is one instance shared by all cases; calls left from the previous case would
        // count in the checks below.
        MarkerRecord::instance().clear();
        // The failure has to be set up before the import, as the operations run during it.
        if (c.failing)
            MarkerRecord::instance().injectStatus(QString::fromUtf8(c.failing), 7, c.after);
        TrelTest::ImportRun const run =
            import(readExample("nester.dxf"), marker(readExample("nester-marker.json").toStdString()));
        ZelSystem::Document const& document = *run.document;
        // Makes sure there is something to compare: two dumps of a nearly empty marker would agree
        // too easily.
        ASSERT_GT(MarkerRecord::instance().calls.size(), 50) << c.what;
        if (c.failing) {
            // Shows that the injected status really reached the recorded calls, so the comparison
            // below covers a call with a status.
            EXPECT_TRUE(MarkerRecord::instance().calls.join('\n').contains(" -> status 7")) << c.what;
        }
        QByteArray const tree = streamed([&](JsonStream& out) { writeTree(out, ZelSystem::DocumentDump::markerJson(document)); });
        QByteArray const stream = streamed([&](JsonStream& out) { writeMarkerJson(out, document); });
        EXPECT_EQ(stream.toStdString(), tree.toStdString()) << c.what;
    }

    MarkerRecord::instance().clear();
    // The name is escaped once for C++ and once for JSON: after parsing it holds real quotes, a
    // tab and a letter outside ASCII, which both writers must treat alike.
    std::string json = markerJson({piece("P", {1})}, standBy("ÉTIQUETTE \\\"1\\\"\\t", 40, 40));
    TrelTest::ImportRun const run =
        import(finish(entities(pieceBlock(DxfText().section("BLOCKS"), "P-1", "P", 1))), marker(json));
    QByteArray const tree = streamed([&](JsonStream& out) { writeTree(out, ZelSystem::DocumentDump::markerJson(*run.document)); });
    QByteArray const stream = streamed([&](JsonStream& out) { writeMarkerJson(out, *run.document); });
    EXPECT_EQ(stream.toStdString(), tree.toStdString());
}

} // namespace
} // namespace NesterTest
