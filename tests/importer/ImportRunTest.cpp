// One import through DXFImporter with a scripted processor: the closing
// message, its level and kind, the result and the wait cursor.
#include "AssertionError.h"
#include "DXFImporter.h"
#include "BasicProcessor.h"
#include "TrelDB/Document.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/TextLineComposer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>
#include <functional>
#include <new>

using namespace ZelSystem;

namespace {

std::string const minimal = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";

// A processor whose answers are set beforehand and whose calls are counted, so that a test can
// tell how far the importer got.
struct Scripted : DXF::BasicProcessor {
    bool init = true;
    std::function<bool()> build = [] { return true; };
    int inits = 0;
    int builds = 0;
    int sections = 0;
    bool waitCursorInBuild = false;

    bool initProcessing(QIODevice&, QString const&) override
    {
        ++inits;
        return init;
    }
    bool buildDocument(Document&) override
    {
        ++builds;
        // Sampled here because the cursor is restored by the time the import returns, and before
        // build(), which may throw. Qt gives null when no override cursor is set.
        QCursor const* cursor = QApplication::overrideCursor();
        waitCursorInBuild = cursor && cursor->shape() == Qt::WaitCursor;
        return build();
    }
    void onBeginSection(DXF::ParseState const& state) override
    {
        ++sections;
        // The override only counts. The base still gets the event, so its own handling of the
        // section goes on.
        DXF::BasicProcessor::onBeginSection(state);
    }
};

struct Line {
    int level;
    int kind;
    QString text;
};

// EXPECT_EQ on vectors of Line needs both operators: this one to compare, the next to print
// readable values when a test fails.
bool operator==(Line const& a, Line const& b) { return a.level == b.level && a.kind == b.kind && a.text == b.text; }
std::ostream& operator<<(std::ostream& os, Line const& l)
{
    return os << "(" << l.level << ", " << l.kind << ", " << l.text.toStdString() << ")";
}

// Copies the host's messages in the order they came. The record is shared by the whole process and
// grows with each import, so a loop over cases has to reset the host before each run.
std::vector<Line> lines()
{
    std::vector<Line> out;
    for (HostRecord::Message const& m : HostRecord::instance().messages)
        out.push_back({m.level, m.kind, m.text});
    return out;
}

struct Outcome {
    bool result;
    boost::shared_ptr<Scripted> processor;  // outlives the importer
};

// Takes ownership of the processor and imports the text from memory. The returned Outcome holds a
// share of the processor, so a caller may read its counters through the raw pointer as long as it
// keeps that Outcome.
Outcome run(std::string const& text, Scripted* processor)
{
    boost::shared_ptr<Scripted> owned(processor);
    DXFImporter importer(owned);
    // The length is passed explicitly, otherwise a text with a NUL in it would be cut there before
    // the importer saw it. The buffer refers to this array, so the array has to be declared first.
    QByteArray data(text.data(), int(text.size()));
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    Document document;
    bool const result = importer.importDocument(document, &device, QStringLiteral("f.dxf"));
    // Checked for every case that goes through here, including those where the build fails or
    // throws.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    return {result, owned};
}

Line const nowImporting{3, 3, "Now importing, please wait..."};

} // namespace

TEST(ImportRun, ClosingMessagesLevelsAndKinds)
{
    // Level 1 keeps the kind the host left on it.
    GetInlineHelp(1)->kind = 7;

    struct Case {
        char const* name;
        std::string text;
        std::function<bool()> build;
        bool result;
        Line closing;
        int builds;
    };
    // The lambdas that only throw name bool as their return type: deduced as void, they would not
    // fit std::function<bool()>. Partial differs from Complete by one blank line after EOF, which
    // is enough to change the closing message while the result stays true.
    std::vector<Case> const cases = {
        {"Complete", minimal, [] { return true; }, true, {3, 3, "Import done successfully"}, 1},
        {"Partial", minimal + "\n", [] { return true; }, true, {1, 7, "Import done partially"}, 1},
        {"NulEndsTheText", minimal + std::string(1, '\0') + "\x01garbage", [] { return true; }, true,
         {3, 3, "Import done successfully"}, 1},
        {"Empty", "", [] { return true; }, false, {0, 3, "Error parsing DXF file"}, 0},
        {"BuildFails", minimal, [] { return false; }, false, {0, 3, "Error processing DXF file"}, 1},
        {"BuildAsserts", minimal, []() -> bool { ZEL_FAIL(); }, false, {3, 3, "Unexpected error while importing"}, 1},
        {"BuildRunsOutOfMemory", minimal, []() -> bool { throw std::bad_alloc(); }, false,
         {3, 3, "Unexpected error while importing"}, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TrelTest::resetHost();
        // Set again because the host has just been reset. 7 differs from the kind 3 of the other
        // levels, so the Partial case shows that the importer does not overwrite it.
        GetInlineHelp(1)->kind = 7;
        Scripted* p = new Scripted;
        p->build = c.build;
        Outcome const o = run(c.text, p);
        EXPECT_EQ(o.result, c.result);
        // The whole list is compared, so a missing, repeated or extra message fails too.
        EXPECT_EQ(lines(), (std::vector<Line>{nowImporting, c.closing}));
        // One session per import, also when parsing fails or the build throws.
        EXPECT_EQ(HostRecord::instance().compatSessions, 1);
    }
}

// A grammar that stops before the end tells the log at which line; a text
// read to its end says nothing.
TEST(ImportRun, LogsTheLineWhereParsingStopped)
{
    struct Case {
        char const* name;
        std::string text;
        char const* log;  // null: no log line
    };
    std::vector<Case> const cases = {
        {"Complete", minimal, nullptr},
        {"NulEndsTheText", minimal + std::string(1, '\0') + "garbage", nullptr},
        {"BlankLineAfterEof", minimal + "\n", "DXF parsing stopped at line 9 of f.dxf"},
        {"Empty", "", "DXF parsing stopped at line 1 of f.dxf (end of the text)"},
        // CR, CR LF and LF each end a line.
        {"TrashAfterEof", "0\rSECTION\r\n2\nENTITIES\n0\rENDSEC\r0\r\nEOF\r\ntrash\r\n",
         "DXF parsing stopped at line 9 of f.dxf"},
        {"BadCodeInAVertex", "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n1\n0\nVERTEX\nx\ny\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n",
         "DXF parsing stopped at line 11 of f.dxf"},
        {"Truncated", "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n1\n",
         "DXF parsing stopped at line 9 of f.dxf (end of the text)"},
        {"TruncatedAtANul", "0\nSECTION\n2\nENTITIES\n" + std::string(1, '\0') + "0\nENDSEC\n0\nEOF\n",
         "DXF parsing stopped at line 5 of f.dxf (end of the text)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TrelTest::resetHost();
        run(c.text, new Scripted);
        std::vector<HostRecord::LogLine> const& log = HostRecord::instance().logLines;
        if (!c.log) {
            // The streamed part is evaluated only when the expectation fails, so front() is not
            // called on an empty log.
            EXPECT_TRUE(log.empty()) << log.front().text.toStdString();
            continue;
        }
        // ASSERT, not EXPECT, because log[0] below needs an element.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].level, 2);
        EXPECT_EQ(log[0].text, QString::fromUtf8(c.log));
    }
}

TEST(ImportRun, WaitCursorDuringTheBuild)
{
    Scripted* p = new Scripted;
    // The Outcome has to be kept in a variable: without it the processor would be gone before the
    // counters are read through p.
    Outcome const o = run(minimal, p);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(p->inits, 1);
    EXPECT_EQ(p->sections, 1);
    EXPECT_TRUE(p->waitCursorInBuild);
}

TEST(ImportRun, RefusedInitialisationEndsWithoutMessageOrCursor)
{
    Scripted* p = new Scripted;
    // The refusal comes before any parsing, so not even the "Now importing" message is sent. The
    // cursor is checked inside run().
    p->init = false;
    Outcome const o = run(minimal, p);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(p->sections, 0);
    EXPECT_EQ(p->builds, 0);
    EXPECT_TRUE(lines().empty());
}

TEST(ImportRun, NullDeviceIsAParseError)
{
    Scripted* p = new Scripted;
    // run() always supplies a device, so the importer is set up by hand here. This share keeps p
    // valid for the check of its counter.
    boost::shared_ptr<DXF::Processor> owned(p);
    DXFImporter importer(owned);
    Document document;
    EXPECT_FALSE(importer.importDocument(document, nullptr, QString()));
    // The missing device is noticed before the processor is asked to initialise.
    EXPECT_EQ(p->inits, 0);
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back(), (Line{0, 3, "Error parsing DXF file"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ImportRun, ComposerFlags)
{
    // Mid-line: one blank first. Disabled: the line is still emitted, empty.
    // No composer: nothing.
    TextLineComposer<wchar_t>* info = GetInlineHelp(3);
    // Affects one message only: the first line gets the leading blank, and later lines at this
    // level start without one.
    info->atLineStart = false;
    TextLineComposer<wchar_t>* error = GetInlineHelp(0);
    error->enabled = false;
    // The third run closes with a level 1 message, which now has nowhere to go. Three runs
    // therefore leave five messages instead of six.
    setInlineHelpAvailable(1, false);

    run(minimal, new Scripted);
    run("", new Scripted);
    run(minimal + "\n", new Scripted);
    std::vector<Line> const got = lines();
    std::vector<Line> const expected = {
        {3, 3, " Now importing, please wait..."}, {3, 3, "Import done successfully"},
        {3, 3, "Now importing, please wait..."}, {0, 3, ""},
        {3, 3, "Now importing, please wait..."},
    };
    EXPECT_EQ(got, expected);
}

TEST(ImporterFactory, DescribesTheFourFormats)
{
    struct Row {
        char const* name;
        char const* filter;
        char const* key;
        int id;
    };
    Row const rows[] = {
        {"DXF-NESTER", "DXF File (*.dxf)\n", "dxf_nester", 49},
        {"DXF-AAMA", "DXF AAMA File (*.dxf *.aam)\nDXF File (*.dxf)\nDXF AAMA File (*.aam)\n", "dxf_aama", 50},
        {"DXF-TIIP", "DXF-TIIP (*.dxf)", "dxf_tiip", 51},
        {"DXF-Basic", "DXF-Basic (*.dxf)", "dxf_basic", 52},
    };
    for (Row const& row : rows) {
        // A new object for each row, so a field left unset cannot pass with the value of the row
        // before.
        FileFormat format;
        EXPECT_TRUE(pluginFactory()->describeFormat(row.name, format));
        EXPECT_EQ(format.name, row.name);
        EXPECT_EQ(format.filter, row.filter);
        EXPECT_EQ(format.key, row.key);
        EXPECT_EQ(format.id, row.id);
    }
    // Filled in beforehand to show what a failed lookup touches: the name is overwritten, while
    // filter, key and id keep their values. The lookup is case-sensitive, so "dxf-aama" is
    // unknown.
    FileFormat format;
    format.filter = "f";
    format.key = "k";
    format.id = 9;
    EXPECT_FALSE(pluginFactory()->describeFormat("dxf-aama", format));
    EXPECT_EQ(format.name, "dxf-aama");
    EXPECT_EQ(format.filter, "f");
    EXPECT_EQ(format.key, "k");
    EXPECT_EQ(format.id, 9);

    EXPECT_STREQ(pluginFactory()->metaObject()->className(), "ZelSystem::DXFImporterFactory");
    // The cast by class name has to return the very same object, which also requires both calls to
    // pluginFactory() to give one instance.
    EXPECT_EQ(pluginFactory()->qt_metacast("ZelSystem::DXFImporterFactory"), pluginFactory());
}

TEST(ImporterFactory, UnknownNameGivesAnImporterThatDoesNothing)
{
    boost::shared_ptr<Importer> importer = pluginFactory()->createImporter("DXF-Other");
    // An unknown name still yields an object, not null. It declines the document, offers no panel
    // and fails the import without a message.
    ASSERT_TRUE(importer);
    Document document;
    EXPECT_FALSE(importer->canImport(document));
    EXPECT_EQ(importer->optionsPanel(), nullptr);
    QByteArray data(minimal.data(), int(minimal.size()));
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    EXPECT_FALSE(importer->importDocument(document, &device, QString()));
    EXPECT_TRUE(lines().empty());
}

TEST(AssertionErrorTest, MessageAndThrowSite)
{
    // what() is a C string, so the text appears to end at the embedded NUL and "tail" is not seen.
    // The accented letter comes back as its two UTF-8 bytes.
    AssertionError plain(QString::fromUtf8("Invalid Operation \xc3\xa9") + QChar(0) + "tail");
    EXPECT_STREQ(plain.what(), "Invalid Operation \xc3\xa9");
    // An error that is merely constructed carries no throw site; ZEL_FAIL adds function, file and
    // line.
    EXPECT_EQ(boost::get_error_info<boost::throw_function>(plain), nullptr);
    EXPECT_EQ(boost::get_error_info<boost::throw_file>(plain), nullptr);
    EXPECT_EQ(boost::get_error_info<boost::throw_line>(plain), nullptr);

    int line = 0;
    bool caught = false;
    try {
        // ZEL_FAIL has to stay on the line directly below, or the expected number is wrong.
        line = __LINE__ + 1;
        ZEL_FAIL();
    } catch (AssertionError const& e) {
        caught = true;
        EXPECT_STREQ(e.what(), "Invalid Operation");
        ASSERT_NE(boost::get_error_info<boost::throw_file>(e), nullptr);
        // The recorded path has no file extension.
        EXPECT_STREQ(*boost::get_error_info<boost::throw_file>(e), "tests/importer/ImportRunTest");
        EXPECT_EQ(*boost::get_error_info<boost::throw_line>(e), line);
        // Only a part is looked for, since the full function text depends on the compiler.
        // TestBody is the method GoogleTest generates for a test.
        EXPECT_NE(std::string(*boost::get_error_info<boost::throw_function>(e)).find("TestBody"), std::string::npos);
    }
    // Without this the test would pass if nothing were thrown.
    EXPECT_TRUE(caught);
}
