// Finding the rule table of a DXF file: variables of its texts, unit words,
// the files next to it and the dialogs.
#include "Grading/RuleTableLookup.h"
#include "Grading/RuleTableDialogs.h"

#include "GradingTestUtil.h"
#include "support/TestSupport.h"
#include "ZelCore/MessageBoxCloser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

namespace {

// ---------------------------------------------------------------- texts

TEST(RuleTableLookup, ParseVariableMatchesAnUpperCaseNamePrefix)
{
    // value is what the output argument holds afterwards; for a text that does not match it is
    // still the "untouched" it was given.
    struct VariableCase {
        std::string text;
        std::string name;
        bool found;
        std::string value;
    };
    // The text is compared without regard to case but the name is taken as it is, so "Units" finds
    // nothing even in "UNITS: METRIC". A match needs just the beginning: SIZE also matches "SIZE
    // LIST: S M" and yields "LIST: S M". Separators before the value are skipped, its case and
    // trailing blanks stay. The byte A0 does not count as a leading blank.
    VariableCase const cases[] = {
        {"  units: metric ", "UNITS", true, "metric "},
        {"UNIT", "UNITS", false, "untouched"},
        {"UNITS: METRIC", "Units", false, "untouched"},
        {"SIZE:::  \t 38", "SIZE", true, "38"},
        {"SIZE LIST: S M", "SIZE", true, "LIST: S M"},
        {"\t\nGRADE RULE TABLE:\tW SS", "GRADE RULE TABLE", true, "W SS"},
        {"units:\xE9t\xE9\xFF", "UNITS", true, "\xE9t\xE9\xFF"},
        {"\xA0\xFFUNITS: X", "UNITS", false, "untouched"},
        {"", "UNITS", false, "untouched"},
    };
    for (VariableCase const& c : cases) {
        SCOPED_TRACE(c.text);
        std::string value = "untouched";
        EXPECT_EQ(parseVariable(c.text, c.name, value), c.found);
        EXPECT_EQ(value, c.value);
    }
    // The separators between name and value are blank, colon and tab. A line feed is none of them,
    // although one in front of the name is skipped in the cases above.
    EXPECT_TRUE(isSpaceOrColon(' '));
    EXPECT_TRUE(isSpaceOrColon(':'));
    EXPECT_TRUE(isSpaceOrColon('\t'));
    EXPECT_FALSE(isSpaceOrColon('\n'));
    EXPECT_FALSE(isSpaceOrColon(char(0xA0)));
}

// Builds a section with the given name and one Text per string, in the given order; the order
// matters because extractVariable takes the first match.
Section section(std::string name, std::initializer_list<char const*> texts)
{
    Section s;
    s.name = std::move(name);
    for (char const* t : texts) {
        Text text;
        text.text = t;
        s.texts.push_back(text);
    }
    return s;
}

TEST(RuleTableLookup, ExtractVariableTakesTheFirstEntitiesTextAndRemovesIt)
{
    // The first two sections must be passed over: the section name is compared with its case, so
    // "entities" does not count, and HEADER is another section. The search thus starts in the
    // third one, where "NAME: A" stands before the first UNITS text.
    std::list<Section> sections{section("entities", {"UNITS: INCH"}), section("HEADER", {"UNITS: FEET"}),
                                section("ENTITIES", {"NAME: A", "UNITS: METRIC", "UNITS: ENGLISH"}),
                                section("ENTITIES", {"UNITS: IMPERIAL"})};
    std::string value;
    ASSERT_TRUE(extractVariable("UNITS", sections, value));
    EXPECT_EQ(value, "METRIC");
    // Of the three texts of this section just the matching one is gone; its neighbours keep their
    // order.
    auto third = std::next(sections.begin(), 2);
    ASSERT_EQ(third->texts.size(), 2u);
    EXPECT_EQ(third->texts.back().text, "UNITS: ENGLISH");
    EXPECT_EQ(sections.front().texts.size(), 1u);

    // As each hit removes its text, repeating the call walks through the remaining ones: ENGLISH
    // from the same section, then IMPERIAL from the next. The fourth call fails although
    // "entities" and HEADER still hold a UNITS text.
    ASSERT_TRUE(extractVariable("UNITS", sections, value));
    EXPECT_EQ(value, "ENGLISH");
    ASSERT_TRUE(extractVariable("UNITS", sections, value));
    EXPECT_EQ(value, "IMPERIAL");
    EXPECT_FALSE(extractVariable("UNITS", sections, value));
}

TEST(RuleTableLookup, ParseUnitFactorKnowsThreeWords)
{
    struct UnitCase {
        std::string units;
        bool known;
        double factor;  // from 2.0
    };
    // A known word multiplies the factor passed in rather than replacing it: METRIC turns 2.0 into
    // 0.2. Case and surrounding blanks or tabs do not matter, but a further byte such as E9 makes
    // the word unknown, and then the factor keeps its value.
    UnitCase const cases[] = {
        {"imperial", true, 2.0 * 2.5396825396825}, {"English", true, 2.0 * 2.5396825396825},
        {"METRIC", true, 0.2},                      {"METRIC ", true, 0.2},
        {" metric\t", true, 0.2},                   {"INCH", false, 2.0},
        {"", false, 2.0},                           {"METRIC\xE9", false, 2.0},
    };
    for (UnitCase const& c : cases) {
        SCOPED_TRACE(c.units);
        double factor = 2.0;
        EXPECT_EQ(parseUnitFactor(c.units, factor), c.known);
        EXPECT_DOUBLE_EQ(factor, c.factor);
    }
}

TEST(RuleTableLookup, PointGradingRuleHoldsTheRuleAtEverySize)
{
    // The three sizes get the numbers -1, 0 and 1, and METRIC scales by 0.1. So S has x = -10 *
    // 0.1 = -1 and L has y = 20 * 0.1 = 2.
    RuleTable table;
    ASSERT_TRUE(GradingTest::parseText(table, "UNITS: METRIC\nSIZE LIST: S M L\nSAMPLE SIZE: M\n"
                                              "RULE: DELTA 4 -10 0 0 0 10 20\n"));
    PointGradingRule const rule = CreatePointGradingRule(table, 4);
    EXPECT_FALSE(rule.relative());
    // The sample size counts too, although its offset is zero.
    ASSERT_EQ(rule.offsets().size(), 3u);
    EXPECT_DOUBLE_EQ(rule.offsets().at(SizeNumber(-1)).x, -1.0);
    EXPECT_DOUBLE_EQ(rule.offsets().at(SizeNumber(1)).y, 2.0);
    // A missing rule gives a rule without offsets and no log line, whereas RuleTable::offset()
    // logs one.
    EXPECT_TRUE(CreatePointGradingRule(table, 5).offsets().empty());
    EXPECT_TRUE(GradingTest::logTexts().isEmpty());
}

// ---------------------------------------------------------------- files and dialogs

QString const title = "Grade Rule Table";
QString const noTableText = "No grade rule table found. Please select the file.";
QString const otherNameText =
    "The name of the grade rule table is different from the one specified in DXF file. Import it anyway?";

// Answers the dialogs from a script and keeps what they were asked.
class ScriptedDialogs : public RuleTableDialogs {
public:
    // One request as it arrived; kind tells which of the two box functions was called, since both
    // take the same arguments.
    struct Box {
        QString kind, title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    struct Chooser {
        QString caption, directory, filter;
    };

    // Both queues are used up from the front, one entry per dialog. An empty queue stands for a
    // user who closes the dialog, so a test that expects no dialog can leave them empty.
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> files;
    std::vector<Box> boxes;
    std::vector<Chooser> choosers;

    // The request is stored before the answer is taken, so a box without a scripted answer is
    // recorded as well.
    QMessageBox::StandardButton question(QString const& t, QString const& text, QMessageBox::StandardButtons b,
                                         QMessageBox::StandardButton d) override
    {
        boxes.push_back({"question", t, text, b, d});
        return next();
    }
    QMessageBox::StandardButton warning(QString const& t, QString const& text, QMessageBox::StandardButtons b,
                                        QMessageBox::StandardButton d) override
    {
        boxes.push_back({"warning", t, text, b, d});
        return next();
    }
    QString openFileName(QString const& caption, QString const& directory, QString const& filter) override
    {
        choosers.push_back({caption, directory, filter});
        // An empty name is how a cancelled chooser reports itself, as QFileDialog does.
        if (files.empty())
            return QString();
        QString file = files.front();
        files.pop_front();
        return file;
    }

private:
    QMessageBox::StandardButton next()
    {
        // NoButton is none of the buttons offered, so the caller sees a box that was closed
        // without a choice.
        if (answers.empty())
            return QMessageBox::NoButton;
        QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class RuleTableFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // does not exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Creates or overwrites a file in the temporary folder and returns its path. The QFile is
    // closed by its destructor on return, so the text is on disk before the caller hands the path
    // on.
    QString write(QString const& name, QByteArray const& text)
    {
        QString const path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Writes a complete table with two sizes and rule 1. The last line has its line end, without
    // which the table would count as not wholly read.
    QString table(QString const& file, char const* name)
    {
        return write(file, QByteArray("GRADE RULE TABLE: ") + name + "\nSIZE LIST: S M\nRULE: DELTA 1 0 0 1 1\n");
    }
    QString dxf() { return write("piece.dxf", "0\nEOF\n"); }

    void expectNoTableBox(ScriptedDialogs::Box const& box)
    {
        EXPECT_EQ(box.kind, "question");
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.text, noTableText);
        EXPECT_EQ(box.buttons, QMessageBox::Ok | QMessageBox::Ignore);
        EXPECT_EQ(box.defaultButton, QMessageBox::Ok);
    }
    void expectOtherNameBox(ScriptedDialogs::Box const& box)
    {
        EXPECT_EQ(box.kind, "warning");
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.text, otherNameText);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::Open | QMessageBox::Ignore);
        EXPECT_EQ(box.defaultButton, QMessageBox::Yes);
    }
    void expectChooser(ScriptedDialogs::Chooser const& chooser)
    {
        EXPECT_EQ(chooser.caption, "Select Grade Rule Table");
        // The chooser is to open in the folder of the DXF file, which is the temporary one.
        EXPECT_EQ(chooser.directory, QDir(dir.path()).absolutePath());
        EXPECT_EQ(chooser.filter, "Rule Table File (*.rul *.grt)");
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // Declared after dialogs and therefore destroyed before it, so the object it points to
    // outlives it.
    ScopedRuleTableDialogs installed{&dialogs};
};

TEST_F(RuleTableFiles, ReadsTheRulFileBeforeTheGrtFile)
{
    QString const path = dxf();
    // With no .rul file present the .grt file is taken. Once both exist, the .rul file wins: had
    // "G" been read again, its name would differ from "R" and a box would have been recorded.
    table("piece.grt", "G");
    RuleTable rules;
    EXPECT_TRUE(readRuleTable(path, "G", rules, 1.0));
    EXPECT_EQ(rules.name(), "G");

    table("piece.rul", "R");
    EXPECT_TRUE(readRuleTable(path, "R", rules, 1.0));
    EXPECT_EQ(rules.name(), "R");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.choosers.empty());
}

TEST_F(RuleTableFiles, WithoutAFileOrANameNothingIsAsked)
{
    RuleTable rules;
    // An empty name means that the DXF file asks for no table, so a missing file is no reason to
    // trouble the user.
    EXPECT_FALSE(readRuleTable(dxf(), "", rules, 1.0));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.choosers.empty());
}

TEST_F(RuleTableFiles, WithoutAFileTheUserMayChooseOne)
{
    QString const path = dxf();
    QString const chosen = table("elsewhere.rul", "T");

    RuleTable rules;
    // Three rounds share one set of dialogs, so the recorded boxes add up to 1, 2 and 3 while the
    // answers are set anew for each round.
    dialogs.answers = {QMessageBox::Ignore};
    EXPECT_FALSE(readRuleTable(path, "T", rules, 1.0));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    expectNoTableBox(dialogs.boxes[0]);
    EXPECT_TRUE(dialogs.choosers.empty());

    dialogs.answers = {QMessageBox::Ok};
    EXPECT_FALSE(readRuleTable(path, "T", rules, 1.0));  // chooser cancelled
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    expectChooser(dialogs.choosers[0]);

    dialogs.answers = {QMessageBox::Ok};
    // The chosen file has another base name than the DXF file; what counts is the table name
    // inside it, and as that is "T" no warning follows.
    dialogs.files = {chosen};
    EXPECT_TRUE(readRuleTable(path, "T", rules, 1.0));
    EXPECT_EQ(rules.name(), "T");
    EXPECT_EQ(dialogs.boxes.size(), 3u);
}

TEST_F(RuleTableFiles, OnlyAnExplicitYesAcceptsAnotherName)
{
    QString const path = dxf();
    // This file lies next to the DXF file and is found first, but its table name differs from the
    // wanted one, so each case starts with the warning.
    table("piece.rul", "Other");
    QString const right = table("right.grt", "Wanted");

    struct AnswerCase {
        char const* what;
        std::deque<QMessageBox::StandardButton> answers;
        std::deque<QString> files;
        bool accepted;
        std::string name;  // of the table afterwards
    };
    // Open leads to the chooser, and the chosen table goes through the same name check. In the
    // last case the path without its last three letters plus "rul" is piece.rul again, so a second
    // warning appears and needs a second answer. A refusal leaves the table empty, hence the empty
    // name.
    AnswerCase const cases[] = {
        {"Yes", {QMessageBox::Yes}, {}, true, "Other"},
        {"Ignore", {QMessageBox::Ignore}, {}, false, ""},
        {"box closed", {QMessageBox::NoButton}, {}, false, ""},
        {"Escape", {QMessageBox::Cancel}, {}, false, ""},
        {"Open, then the right table", {QMessageBox::Open}, {right}, true, "Wanted"},
        {"Open, then cancelled", {QMessageBox::Open}, {}, false, ""},
        {"Open, then the same table and Ignore", {QMessageBox::Open, QMessageBox::Ignore}, {path.left(path.size() - 3) + "rul"}, false, ""},
    };
    for (AnswerCase const& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is shared by the cases of this loop, so the records of the previous one have
        // to go.
        dialogs.boxes.clear();
        dialogs.choosers.clear();
        dialogs.answers = c.answers;
        dialogs.files = c.files;
        RuleTable rules;
        EXPECT_EQ(readRuleTable(path, "Wanted", rules, 1.0), c.accepted);
        EXPECT_EQ(rules.name(), c.name);
        // Both files contain rule 1, so its presence shows whether the contents were kept, not
        // just the name.
        EXPECT_EQ(rules.ruleExist(1), c.accepted);
        ASSERT_FALSE(dialogs.boxes.empty());
        // Each recorded box must be the name warning; a refusal must not be followed by the
        // question about a missing file.
        for (auto const& box : dialogs.boxes)
            expectOtherNameBox(box);
        for (auto const& chooser : dialogs.choosers)
            expectChooser(chooser);
    }
}

TEST_F(RuleTableFiles, ATableThatCannotBeReadIsNeverAccepted)
{
    QString const path = dxf();
    // The last line has no line end: the text is not wholly read.
    write("piece.rul", "GRADE RULE TABLE: Wanted\nSIZE LIST: S M\nRULE: DELTA 1 0 0 1 1\nUNITS: METRIC");

    RuleTable rules;
    // The Yes stands ready so that a box, if one appeared, would accept the table. No box may
    // appear, neither for the matching name nor for the differing one.
    dialogs.answers = {QMessageBox::Yes};
    EXPECT_FALSE(readRuleTable(path, "Wanted", rules, 1.0));
    EXPECT_FALSE(readRuleTable(path, "Other", rules, 1.0));
    EXPECT_TRUE(dialogs.boxes.empty());
    // Rule 1 stands before the broken last line, so this shows that what was read up to there is
    // thrown away.
    EXPECT_FALSE(rules.ruleExist(1));
    EXPECT_EQ(rules.name(), "");

    // A chosen file that is not there.
    QFile::remove(dir.filePath("piece.rul"));
    // Now the missing file leads to the question and the chooser, and a chosen path that cannot be
    // opened fails as well.
    dialogs.answers = {QMessageBox::Ok};
    dialogs.files = {dir.filePath("gone.rul")};
    EXPECT_FALSE(readRuleTable(path, "Wanted", rules, 1.0));
}

TEST_F(RuleTableFiles, TheTableIsClearedBeforeItIsRead)
{
    QString const path = dxf();
    table("piece.rul", "T");
    RuleTable rules;
    // Sizes A and B and rule 9 do not occur in the file, so anything left of them would show that
    // two tables were mixed.
    ASSERT_TRUE(GradingTest::parseText(rules, "SIZE LIST: A B\nRULE: DELTA 9 1 1\n"));
    EXPECT_TRUE(readRuleTable(path, "T", rules, 1.0));
    EXPECT_EQ(rules.getSizeList(), (std::vector<std::string>{"S", "M"}));
    EXPECT_FALSE(rules.ruleExist(9));
}

TEST_F(RuleTableFiles, AnEmptyPathDoesNotSearchTheCurrentFolder)
{
    // The file name is a bare suffix: an empty path with ".rul" appended would name exactly this
    // file in the current folder.
    write(".rul", "SIZE LIST: S\n");
    QString const before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    RuleTable rules;
    bool const found = readRuleTable(QString(), "", rules, 1.0);
    // The current folder belongs to the whole process, so it is restored before the checks and
    // before the temporary folder is removed.
    QDir::setCurrent(before);
    EXPECT_FALSE(found);
    EXPECT_TRUE(rules.getSizeList().empty());
}

TEST_F(RuleTableFiles, FindsTheTableOfTheGradedTShirt)
{
    QString const rul = TrelTest::corpusFile("w_ss_graded.rul");
    QString const dxfFile = TrelTest::corpusFile("w_ss_graded.dxf");
    if (rul.isEmpty() || dxfFile.isEmpty())
        GTEST_SKIP() << "corpus files w_ss_graded.* not found";
    // The copies get a common base name with blanks in it, which the search must carry over from
    // the DXF path to the .rul path.
    ASSERT_TRUE(QFile::copy(rul, dir.filePath("W SS Graded.rul")));
    ASSERT_TRUE(QFile::copy(dxfFile, dir.filePath("W SS Graded.dxf")));

    RuleTable rules;
    EXPECT_TRUE(readRuleTable(dir.filePath("W SS Graded.dxf"), "W SS", rules, 1.0));
    EXPECT_EQ(rules.getSizeList().size(), 6u);
    EXPECT_EQ(rules.parser().rules.size(), 366u);
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The real message boxes, answered by the host's closer.
TEST(RuleTableDialogsOnScreen, ShowTheirTextsOnTheMainWindow)
{
    // No scripted dialogs are installed here, so the calls reach the real message boxes.
    QTemporaryDir dir;
    QString const path = dir.filePath("piece.dxf");
    RuleTable rules;
    {
        // The answer has to be scripted before the call, because the box blocks until it is
        // answered.
        MessageBoxCloser closer;
        closer.scriptAnswers({QMessageBox::Ignore});
        EXPECT_FALSE(readRuleTable(path, "Wanted", rules, 1.0));
    }
    {
        // The inner block closes the file, so its text is written out before the next call reads
        // it. The name line alone makes a complete table, and its name differs from "Wanted" to
        // bring up the warning.
        QFile file(dir.filePath("piece.grt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GRADE RULE TABLE: Other\n");
    }
    {
        MessageBoxCloser closer;
        closer.scriptAnswers({QMessageBox::Yes});
        EXPECT_TRUE(readRuleTable(path, "Wanted", rules, 1.0));
        EXPECT_EQ(rules.name(), "Other");
    }
    // The host keeps the boxes of both calls in the order in which they were shown: first the
    // question, then the warning.
    auto const& boxes = HostRecord::instance().messageBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].kind, "question");
    EXPECT_EQ(boxes[0].title, title);
    EXPECT_EQ(boxes[0].text, noTableText);
    EXPECT_EQ(boxes[1].kind, "warning");
    EXPECT_EQ(boxes[1].title, title);
    EXPECT_EQ(boxes[1].text, otherNameText);
}

} // namespace
