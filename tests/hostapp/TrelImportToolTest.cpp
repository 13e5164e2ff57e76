// The host program trel-import, run as a separate process.
#include "support/DxfText.h"
#include "support/TestSupport.h"
#include "support/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TrelTest::ToolRun;

// Fixture whose tests talk to the tool only through its arguments, exit status, output streams and
// files. Names such as out.json are passed relative and read back through path(), so the tool has
// to run with the temporary folder as its working folder.
class TrelImportTool : public TrelTest::ToolProcessTest {
protected:
    // Gives an empty array both for an empty file and for one that cannot be opened. A comparison
    // with it therefore means something only when the expected bytes are known not to be empty or
    // the run has been seen to succeed.
    QByteArray contents(QString const& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The tool repeats the file name in its summary as it was given, so tests put this same string
    // both into the arguments and into the expected line.
    static QString example() { return QString::fromUtf8(TREL_SOURCE_DIR) + "/examples/example.dxf"; }
};

} // namespace

// Status 2 stands for a run refused because of its arguments or an output that cannot be written,
// as opposed to 1 for an import that was tried and failed.
TEST_F(TrelImportTool, BadUsageExitsWithTwo)
{
    QString const file = example();
    // The cases go from the parser to the panel to the files. Format names must match in case, so
    // dxf-basic is refused. A scale may carry a percent sign but nothing after it, must be above
    // zero and must be finite: 1e400 is beyond the range of a double. For "1e12" the beginning
    // "1e1" reads as ten, which agrees with the "10 %" the panel is left holding.
    struct Case {
        QStringList arguments;
        // Matched with contains(), so a case may give just the part that tells its error from the
        // others.
        char const* error;  // part of the text on stderr
    } const cases[] = {
        {{}, "no file given"},
        {{file, file}, "more than one file given"},
        {{file, "--bogus"}, "unknown option --bogus"},
        {{file, "--bogus=1"}, "unknown option --bogus"},
        {{file, "-platform", "offscreen"}, "unknown option -platform"},
        {{file, "--quiet=yes"}, "option --quiet takes no value"},
        {{file, "--format"}, "option --format needs a value"},
        {{file, "--format", "DXF-XYZ"}, "unknown format \"DXF-XYZ\""},
        {{file, "--format", "dxf-basic"}, "unknown format"},
        {{file, "--unit", "furlong"}, "unknown unit \"furlong\""},
        {{file, "--scale", "abc"}, "not a positive percentage"},
        {{file, "--scale", "50 %x"}, "not a positive percentage"},
        {{file, "--scale", "-50"}, "not a positive percentage"},
        {{file, "--scale", "0"}, "not a positive percentage"},
        {{file, "--scale", "1e400"}, "not a positive percentage"},
        // the panel keeps the last scale it took on the way
        {{file, "--scale", "1e12"}, "the options panel of DXF-Basic did not take the scale \"1e12\": it holds \"10 %\""},
        {{file, "--scale", "1e13"}, "did not take the scale \"1e13\": it holds \"10 %\""},
        {{file, "--scale", "1e15"}, "did not take the scale \"1e15\": it holds \"10 %\""},
        {{file, "--scale", "12345678901234567"}, "did not take the scale \"12345678901234567\": it holds \"123"},
        {{"no-such-file.dxf"}, "no-such-file.dxf: no such file"},
        {{"."}, "is a folder"},
        {{file, "--format", "DXF-NESTER", "--unit", "cm"}, "DXF-NESTER has no options panel"},
        {{file, "--format", "DXF-NESTER", "--scale", "50"}, "DXF-NESTER has no options panel"},
        {{file, "--json", "no-such-folder/out.json"}, "cannot write no-such-folder/out.json"},
        {{file, "--svg", "no-such-folder/out.svg"}, "cannot write no-such-folder/out.svg"},
        {{file, "--json", "/dev/full"}, "cannot write /dev/full: No space left on device"},
        {{file, "--plugin", "no-such-plugin.so"}, "cannot load the plug-in no-such-plugin.so: no such file"},
        // the path looked for, never a search of the system's library folders
        {{file, "--plugin", "."}, "cannot load the plug-in ./libTrelDxfImport.so: no such file"},
        {{file, "--plugin", "libc.so.6"}, "cannot load the plug-in libc.so.6: no such file"},
    };
    // The checks are EXPECTs, so one failing case does not stop the rest; the trace tells which
    // arguments a failure belongs to.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolRun const r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << r.err.toStdString();
        EXPECT_EQ(r.out, QString());  // no summary without an import
    }
}

// A refused option leaves the importer's stored options as they were.
TEST_F(TrelImportTool, RefusedScaleKeepsTheLastOptions)
{
    // The centimetre unit is valid by itself and only the scale is refused. That makes the run a
    // test of the whole set: the unit must not be stored either when a later option fails.
    ToolRun const refused = run({example(), "--unit", "cm", "--scale", "1e12", "--quiet"});
    ASSERT_EQ(refused.exitCode, 2) << refused.err.toStdString();
    // Has to see the same stored options as the run before it, otherwise a unit wrongly kept by
    // the refused run would go unnoticed.
    ToolRun const next = run({example(), "--quiet"});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    // The line break belongs to the expected text: it pins the end of the line, so nothing may
    // follow "100 %".
    EXPECT_TRUE(next.err.contains("options: unit Inch, scale 100 %\n")) << next.err.toStdString();
}

// An output never overwrites the input file nor the other output: refused
// before anything is written.
TEST_F(TrelImportTool, OutputThatIsTheInputOrTheOtherOutputIsRefused)
{
    // Read directly, since contents() looks up names in the temporary folder and the example lies
    // in the source tree.
    QByteArray const input = [] {
        QFile file(example());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Needed for the comparisons in the loop: with an empty input, a deleted or emptied in.dxf
    // would still compare equal.
    ASSERT_FALSE(input.isEmpty());
    // The cases name the input as an output, so they work on a copy; a tool that did overwrite it
    // would otherwise destroy the bundled example.
    QFile copy(path("in.dxf"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(input);
    // Closing writes out what QFile still buffers, so the tool, being another process, finds the
    // full content.
    copy.close();
    // The symbolic link holds the relative target in.dxf, which resolves from the folder of the
    // link. It can be recognised by resolving the path. The hard link made next cannot: it is a
    // second name of equal standing, told only by comparing the identity of the files themselves.
    ASSERT_TRUE(QFile::link("in.dxf", path("link.dxf")));
    ASSERT_EQ(::link(QFile::encodeName(path("in.dxf")).constData(), QFile::encodeName(path("hard.dxf")).constData()), 0);
    // The folder must exist for "sub/../out" to resolve on a POSIX system, where each part of a
    // path is looked up in turn.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));

    // In the first five cases the clash is with an existing file, reached by its plain, dotted,
    // absolute, linked and hard-linked name. In the others two outputs clash. The file "out" does
    // not exist yet, so the two names have to be compared as paths; "-" and /dev/stdout are two
    // spellings of one stream.
    struct Case {
        QStringList arguments;
        char const* error;
    } const cases[] = {
        {{"--json", "in.dxf"}, "--json in.dxf is the input file"},
        {{"--svg", "./in.dxf"}, "--svg ./in.dxf is the input file"},
        {{"--json", path("in.dxf")}, "is the input file"},
        {{"--json", "link.dxf"}, "--json link.dxf is the input file"},
        {{"--svg", "hard.dxf"}, "--svg hard.dxf is the input file"},
        {{"--json", "out", "--svg", "out"}, "--svg out is the same file as --json out"},
        {{"--json", "out", "--svg", "sub/../out"}, "--svg sub/../out is the same file as --json out"},
        {{"--json", "-", "--svg", "-"}, "--svg - is the same file as --json -"},
        {{"--json", "-", "--svg", "/dev/stdout"}, "--svg /dev/stdout is the same file as --json -"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolRun const r = run(QStringList{"in.dxf", "--quiet"} + c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << r.err.toStdString();
        EXPECT_EQ(r.out, QString());
        // Together with the check for "out" below, this shows that the refusal came first: neither
        // was the input touched nor an output begun.
        EXPECT_EQ(contents("in.dxf"), input);
        EXPECT_FALSE(QFileInfo::exists(path("out")));
    }
}

// "-" and /dev/stdout write the dump to standard output, the summary line
// then goes to stderr; the bytes are those of a dump into a file.
TEST_F(TrelImportTool, DumpToStandardOutput)
{
    // Reference dumps for the whole test. The loop compares standard output with these files, so
    // nothing below may write to out.json or out.svg again.
    ToolRun const files = run({example(), "--json", "out.json", "--svg", "out.svg", "--quiet"});
    ASSERT_EQ(files.exitCode, 0) << files.err.toStdString();
    QString const summary = QStringLiteral("format DXF-Basic, file %1, result true, pieces 2\n").arg(example());
    // The last case sends one dump to standard output and the other to a file, and uses the form
    // with an equals sign, where the value is a lone "-".
    struct Case {
        QStringList arguments;
        char const* file;  // the dump standard output holds
    } const cases[] = {
        {{"--json", "-"}, "out.json"},
        {{"--json", "/dev/stdout"}, "out.json"},
        {{"--svg", "-"}, "out.svg"},
        {{"--json=-", "--svg", "other.svg"}, "out.json"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolRun const r = run(QStringList{example(), "--quiet"} + c.arguments);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Equality, not contains(): a summary line or any other text mixed into the stream would
        // spoil the dump for a program reading it.
        EXPECT_EQ(r.out.toUtf8(), contents(c.file));
        EXPECT_TRUE(r.err.contains(summary)) << r.err.toStdString();
    }
    // Written by the last case of the loop, so this has to come after it. It shows that the second
    // dump is complete although the first went to standard output.
    EXPECT_EQ(contents("other.svg"), contents("out.svg"));
}

// A pipe (or a device) named as output is written into, not replaced by a
// new file.
TEST_F(TrelImportTool, PipeOutputIsWrittenNotReplaced)
{
    ToolRun const file = run({example(), "--json", "out.json", "--quiet"});
    ASSERT_EQ(file.exitCode, 0) << file.err.toStdString();
    QByteArray const fifo = QFile::encodeName(path("fifo"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opened before the tool starts, and without blocking: a plain open for reading would wait for
    // a writer, which only comes with the run below. With the read end already open, the tool in
    // turn does not have to wait for a reader.
    int const reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Nothing reads from the pipe while the tool runs. The dump stays in the pipe's buffer until
    // the run is over; one larger than the buffer would leave the tool waiting in its write.
    ToolRun const r = run({example(), "--json", "fifo", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QByteArray received;
    char buffer[4096];
    // The writer has gone by now, so read() hands out what is buffered and then returns 0. An
    // error gives -1 and ends the loop too.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, int(n));
    ::close(reader);
    EXPECT_EQ(received, contents("out.json"));  // the example's dump fits the pipe
    // Asks for the type of whatever the name now refers to. Output written to a temporary file and
    // renamed over the pipe would show up here as a regular file.
    struct stat st;
    ASSERT_EQ(::stat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A dump whose writing fails part way is reported (status 2) and leaves the
// file as it was, with nothing beside it; standard output likewise.
TEST_F(TrelImportTool, FailedWriteLeavesTheFileAsItWas)
{
    // The earlier content is short and known, so a truncated, partly written or replaced file can
    // be told from an untouched one.
    QFile old(path("out.json"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\n");
    old.close();
    // Files may not grow past 512 bytes; the program starts with SIGXFSZ at
    // its default (which would end it) and ignores it itself.
    QStringList const limited{"-c", "ulimit -f 1; trap - XFSZ; exec \"$0\" \"$@\"", QString::fromUtf8(TREL_IMPORT_TOOL),
                              example(), "--quiet", "--json", "out.json"};
    // With -c the shell takes the first argument after the script as $0 and the others as $@, so
    // the tool's path becomes the command and the rest its arguments. The file size limit passes
    // on to the tool through exec, which also makes the exit status seen here the tool's own.
    ToolRun const r = run("/bin/sh", limited, environment());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("trel-import: cannot write out.json: File too large")) << r.err.toStdString();
    EXPECT_EQ(contents("out.json"), QByteArray("old\n"));
    // Hidden files are listed as well, so that a temporary file left behind under a name with a
    // leading dot would be found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.json"});

    // Opening /dev/full succeeds and writing to it fails with "No space left on device". The tool
    // therefore learns of the failure only when its bytes really go out, and must still turn it
    // into status 2.
    ToolRun const full = run(QString::fromUtf8(TREL_IMPORT_TOOL), {example(), "--quiet", "--json", "-"}, environment(),
                             [](QProcess& process) { process.setStandardOutputFile("/dev/full"); });
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_TRUE(full.err.contains("trel-import: cannot write - (standard output): No space left on device"))
        << full.err.toStdString();
}

// The program never needs a display: a dead one changes nothing.
TEST_F(TrelImportTool, RunsOffscreenWhateverTheDisplay)
{
    QProcessEnvironment env = environment();
    // With the variable gone the choice of platform is left to the tool. If it went for X11 or
    // Wayland, it would try the displays named below and not get as far as an import.
    env.remove("QT_QPA_PLATFORM");
    env.insert("DISPLAY", ":99");
    env.insert("WAYLAND_DISPLAY", "wayland-99");
    ToolRun const r = run({example(), "--quiet"}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("format DXF-Basic, file %1, result true, pieces 2\n").arg(example()));
}

TEST_F(TrelImportTool, HelpGoesToStdout)
{
    // Help needs no input file and counts as success, so it goes to standard output and not to
    // stderr as the usage errors do.
    ToolRun const r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: trel-import FILE")) << r.out.toStdString();
    for (char const* option : {"--format", "--unit", "--scale", "--json", "--svg", "--quiet", "--plugin", "--list-formats"})
        EXPECT_TRUE(r.out.contains(option)) << option;
}

TEST_F(TrelImportTool, ListsTheFourFormats)
{
    // also through --plugin with the module's folder
    for (QStringList const& arguments :
         {QStringList{"--list-formats"},
          QStringList{"--list-formats", "--plugin", QFileInfo(QString::fromUtf8(TREL_PLUGIN_PATH)).absolutePath()}}) {
        // Naming the plug-in's folder must give the same list as the default lookup; the library's
        // file name is added to a folder by the tool.
        ToolRun const r = run(arguments);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QStringList const lines = r.out.split('\n', Qt::SkipEmptyParts);
        // An ASSERT, because the loop below reads lines[0] to lines[3] without looking at the size
        // again.
        ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
        char const* const expected[][3] = {{"DXF-NESTER", "dxf_nester", "49"},
                                           {"DXF-AAMA", "dxf_aama", "50"},
                                           {"DXF-TIIP", "dxf_tiip", "51"},
                                           {"DXF-Basic", "dxf_basic", "52"}};
        for (int i = 0; i < 4; ++i) {
            // The spaces between the columns may vary, their order may not. For the first row the
            // pattern becomes: ^DXF-NESTER +key dxf_nester +id 49 +filter ", with the filter text
            // itself left open.
            QRegularExpression const row(QStringLiteral("^%1 +key %2 +id %3 +filter \"")
                                             .arg(expected[i][0], expected[i][1], expected[i][2]));
            EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();
        }
        // The line breaks in the filter are expected as a backslash and an n, two characters. Real
        // line breaks would split the row and upset the count of four lines.
        EXPECT_TRUE(lines[1].contains("\"DXF AAMA File (*.dxf *.aam)\\nDXF File (*.dxf)\\nDXF AAMA File (*.aam)\\n\""))
            << lines[1].toStdString();
    }
}

// A failed import still prints its summary and writes both dumps. The nester
// format never imports into a document without a marker.
TEST_F(TrelImportTool, FailedImportSummaryAndDumps)
{
    // Status 1 here, not 2: the arguments were fine and both dumps could be written, only the
    // import came to nothing.
    ToolRun const r = run({example(), "--format", "DXF-NESTER", "--json", "out.json", "--svg", "out.svg", "--quiet"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("format DXF-NESTER, file %1, result false, pieces 0\n").arg(example()));

    QFile json(path("out.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonParseError error;
    QJsonObject const root = QJsonDocument::fromJson(json.readAll(), &error).object();
    // Checked explicitly because invalid JSON yields an empty object, and the checks after it
    // would then fail without telling why.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(root["schema"].toString(), "trel-document");
    EXPECT_TRUE(root["pieces"].isArray());
    EXPECT_TRUE(root["host"].isObject());

    QFile svg(path("out.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&svg);
    // atEnd() also turns true when the reader meets an error, so the loop ends on malformed XML
    // too and only hasError() tells the two apart.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

// The host side of an import, through a stand-in plug-in with an options
// panel: unit and scale set on the panel, message lines, progress, message
// boxes, summary and exit status.
class TrelImportHost : public TrelImportTool {
protected:
    ToolRun runFake(QStringList arguments, QByteArray const& content = "0\nEOF\n")
    {
        QFile file(path("in.dxf"));
        // EXPECT instead of ASSERT, since a fatal assertion returns without a value and so cannot
        // be used in a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        arguments.prepend("in.dxf");
        arguments << "--plugin" << QString::fromUtf8(TREL_FAKE_PLUGIN_PATH);
        return run(arguments);
    }
    // A missing or invalid file gives an empty object, in which every further lookup yields an
    // empty value, so the caller's comparison fails instead of crashing.
    QJsonObject json(QString const& name)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST_F(TrelImportHost, UnitAndScaleGoThroughThePanel)
{
    // The piece name makes the panel's state visible from outside the process. The units show as
    // positions in the selector, 0 for inch, 1 for centimetre and 2 for millimetre, whatever the
    // case of the option. The scale shows as the text put into the field: "50" gains no percent
    // sign, "12.5 %" keeps its own.
    struct Case {
        QStringList arguments;
        char const* piece;  // the fake names its piece after the panel's state
    } const cases[] = {
        {{}, "unit 0, scale 100 %"},
        {{"--unit", "cm"}, "unit 1, scale 100 %"},
        {{"--unit", "MM"}, "unit 2, scale 100 %"},
        {{"--scale", "50"}, "unit 0, scale 50"},
        {{"--unit", "inch", "--scale", "12.5 %"}, "unit 0, scale 12.5 %"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolRun const r = runFake(QStringList{"--format", "FAKE-Panel", "--json", "out.json"} + c.arguments);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "format FAKE-Panel, file in.dxf, result true, pieces 1\n");
        EXPECT_EQ(json("out.json")["pieces"].toArray()[0].toObject()["name"].toString(), QString::fromUtf8(c.piece));
    }
}

TEST_F(TrelImportHost, MessagesProgressAndBoxesOnStderr)
{
    // Run without --quiet, since the progress lines are part of what is tested.
    ToolRun const r = runFake({"--format", "FAKE-Panel", "--unit", "mm", "--json", "out.json"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // the tool's own lines, whatever else the platform may print
    QStringList const lines =
        r.err.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^(options: |\\w+ \\(\\d+\\): |progress |\\[)"));
    EXPECT_EQ(lines, QStringList({"options: unit Millimeter, scale 100 %", "info (3): fake import", "progress 50%",
                                  "[warning] fake box text", "progress 100%", "warning (1): fake done"}))
        << r.err.toStdString();

    // The dump records the same events sorted by kind. The options line is not a message of the
    // plug-in, so two messages remain: the info and the warning.
    QJsonObject const host = json("out.json")["host"].toObject();
    QJsonArray const boxes = host["messageBoxes"].toArray();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].toObject()["kind"].toString(), "warning");
    EXPECT_EQ(boxes[0].toObject()["text"].toString(), "fake box text");
    EXPECT_EQ(host["progress"].toArray().size(), 2);
    EXPECT_EQ(host["messages"].toArray().size(), 2);

    // quiet: the same without progress
    ToolRun const quiet = runFake({"--format", "FAKE-Panel", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_FALSE(quiet.err.contains("progress")) << quiet.err.toStdString();
    // Quiet drops the progress only; messages of the import still have to reach the user.
    EXPECT_TRUE(quiet.err.contains("warning (1): fake done")) << quiet.err.toStdString();
}

TEST_F(TrelImportHost, PanelThatCannotTakeTheOptionIsBadUsage)
{
    // These values pass the tool's own parsing and fail at the panel. For instance 1/32inch is not
    // called an unknown unit, as "furlong" is, but one this panel does not offer. The scale 2000
    // stays visible in the field and is refused all the same, so reading the text back is not
    // enough to know that it was accepted.
    struct Case {
        QStringList arguments;
        char const* error;
    } const cases[] = {
        {{"--format", "FAKE-Panel", "--unit", "1/32inch"}, "the options panel of FAKE-Panel offers no unit \"1/32inch\""},
        {{"--format", "FAKE-Panel", "--scale", "2000"},
         "the options panel of FAKE-Panel does not accept the scale \"2000\" (it shows \"2000\")"},
        {{"--format", "FAKE-Bare", "--unit", "cm"}, "the options panel of FAKE-Bare has no unit selector"},
        {{"--format", "FAKE-Bare", "--scale", "50"}, "the options panel of FAKE-Bare has no scale field"},
        {{"--format", "FAKE-None", "--scale", "50"}, "FAKE-None has no options panel"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolRun const r = runFake(c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("fake import")) << "imported anyway";
    }
    // without the options, a format without panel imports
    EXPECT_EQ(runFake({"--format", "FAKE-None"}).exitCode, 0);
}

TEST_F(TrelImportHost, FailedOrThrowingImportExitsWithOne)
{
    ToolRun const failed = runFake({"--format", "FAKE-Panel"}, "");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("error (0): fake: empty file")) << failed.err.toStdString();
    EXPECT_EQ(failed.out, "format FAKE-Panel, file in.dxf, result false, pieces 0\n");

    // An exception from the plug-in must not end the tool. It is turned into an error line and
    // then treated like a failed import: status 1, a summary with no pieces, and the dump still
    // written.
    ToolRun const thrown = runFake({"--format", "FAKE-Panel", "--json", "out.json"}, "throw\n");
    EXPECT_EQ(thrown.exitCode, 1);
    EXPECT_TRUE(thrown.err.contains("trel-import: the import threw an exception: fake failure")) << thrown.err.toStdString();
    EXPECT_EQ(thrown.out, "format FAKE-Panel, file in.dxf, result false, pieces 0\n");
    EXPECT_EQ(json("out.json")["pieces"].toArray().size(), 0);
}

// The real plug-in on the bundled example: two pieces, in centimetres at
// half size when the panel says so; the closed contour ends on its first point.
TEST_F(TrelImportTool, ImportsTheExampleThroughTheRealPlugin)
{
    // Half size keeps the expected coordinates exact in binary floating point, which is why the
    // checks below can use EXPECT_EQ on doubles.
    ToolRun const r = run({example(), "--unit", "cm", "--scale", "50", "--json", "out.json", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("format DXF-Basic, file %1, result true, pieces 2\n").arg(example()));
    EXPECT_TRUE(r.err.contains("info (3): Import done successfully")) << r.err.toStdString();

    QFile json(path("out.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonObject const root = QJsonDocument::fromJson(json.readAll()).object();
    QJsonArray const pieces = root["pieces"].toArray();
    ASSERT_EQ(pieces.size(), 2);
    QJsonObject const front = pieces[0].toObject();
    EXPECT_EQ(front["name"].toString(), "FRONT");
    EXPECT_EQ(pieces[1].toObject()["name"].toString(), "BACK");
    QJsonArray const elements = front["contours"].toArray()[0].toObject()["elements"].toArray();
    // Guards the fixed indexes 1 and 3 used below.
    ASSERT_EQ(elements.size(), 6);
    QJsonObject const second = elements[1].toObject();
    EXPECT_EQ(second["x"].toDouble(), 5.0);   // 10 cm at 50 %
    EXPECT_EQ(second["y"].toDouble(), 0.0);
    // 15 in the file at 50 %, so the scale applies to y as it does to x.
    EXPECT_EQ(elements[3].toObject()["y"].toDouble(), 7.5);
    EXPECT_EQ(front["internalLines"].toArray().size(), 1);
    EXPECT_EQ(front["texts"].toArray().size(), 1);

    QJsonArray const progress = root["host"].toObject()["progress"].toArray();
    ASSERT_EQ(progress.size(), 2);
    EXPECT_EQ(progress[0].toObject()["percent"].toInt(), 50);
    EXPECT_EQ(progress[1].toObject()["percent"].toInt(), 100);
}

// A file without any polyline makes no piece: the import fails with its message.
TEST_F(TrelImportTool, FileWithoutPolylineEndsWithAProcessingError)
{
    QFile file(path("circle.dxf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Properly formed group pairs, with a circle as the only entity. Parsing succeeds and the
    // failure comes later, hence "processing" in the error where the broken file of the next test
    // gets "parsing".
    file.write("0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n0.0\n20\n0.0\n40\n1.5\n0\nENDSEC\n0\nEOF\n");
    file.close();
    ToolRun const r = run({"circle.dxf", "--quiet"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("error (0): Error processing DXF file")) << r.err.toStdString();
    EXPECT_EQ(r.out, "format DXF-Basic, file circle.dxf, result false, pieces 0\n");
}

// Where a file stops parsing, the log line with the line number is shown.
TEST_F(TrelImportTool, ShowsTheLineWhereParsingStopped)
{
    QFile file(path("broken.dxf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n1\n0\nVERTEX\nx\ny\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n");
    file.close();
    ToolRun const r = run({"broken.dxf", "--quiet", "--json", "out.json"});
    EXPECT_EQ(r.exitCode, 1);
    // The file is passed by its relative name, but the log gives the absolute path.
    QString const logged = QStringLiteral("DXF parsing stopped at line 11 of %1").arg(QFileInfo(path("broken.dxf")).absoluteFilePath());
    // Checks the two lines as one piece of text: the log line comes directly before the error it
    // explains.
    EXPECT_TRUE(r.err.contains(QStringLiteral("log (2): ") + logged + "\nerror (0): Error parsing DXF file\n"))
        << r.err.toStdString();

    QFile json(path("out.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    // The dump keeps log lines in a list of their own, with level and text apart; the "log (2): "
    // in front belongs to stderr only.
    QJsonArray const log = QJsonDocument::fromJson(json.readAll()).object()["host"].toObject()["logLines"].toArray();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].toObject()["level"].toInt(), 2);
    EXPECT_EQ(log[0].toObject()["text"].toString(), logged);
}

namespace {

// A pattern in the AAMA convention, or with the TIIP codes in its place: a
// square cut line with a notch and a drill hole, a sewing line that runs
// along its bottom edge and ends short of the sides, a closed sewing line
// inside it, a grain line at 90 degrees and a mirror line.
std::string sewingPattern(bool tiip)
{
    // The two conventions mark the same things differently: plain layer numbers in one, texts such
    // as "1,0" in the other. The geometry is shared, so one set of expectations serves both.
    TrelTest::Layer const cut = tiip ? TrelTest::Layer("1,0") : TrelTest::Layer(1);
    TrelTest::Layer const sewing = tiip ? TrelTest::Layer("2,0") : TrelTest::Layer(14);
    TrelTest::DxfText t;
    t.beginBlocks().block("FRONT");
    // The first point is repeated at the end to close the line, here and in the second sewing
    // line. The first sewing line does not return to its start, which is what makes it open.
    t.polyline(cut, {{0, 0}, {20, 0}, {20, 30}, {0, 30}, {0, 0}});
    t.polyline(sewing, {{0.5, 0.5}, {10, 0.5}, {19.5, 0.5}});
    t.polyline(sewing, {{5, 5}, {15, 5}, {15, 25}, {5, 25}, {5, 5}});
    // Lies on the cut line's corner (20, 30), so it can be attached to a point of the contour.
    t.point(4, 20, 30).group(50, 90.0);
    if (tiip) {
        // In this form all three are lines on layer 0 and only the value of group 999 tells them
        // apart. The drill hole is a line of no length, from (10, 15) to itself. Each group() call
        // has to follow its own line directly, as it adds to the entity written last.
        t.line(0, 10, 15, 10, 15).group(999, "9");
        t.line(0, 4, 2, 4, 28).group(999, "3");
        t.line(0, 0, 15, 20, 15).group(999, "4");
    } else {
        t.point(13, 10, 15);
        t.line(7, 4, 2, 4, 28);
        t.line(6, 0, 15, 20, 15);
    }
    // Only the second text is expected among the piece's info texts; the size text is there to be
    // kept out of them.
    t.text(1, 2, 2, 1, "SIZE: 38").text(1, 2, 4, 1, "Piece Name: FRONT");
    return t.endBlock().endFile().str();
}

} // namespace

TEST_F(TrelImportTool, PatternWithSewingLinesEndToEnd)
{
    // Both formats have to end in the same document, down to the edit log, so a difference between
    // the two readers shows up as a failure in one pass only.
    for (bool tiip : {false, true}) {
        char const* format = tiip ? "DXF-TIIP" : "DXF-AAMA";
        SCOPED_TRACE(format);
        QFile file(path("pattern.dxf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Replaces the pattern of the previous pass, as opening for writing empties the file.
        file.write(QByteArray::fromStdString(sewingPattern(tiip)));
        file.close();
        ToolRun const r =
            run({"pattern.dxf", "--format", format, "--unit", "cm", "--json", "out.json", "--svg", "out.svg", "--quiet"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("format %1, file pattern.dxf, result true, pieces 1\n").arg(format));

        QJsonObject const root = QJsonDocument::fromJson(contents("out.json")).object();
        QJsonObject const piece = root["pieces"].toArray()[0].toObject();
        EXPECT_EQ(piece["name"].toString(), "FRONT");
        // One sewing contour, the closed one; the open one follows the internal lines.
        ASSERT_EQ(piece["sewingContours"].toArray().size(), 1);
        // The one internal line is the open sewing line. Grain line and mirror line are not
        // counted among them: they turn up as the rotation and in the edit log.
        EXPECT_EQ(piece["internalLines"].toArray().size(), 1);
        QStringList log;
        for (QJsonValue const& v : piece["editLog"].toArray())
            log << v.toString();
        EXPECT_EQ(log.filter(QRegularExpression("^addContourAndSewing\\(.*sewing=1, false, false\\)$")).size(), 1)
            << log.join(", ").toStdString();
        // The hole's centre is the same whether it came as a point or as a line without length.
        // The coordinates are those of the file, since centimetres at full scale change nothing.
        EXPECT_TRUE(log.contains("addPunchHole(10,15)")) << log.join(", ").toStdString();
        EXPECT_TRUE(log.contains("addMinitor(0,15 20,15)")) << log.join(", ").toStdString();
        // The grain line runs from (4, 2) to (4, 28), straight up, which is 90 degrees or half of
        // pi.
        EXPECT_EQ(piece["rotation"].toDouble(), M_PI / 2);
        // A notch is not an element of its own but a key on the contour element it belongs to, so
        // the elements having that key are counted.
        int notches = 0;
        for (QJsonValue const& e : piece["contours"].toArray()[0].toObject()["elements"].toArray())
            notches += e.toObject().contains("notch") ? 1 : 0;
        EXPECT_EQ(notches, 1);
        ASSERT_EQ(piece["infoTexts"].toArray().size(), 1);
        EXPECT_EQ(piece["infoTexts"].toArray()[0].toObject()["text"].toString(), "Piece Name: FRONT");

        QByteArray const svg = contents("out.svg");
        QXmlStreamReader reader(svg);
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        // Searched as raw text, after the XML has proved well formed. Sewing and mirror lines are
        // recognised by their stroke colours, so changing a colour in the drawing means changing
        // it here.
        EXPECT_TRUE(svg.contains("class=\"grain\""));
        EXPECT_TRUE(svg.contains("<circle"));
        EXPECT_TRUE(svg.contains("stroke=\"#2a8a2a\""));  // sewing line
        EXPECT_TRUE(svg.contains("stroke=\"#b03060\""));  // mirror line
    }
}

TEST_F(TrelImportTool, PatternPieceWhoseCutLineDoesNotChainIsLeftOut)
{
    // Three blocks, with the bad one in the middle to show that the import goes on after it. GOOD
    // is closed in one polyline. BROKEN has a gap from (10, 0) to (20, 20). ALSO GOOD is made of
    // three separate lines that meet end to end, so being drawn in parts is not what rules a piece
    // out.
    TrelTest::DxfText t;
    t.beginBlocks();
    t.block("GOOD").polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}).endBlock();
    t.block("BROKEN").polyline(1, {{0, 0}, {10, 0}}).polyline(1, {{20, 20}, {30, 30}}).endBlock();
    t.block("ALSO GOOD").line(1, 0, 0, 5, 0).line(1, 5, 0, 5, 5).line(1, 5, 5, 0, 0).endBlock();
    QFile file(path("pattern.dxf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(t.endFile().str()));
    file.close();
    ToolRun const r = run({"pattern.dxf", "--format", "DXF-AAMA", "--unit", "cm", "--json", "out.json", "--quiet"});
    // A piece left out does not make the import fail: the status stays 0 and the loss is reported
    // as a warning that names the piece.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "format DXF-AAMA, file pattern.dxf, result true, pieces 2\n");
    QStringList const warnings = r.err.split('\n').filter(QRegularExpression("^warning \\(1\\): "));
    ASSERT_EQ(warnings.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(warnings[0].contains("BROKEN")) << warnings[0].toStdString();
    QJsonArray const pieces = QJsonDocument::fromJson(contents("out.json")).object()["pieces"].toArray();
    ASSERT_EQ(pieces.size(), 2);
    // The remaining pieces keep the order of their blocks.
    EXPECT_EQ(pieces[0].toObject()["name"].toString(), "GOOD");
    EXPECT_EQ(pieces[1].toObject()["name"].toString(), "ALSO GOOD");
}

TEST_F(TrelImportTool, PatternWithoutPieceShowsTheWarningBox)
{
    // The block has a line on layer 14 but no cut line, so neither format can make a piece of it.
    // One file serves both runs, as the tool only reads it.
    QFile file(path("sewing.dxf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(
        TrelTest::DxfText().beginBlocks().block("S").polyline(14, {{0, 0}, {10, 0}}).endBlock().endFile().str()));
    file.close();
    for (char const* format : {"DXF-AAMA", "DXF-TIIP"}) {
        ToolRun const r = run({"sewing.dxf", "--format", format, "--quiet"});
        EXPECT_EQ(r.exitCode, 1) << format;
        // The box text and the error are matched as one string, so the box has to come directly
        // before the error, with no other output between them.
        EXPECT_TRUE(r.err.contains("[warning] Could not import, because the file contains no valid piece.\n"
                                   "error (0): Error processing DXF file\n"))
            << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("format %1, file sewing.dxf, result false, pieces 0\n").arg(format));
    }
}
