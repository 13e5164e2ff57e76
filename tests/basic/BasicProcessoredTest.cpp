/*
 * Checks the plain DXF importer from records to finished pieces. Most tests push records into a
 * BasicProcessored through feed, in file order from begin() to the last section, then call
 * buildDocument and read the pieces back; one sends whole file bytes through the import instead.
 * The tests share the stored setting "basic_import_options", which a processor reads when it is
 * made and writes when it is destroyed, so the order of construction, reset and reading matters.
 * The host's progress calls are read from the HostRecord singleton.
 */
#include "PlainFeed.h"

#include "DXFImporter.h"
#include "TrelDB/Document.h"
#include "ZelCore/HostRecord.h"
#include "support/DxfText.h"
#include "support/ImportRun.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTextCodec>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace ZelSystem;
using DXF::BasicProcessor;
using DXF::BasicProcessored;
using PlainTest::Feed;
using PlainTest::panelOf;

namespace {

// Returns the reported percentages in call order and checks on the way that each report carries
// the same code.
std::vector<int> progress()
{
    std::vector<int> percents;
    for (HostRecord::Progress const& p : HostRecord::instance().progress) {
        EXPECT_EQ(p.code, 0x80000);
        percents.push_back(p.percent);
    }
    return percents;
}

QStringList pieceNames(Document const& document)
{
    QStringList names;
    for (auto const& piece : document.pieces())
        names << piece->name();
    return names;
}

QStringList storedOptions() { return QSettings().value("basic_import_options").toStringList(); }

// A fresh processor, in centimetres at 100 % so the geometry stays as written.
BasicProcessored* freshProcessor()
{
    // The constructor reads this setting, so it has to be gone before the processor is made;
    // otherwise the options of an earlier test would leak in.
    QSettings().remove("basic_import_options");
    BasicProcessored* processor = new BasicProcessored;
    panelOf(*processor)->setUnit(BasicProcessor::UnitCentimeter);
    return processor;
}

class Plain : public ::testing::Test {
protected:
    // Declared ahead of feed, which is initialised from *processor: members are built in the order
    // of their declaration.
    std::unique_ptr<BasicProcessored> processor{freshProcessor()};
    Feed feed{*processor};
    Document document;
};

} // namespace

TEST_F(Plain, BlocksWithPolylinesBecomePieces)
{
    feed.begin();
    feed.section("BLOCKS");
    feed.block("A");
    feed.square(0, 0);
    feed.line(0, 0, 1, 1);
    feed.point(5, 5);
    feed.text("front");
    feed.endBlock();
    feed.block("B");
    // Block B holds a line and a text but no polyline, and so yields no piece.
    feed.line(0, 0, 2, 2);
    feed.text("lines only");
    feed.endBlock();
    feed.block("C");
    feed.polyline({{0, 0}, {3, 4}});
    feed.endBlock();
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(document));

    EXPECT_EQ(pieceNames(document), QStringList({"A", "C"}));
    // The steps count the pieces built, not the blocks read: A and C make 50 and 100, while three
    // blocks would have made 33, 66 and 100.
    EXPECT_EQ(progress(), std::vector<int>({50, 100}));

    Piece const& a = *document.pieces()[0];
    EXPECT_TRUE(a.inDocument);
    EXPECT_EQ(a.openEditors, 0);
    ASSERT_EQ(a.contours.size(), 1u);
    auto const& points = a.contours[0]->points();
    ASSERT_EQ(points.size(), 5u);
    // The unit square from (0, 0) arrives as five vertices, the last one repeating the position of
    // the first.
    double const xs[] = {0, 1, 1, 0, 0}, ys[] = {0, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(points[i]->x, xs[i]);
        EXPECT_EQ(points[i]->y, ys[i]);
        EXPECT_EQ(points[i]->category(), ZelPoint::Corner);
    }
    EXPECT_NE(points.front(), points.back());  // a new point per vertex
    ASSERT_EQ(a.internalLines.size(), 1u);
    EXPECT_EQ(a.internalLines[0]->points()[1]->x, 1.0);
    EXPECT_EQ(a.internalLines[0]->points()[1]->category(), ZelPoint::Corner);
    ASSERT_EQ(a.texts.size(), 1);
    EXPECT_EQ(a.texts[0].text, "front");
    EXPECT_EQ(a.texts[0].x, 1.0);
    EXPECT_EQ(a.texts[0].y, 2.0);
    EXPECT_EQ(a.texts[0].height, 0.5);
    EXPECT_EQ(a.texts[0].angle, 30.0);
    EXPECT_EQ(a.texts[0].style, "");
    // The log fixes the order of the edits between opening and release. It has no entry for the
    // POINT at (5, 5), which leaves no trace in the piece.
    EXPECT_EQ(a.editLog, QStringList({"startEdition", "addContour(points=5, curves=0)",
                                      "addInternalSegment(0,0 1,1)", "addPieceText(1)", "release"}));

    Piece const& c = *document.pieces()[1];
    EXPECT_TRUE(c.internalLines.empty());
    // The last entry is "release", so the one before it is the text call.
    EXPECT_EQ(c.editLog.at(c.editLog.size() - 2), "addPieceText(0)");  // called even without texts
}

// Each block's records go once its piece is built, and the tree with the
// build: the pieces hold copies of all they took from it.
TEST_F(Plain, BuildFreesTheTreeAndThePiecesKeepItsContents)
{
    feed.begin();
    feed.section("BLOCKS");
    feed.block("A");
    feed.square(0, 0);
    feed.line(0, 0, 1, 1);
    feed.text("front");
    feed.endBlock();
    feed.block("B");
    feed.polyline({{5, 5}, {6, 7}});
    feed.endBlock();
    feed.endSection();
    feed.section("ENTITIES");
    feed.square(4, 0);
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(document));

    // With the sections gone and the current pointers null, the checks below can only succeed on
    // data the pieces own.
    EXPECT_TRUE(processor->sections.empty());
    EXPECT_EQ(processor->currentBlocks, nullptr);
    EXPECT_EQ(processor->currentTexts, nullptr);
    EXPECT_EQ(processor->currentPolylines, nullptr);
    ASSERT_EQ(pieceNames(document), QStringList({"A", "B", "ENTITIES"}));
    Piece const& a = *document.pieces()[0];
    ASSERT_EQ(a.contours.size(), 1u);
    EXPECT_EQ(a.contours[0]->points().size(), 5u);
    EXPECT_EQ(a.contours[0]->points()[2]->x, 1.0);
    ASSERT_EQ(a.internalLines.size(), 1u);
    EXPECT_EQ(a.internalLines[0]->points()[1]->y, 1.0);
    ASSERT_EQ(a.texts.size(), 1);
    EXPECT_EQ(a.texts[0].text, "front");
    Piece const& b = *document.pieces()[1];
    ASSERT_EQ(b.contours.size(), 1u);
    EXPECT_EQ(b.contours[0]->points()[1]->y, 7.0);
    // square(4, 0) runs from (4, 0) to (5, 0) first, hence x = 5 at index 1.
    EXPECT_EQ(document.pieces()[2]->contours[0]->points()[1]->x, 5.0);
}

TEST_F(Plain, ProgressStaysWithinHundredAcrossSections)
{
    feed.begin();
    feed.section("BLOCKS");
    feed.block("A");
    feed.square(0, 0);
    feed.endBlock();
    feed.block("B");
    feed.square(2, 0);
    feed.endBlock();
    feed.endSection();
    feed.section("ENTITIES");
    feed.square(4, 0);
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(document));
    EXPECT_EQ(pieceNames(document), QStringList({"A", "B", "ENTITIES"}));
    // The total spans both sections: 1/3, 2/3 and 3/3 are cut down to 33, 66 and 100. Dividing by
    // the two blocks alone would end at 150.
    EXPECT_EQ(progress(), std::vector<int>({33, 66, 100}));
}

TEST_F(Plain, EntitiesSectionIsOnePiece)
{
    feed.begin();
    feed.section("ENTITIES");
    feed.square(0, 0);
    // Unlike a line inside a block, this one must not become an internal line of the piece, as the
    // empty internalLines below shows.
    feed.entity();  // a section-level LINE
    feed.square(2, 0);
    feed.entity();  // a section-level POINT
    feed.text("label");
    feed.endSection();
    // A section with a text but no polyline makes no piece, and its text must not end up in
    // ENTITIES.
    feed.section("OBJECTS");
    feed.text("outside");
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(document));
    ASSERT_EQ(pieceNames(document), QStringList({"ENTITIES"}));
    Piece const& piece = *document.pieces()[0];
    EXPECT_EQ(piece.contours.size(), 2u);
    EXPECT_TRUE(piece.internalLines.empty());
    ASSERT_EQ(piece.texts.size(), 1);
    EXPECT_EQ(piece.texts[0].text, "label");
}

TEST_F(Plain, FailedBlockInsideEntitiesIsClosedAndFiledOnce)
{
    feed.begin();
    feed.section("ENTITIES");
    feed.square(0, 0);
    feed.block("X");
    feed.square(5, 5);
    // The block fails at an INSERT; the grammar reads it again at section level.
    feed.entity(2, "X");  // the BLOCK, as an other entity
    feed.square(5, 5);
    feed.insert("Y");
    feed.entity();  // its ENDBLK
    feed.square(9, 9);
    feed.text("late");
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(document));
    // Block X is met twice but filed once. ENTITIES keeps just the square read ahead of the block,
    // X keeps the one at (5, 5), and neither the repeated square, the one at (9, 9) nor the text
    // "late" adds to them.
    ASSERT_EQ(pieceNames(document), QStringList({"ENTITIES", "X"}));
    EXPECT_EQ(document.pieces()[0]->contours.size(), 1u);
    EXPECT_TRUE(document.pieces()[0]->texts.isEmpty());
    ASSERT_EQ(document.pieces()[1]->contours.size(), 1u);
    EXPECT_EQ(document.pieces()[1]->contours[0]->points()[0]->x, 5.0);
}

TEST_F(Plain, FileWithoutContourBuildsNothingAndFails)
{
    feed.begin();
    feed.section("BLOCKS");
    feed.block("lines");
    feed.line(0, 0, 1, 1);
    feed.endBlock();
    feed.block("one vertex");
    // The second vertex repeats the first and is dropped as a duplicate, which leaves a single
    // vertex, too few for a contour.
    feed.polyline({{1, 1}, {1, 1}});
    feed.endBlock();
    feed.block("empty");
    feed.endBlock();
    feed.endSection();
    // Having nothing to build is told through the return value alone: no piece, no progress report
    // and no message box.
    EXPECT_FALSE(processor->buildDocument(document));
    EXPECT_TRUE(document.pieces().empty());
    EXPECT_TRUE(progress().empty());
    EXPECT_TRUE(HostRecord::instance().messageBoxes.empty());
}

TEST_F(Plain, SecondImportStartsFromAnEmptyTree)
{
    feed.begin();
    feed.section("BLOCKS");
    feed.block("first");
    feed.square(0, 0);
    feed.endBlock();
    feed.block("cut short");
    feed.polyline({{0, 0}, {1, 0}}, false);  // the file ends inside a polyline
    // The polyline and its block were never closed, yet the two vertices read so far still make a
    // piece.
    ASSERT_TRUE(processor->buildDocument(document));
    EXPECT_EQ(pieceNames(document), QStringList({"first", "cut short"}));

    Document second;
    feed.begin();
    feed.vertex(7, 7);  // nothing is open any more
    feed.text("stray");
    feed.section("BLOCKS");
    feed.block("second");
    feed.square(3, 3);
    feed.endBlock();
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(second));
    ASSERT_EQ(pieceNames(second), QStringList({"second"}));
    // Exactly the five vertices of the square: neither the unfinished polyline of the first import
    // nor the stray vertex (7, 7) got into this contour.
    EXPECT_EQ(second.pieces()[0]->contours[0]->points().size(), 5u);
}

TEST_F(Plain, UnitAndScaleApplyToTheGeometry)
{
    struct Case {
        BasicProcessor::Unit unit;
        double scale;
        double factor;
    };
    // factor is the centimetres per file unit times the scale. In the last case 0.5 *
    // 0.07936507936507813 takes x = 10 to about 0.397. The comparisons below are exact, so the
    // factors must agree with the importer's to the last bit.
    Case const cases[] = {
        {BasicProcessor::UnitCentimeter, 1.0, 1.0},
        {BasicProcessor::UnitCentimeter, 2.0, 2.0},
        {BasicProcessor::UnitMillimeter, 1.0, 0.1},
        {BasicProcessor::UnitInch, 1.0, 2.5396825396825},
        {BasicProcessor::UnitThirtySecondInch, 0.5, 0.5 * 0.07936507936507813},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.factor);
        panelOf(*processor)->setUnit(c.unit);
        panelOf(*processor)->setScale(c.scale);
        Document doc;
        // The same processor serves all cases, so each round starts a new file and fills a
        // document of its own.
        feed.begin();
        feed.section("BLOCKS");
        feed.block("A");
        feed.polyline({{10, 20}, {30, 40}});
        feed.line(1, 2, 3, 4);
        feed.text("t", 5, 6, 0.5, 45);
        feed.endBlock();
        feed.endSection();
        ASSERT_TRUE(processor->buildDocument(doc));
        Piece const& piece = *doc.pieces()[0];
        auto const& points = piece.contours[0]->points();
        EXPECT_EQ(points[0]->x, 10 * c.factor);
        EXPECT_EQ(points[1]->y, 40 * c.factor);
        EXPECT_EQ(piece.internalLines[0]->points()[0]->y, 2 * c.factor);
        EXPECT_EQ(piece.internalLines[0]->points()[1]->x, 3 * c.factor);
        EXPECT_EQ(piece.texts[0].x, 5 * c.factor);
        EXPECT_EQ(piece.texts[0].height, 0.5 * c.factor);
        // An angle has no length in it, so neither unit nor scale may change it.
        EXPECT_EQ(piece.texts[0].angle, 45.0);
    }
}

TEST_F(Plain, ScaleThatIsNotPositiveIsNotUsed)
{
    QLineEdit* edit = processor->optionsPanel()->findChild<QLineEdit*>("editScale");
    ASSERT_NE(edit, nullptr);
    // The text goes straight into the edit field, as a user would type it, and does not pass
    // through setScale.
    edit->setText("0 %");
    feed.begin();
    feed.section("BLOCKS");
    feed.block("A");
    feed.polyline({{10, 20}, {30, 40}});
    feed.endBlock();
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(document));
    // A scale of 0 would collapse the point to x = 0; it stays at 30, which means a factor of 1.
    EXPECT_EQ(document.pieces()[0]->contours[0]->points()[1]->x, 30.0);
}

// Block names and texts alike go through the compatibility codec
// (Windows-1252 here), whatever the local 8-bit codec (UTF-8 here).
TEST_F(Plain, NamesAndTextsAreDecodedWithTheCompatibilityCodec)
{
    QTextCodec* const savedLocale = QTextCodec::codecForLocale();
    // With UTF-8 as the local codec a lone byte E9 is malformed, so decoding through the wrong
    // codec would show in the result.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    feed.begin();
    feed.section("BLOCKS");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit, C
    // and E would be read as part of the escape.
    feed.block("P\xE9" "CE");
    feed.square(0, 0);
    feed.text("caf\xE9");
    feed.endBlock();
    feed.endSection();
    bool const built = processor->buildDocument(document);
    // The locale codec is global to the process. It is put back before the first ASSERT, because a
    // failing ASSERT returns from the test at once.
    QTextCodec::setCodecForLocale(savedLocale);
    ASSERT_TRUE(built);
    EXPECT_EQ(document.pieces()[0]->name(), QString::fromUtf8("P\xC3\xA9" "CE"));
    EXPECT_EQ(document.pieces()[0]->texts[0].text, QString::fromUtf8("caf\xC3\xA9"));
}

// 1e400 reads as infinity. Such a vertex is no duplicate of its finite
// neighbour, does not close a polyline on its first vertex and leaves a line
// not degenerate: everything stays as read.
TEST(PlainImport, InfiniteCoordinatesStayAsRead)
{
    TrelTest::DxfText dxf;
    // Coordinates are passed as text so that 1e400 reaches the importer's own number reading
    // unchanged.
    auto vertex = [&dxf](char const* x, char const* y) { dxf.group(0, "VERTEX").group(8, 1).group(10, x).group(20, y); };
    dxf.beginBlocks().block("SQUARE").beginPolyline(1);
    vertex("0", "0");
    vertex("1e400", "0");
    vertex("1", "1");
    vertex("0", "1");
    vertex("0", "0");
    dxf.seqend().group(0, "LINE").group(8, 1).group(10, "0").group(20, "0").group(11, "1e400").group(21, "0");
    dxf.endBlock().block("OPEN").beginPolyline(1);
    vertex("0", "0");
    vertex("1", "0");
    vertex("1", "1");
    vertex("0", "-1e400");
    dxf.seqend().endBlock().endFile();

    TrelTest::ImportRun const run = TrelTest::importBytes(dxf.bytes());
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.closing(), "Import done successfully");
    ASSERT_EQ(run.pieceCount(), 2);
    double const inf = std::numeric_limits<double>::infinity();

    // This test does not set unit or scale, and need not: the coordinates checked are 0 or
    // infinite, and a positive finite factor leaves both as they are.
    Piece const& square = *run.document->pieces()[0];
    ASSERT_EQ(square.contours.size(), 1u);
    auto const& points = square.contours[0]->points();
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[1]->x, inf);
    EXPECT_EQ(points[1]->y, 0.0);
    EXPECT_EQ(points[4]->x, 0.0);
    ASSERT_EQ(square.internalLines.size(), 1u);
    EXPECT_EQ(square.internalLines[0]->points()[1]->x, inf);

    auto const& open = run.document->pieces()[1]->contours.at(0)->points();
    // Still four vertices, the last one at (0, -infinity) and not moved onto the start.
    ASSERT_EQ(open.size(), 4u);
    EXPECT_EQ(open[3]->x, 0.0);
    EXPECT_EQ(open[3]->y, -inf);
}

TEST_F(Plain, OptionsPersistExactly)
{
    double const scale = 1.2345678901234567;
    panelOf(*processor)->setScale(scale);
    // Destroying the processor is what writes the options, so this must come before they are read.
    processor.reset();
    QStringList const stored = storedOptions();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], "1");
    // Equality without tolerance: the scale has to be stored with enough digits to give back the
    // very same double.
    EXPECT_EQ(stored[1].toDouble(), scale);

    BasicProcessored next;
    EXPECT_EQ(panelOf(next)->unit(), BasicProcessor::UnitCentimeter);
    EXPECT_EQ(panelOf(next)->findChild<QComboBox*>("selectUnit")->currentText(), "Centimeter");
    EXPECT_EQ(panelOf(next)->scale(), scale);
}

TEST_F(Plain, StoredOptionsAreReadOnlyWhenUsable)
{
    struct Case {
        QStringList stored;
        BasicProcessor::Unit unit;
        double scale;
    };
    // The list must have exactly two entries, or both options fall back to inch and 1.0. Within a
    // list of two each entry is judged alone: an unreadable unit gives inch but keeps the scale
    // 0.5, and a scale that is not a positive finite number gives 1.0 but keeps the unit.
    Case const cases[] = {
        {{"2", "0.5"}, BasicProcessor::UnitMillimeter, 0.5},
        {{"abc", "0.5"}, BasicProcessor::UnitInch, 0.5},
        {{"1", "0"}, BasicProcessor::UnitCentimeter, 1.0},
        {{"1", "-3"}, BasicProcessor::UnitCentimeter, 1.0},
        {{"1", "abc"}, BasicProcessor::UnitCentimeter, 1.0},
        {{"1", "nan"}, BasicProcessor::UnitCentimeter, 1.0},
        {{"1", "inf"}, BasicProcessor::UnitCentimeter, 1.0},
        {{"1", "1e400"}, BasicProcessor::UnitCentimeter, 1.0},
        {{"1", "0.5", "1"}, BasicProcessor::UnitInch, 1.0},
        {{"1"}, BasicProcessor::UnitInch, 1.0},
    };
    processor.reset();
    for (Case const& c : cases) {
        SCOPED_TRACE(qPrintable(c.stored.join(',')));
        // The p of the round before wrote its own options when it was destroyed, so the setting is
        // laid down anew ahead of each construction.
        QSettings().setValue("basic_import_options", c.stored);
        BasicProcessored p;
        EXPECT_EQ(panelOf(p)->unit(), c.unit);
        EXPECT_EQ(panelOf(p)->scale(), c.scale);
    }
}

TEST_F(Plain, PanelDeletedByTheHostFirst)
{
    panelOf(*processor)->setScale(2.0);
    {
        QWidget dialog;
        // The dialog now owns the panel and deletes it at the end of this scope, while the
        // processor lives on.
        processor->optionsPanel()->setParent(&dialog);
    }
    // The processor has to notice the deletion: a pointer left dangling here would be used again
    // by the import and by the destructor.
    EXPECT_EQ(processor->optionsPanel(), nullptr);
    // The import still runs with the last unit and scale.
    feed.begin();
    feed.section("BLOCKS");
    feed.block("A");
    feed.polyline({{1, 0}, {2, 0}});
    feed.endBlock();
    feed.endSection();
    ASSERT_TRUE(processor->buildDocument(document));
    EXPECT_EQ(document.pieces()[0]->contours[0]->points()[0]->x, 2.0);
    processor.reset();
    // The options are saved although the panel is gone, from the last known values: unit 1,
    // centimetre, and scale 2.
    EXPECT_EQ(storedOptions(), QStringList({"1", "2"}));
}

TEST_F(Plain, FactoryMakesThePlainImporter)
{
    boost::shared_ptr<Importer> importer = pluginFactory()->createImporter("DXF-Basic");
    ASSERT_TRUE(importer);
    EXPECT_TRUE(importer->canImport(document));
    QWidget* panel = importer->optionsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->findChild<QComboBox*>("selectUnit"), nullptr);
    EXPECT_NE(panel->findChild<QLineEdit*>("editScale"), nullptr);
    // Each importer has its own panel. The second importer is a temporary that lives until the
    // comparison is over, so both panels exist at once and their addresses cannot coincide by
    // reuse.
    EXPECT_NE(importer->optionsPanel(), pluginFactory()->createImporter("DXF-Basic")->optionsPanel());
}
