// trel-import --marker, run as a separate process: the bundled example, an
// import without a marker, and marker files that are missing or wrong.
#include "support/TestSupport.h"
#include "support/ToolProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using TrelTest::ToolRun;

// Runs the import tool as a child process and judges it by what a caller sees: exit code, standard
// output, standard error and the JSON and SVG it writes. Each test builds its arguments from the
// shipped examples or from files written to the fixture's folder, runs the tool, then reads any
// results back from that folder. Exit code 0 means imported, 1 an import that ran and failed, and
// 2 a marker file refused before the import. Output files must be read after the run returns.
class NesterTool : public TrelTest::ToolProcessTest {
protected:
    // Returns the full path, ready to be a tool argument. The QFile closes as the function
    // returns, so the content is flushed before the tool opens it. The open check is an EXPECT
    // because a gtest ASSERT cannot be used in a function that returns a value.
    QString write(QString const& name, QByteArray const& content)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path(name);
    }
    static QString example(char const* name) { return QString::fromUtf8(TREL_SOURCE_DIR) + "/examples/" + name; }
};

// The last character must stay the brace that closes the top-level object: the injection test
// chops exactly one character to add a member there.
QByteArray const kSmallMarker = R"({"fabric": {"name": "M1", "layers": [{}],
    "pieces": [{"name": "P", "sizes": [{"size": 1, "outline": [[0,0],[10,0],[10,10]]}]}]}})";

} // namespace

TEST_F(NesterTool, ImportsTheExampleIntoItsMarker)
{
    ToolRun const r = run({example("nester.dxf"), "--format", "DXF-NESTER", "--marker", example("nester-marker.json"),
                           "--json", "out.json", "--svg", "out.svg", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The piece count is 0 although groups are placed: the placements are reported in the marker
    // part of the JSON, not in this count.
    EXPECT_EQ(r.out, QStringLiteral("format DXF-NESTER, file %1, result true, pieces 0\n").arg(example("nester.dxf")));
    // The example has an insert of an undefined block. It costs a log line, not the import, and
    // the line appears despite --quiet.
    EXPECT_TRUE(r.err.contains("log (2): Insert of block \"POCKET-38\" skipped: no block of that name\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("info (3): Import done successfully\n"));

    // The tool was given the bare name, so this path also checks that relative outputs land in the
    // fixture's folder.
    QFile json(path("out.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonObject const m = QJsonDocument::fromJson(json.readAll()).object()["marker"].toObject();
    EXPECT_EQ(m["fabric"].toString(), "M-1001");
    QStringList pieces;
    for (QJsonValue const& p : m["placements"].toArray())
        pieces << p.toObject()["piece"].toString();
    // The list comparison fixes the order of the placements as well as their names.
    EXPECT_EQ(pieces, (QStringList{"FRONT", "BACK", "SLEEVE", "COLLAR", "LABEL"}));
    EXPECT_EQ(m["layers"].toArray()[0].toObject()["occupiedLength"].toDouble(), 98.0);
    EXPECT_FALSE(m["calls"].toArray().isEmpty());

    QFile svg(path("out.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QByteArray const text = svg.readAll();
    QXmlStreamReader reader(text);
    // atEnd() also turns true at a parse error, so malformed SVG ends the loop and is caught by
    // the hasError() check after it.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_TRUE(text.contains("M-1001, layer 1"));
    // The path checked below is 200 high for 60 marker units, a scale of 10/3, at which its width
    // of 100 stands for 30 units.
    EXPECT_EQ(text.count("class=\"group\""), 6);  // five placed, one waiting
    // BACK, flipped, lies below its insertion point (0, 135): y 75 to 135, above FRONT.
    EXPECT_TRUE(text.contains("<g class=\"group\"><title>BACK</title>\n<path d=\"M 86.67 94.00 L 186.67 94.00 L 186.67 "
                              "267.33 L 166.67 294.00 L 86.67 294.00 Z\""))
        << text.constData();
}

// Without a marker the importer refuses the document; the import still
// runs, and its build says so.
TEST_F(NesterTool, WithoutAMarkerTheBuildFails)
{
    ToolRun const r = run({example("nester.dxf"), "--format", "DXF-NESTER", "--quiet"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("trel-import: DXF-NESTER cannot import into this document; importing all the same\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("error (0): Error processing DXF file\n")) << r.err.toStdString();
    // A failed build still prints its result line, whereas a refused marker file leaves standard
    // output empty.
    EXPECT_TRUE(r.out.contains("result false"));
}

TEST_F(NesterTool, BadMarkerFilesExitWithTwo)
{
    // The DXF file is a good one, so the marker file alone can cause the exit code.
    QString const file = example("nester.dxf");
    // In each error text %1 stands for the marker's path. The text is matched as a part of
    // standard error, so "not JSON: " can stop before the parser's own wording.
    struct Case {
        QByteArray content;  // empty: the file is not written
        char const* name;
        char const* error;
    } const cases[] = {
        {"", "missing.json", "marker %1: no such file"},
        {"{\"fabric\": ", "truncated.json", "marker %1: not JSON: "},
        {"[]", "array.json", "marker %1: (top): expected an object"},
        {"{}", "nofabric.json", "marker %1: fabric: missing"},
        {R"({"fabric": {"name": "M", "layers": []}})", "nolayer.json", "marker %1: fabric.layers: expected at least one layer"},
        {R"({"fabric": {"name": "M", "layers": [{}]}, "monoLayer": 2})", "monolayer.json",
         "marker %1: monoLayer: expected a whole number from 0 to 1"},
        {R"({"fabric": {"name": "M", "layers": [{}], "pieces": [{"name": "P", "sizes": [{"size": 1, "outline": [[0,0],[1,0]]}]}]}})",
         "outline.json", "marker %1: fabric.pieces[0].sizes[0].outline: expected an array of at least 3 points [x, y]"},
        {R"({"fabric": {"name": "M", "layers": [{"occupiedLength": "long"}]}})", "length.json",
         "marker %1: fabric.layers[0].occupiedLength: expected a finite number"},
        {R"({"fabric": {"name": "M", "layers": [{}]}, "statusInjections": [{"operation": "Get_Rect", "status": 1}]})",
         "operation.json", "marker %1: statusInjections[0].operation: \"Get_Rect\" reports no status"},
        {R"({"fabric": {"name": "M", "layers": [{}]}, "colour": 1})", "unknown.json", "marker %1: colour: unknown key"},
    };
    for (Case const& c : cases) {
        // Empty content gives a path in the folder where nothing was written, which is how the
        // missing file is made.
        QString const marker = c.content.isEmpty() ? path(c.name) : write(c.name, c.content);
        ToolRun const r = run({file, "--format", "DXF-NESTER", "--marker", marker});
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("trel-import: ") + QString::fromUtf8(c.error).arg(marker)))
            << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
    // A folder exists but cannot be read as a marker, so it must get its own message rather than
    // "no such file".
    ToolRun const folder = run({file, "--format", "DXF-NESTER", "--marker", m_dir.path()});
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_TRUE(folder.err.contains("is a folder")) << folder.err.toStdString();
    ToolRun const help = run({"--help"});
    EXPECT_TRUE(help.out.contains("--marker MARKER"));
}

// A status the marker file injects fails the import as the host would.
TEST_F(NesterTool, InjectedStatusFailsTheImport)
{
    QByteArray marker = kSmallMarker;
    // Dropping the outer brace lets the next line append a top-level member; the appended text
    // brings the closing brace back.
    marker.chop(1);
    marker += R"(, "statusInjections": [{"operation": "Eval_Rect", "status": 7}]})";
    QString const markerPath = write("marker.json", marker);
    // Code and value pairs, one per line: block B names piece P in size 1, matching the small
    // marker, and one INSERT puts it at 0, 0. Without that match the insert would be skipped and
    // Eval_Rect not reached.
    QString const dxf = write("file.dxf", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nTEXT\n1\nNAME:P\n0\nTEXT\n1\nSIZE:1\n"
                                          "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n10\n0\n20\n0\n"
                                          "0\nENDSEC\n0\nEOF\n");
    ToolRun const r = run({dxf, "--format", "DXF-NESTER", "--marker", markerPath, "--json", "out.json", "--quiet"});
    // The marker file is valid, so this is a failed import with code 1, not a refused file with
    // code 2.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("info (3): Unexpected error while importing")) << r.err.toStdString();
    // The JSON is written even when the import fails, which makes the call log available here.
    QFile json(path("out.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonObject const m = QJsonDocument::fromJson(json.readAll()).object()["marker"].toObject();
    QStringList calls;
    for (QJsonValue const& c : m["calls"].toArray())
        calls << c.toString();
    // Ties the failure to the injected status: the log must show this call returning 7, not just
    // some error.
    EXPECT_TRUE(calls.contains("Eval_Rect(group 1) -> status 7")) << calls.join('\n').toStdString();

    // The same file without the injection places its piece.
    QString const plain = write("plain.json", kSmallMarker);
    // The control run: with the same DXF and marker succeeding, only the injection can explain the
    // failure above.
    ToolRun const ok = run({dxf, "--format", "DXF-NESTER", "--marker", plain, "--quiet"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
}
