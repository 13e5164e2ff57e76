// Options of the pattern processors: the stored setting, the scale, the
// curve method, a processor that serves a second import, the cursor.
#include "PatternRead.h"

#include "DXFImporter.h"
#include "Pieces/CurveRuns.h"
#include "TrelDB/Document.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/MessageBoxCloser.h"
#include "pieces/ContourTestUtil.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QRadioButton>

using namespace PatternTest;
using ZelSystem::DXF::AAMAProcessor;
using ZelSystem::DXF::ImportOptions;
using ZelSystem::DXF::TIIPProcessor;

namespace {

// Any key other than the AAMA one gives a TIIP processor. Unlike fresh(), this leaves the stored
// setting alone, so the new processor's panel starts from whatever the test has put under the key.
std::unique_ptr<PatternProcessor> make(char const* key)
{
    if (QLatin1String(key) == QLatin1String("aama_import_options"))
        return std::unique_ptr<PatternProcessor>(new AAMAProcessor);
    return std::unique_ptr<PatternProcessor>(new TIIPProcessor);
}

// The two formats store their options under separate keys but in the same layout, so the tests
// that loop over this table expect the same values from both.
char const* const kKeys[] = {"aama_import_options", "tiip_import_options"};

struct Restore {
    // Becomes the suffix of the generated test name, so it has to be unique in the list and made
    // of letters, digits or underscores.
    char const* name;
    // The list as it lies in the settings: unit index, scale as a factor, then two flags as 0 or
    // 1.
    QStringList stored;
    int unitIndex;  // the combo box's current index after construction
    double scale;
};

class StoredSetting : public ::testing::TestWithParam<Restore> {};

} // namespace

TEST_P(StoredSetting, IsRestoredOnlyWhenItReadsAsAUnitAndAScale)
{
    Restore const& c = GetParam();
    for (char const* key : kKeys) {
        // The value has to be stored before the processor is made, because the panel is checked
        // straight after construction with no import in between.
        QSettings().setValue(key, c.stored);
        std::unique_ptr<PatternProcessor> p = make(key);
        QComboBox* box = panelOf(*p)->findChild<QComboBox*>("selectUnit");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentIndex(), c.unitIndex) << key;
        EXPECT_EQ(panelOf(*p)->scale(), c.scale) << key;
        QSettings().remove(key);
    }
}

// A list that does not have exactly four entries is dropped whole: {"2", "1.5"} gives unit 0 and
// scale 1. With four entries the unit and the scale are judged separately, so {"7", "1.5", "0",
// "0"} loses its unit but keeps 1.5, and {"3", "-2", "0", "0"} keeps unit 3 and falls back to
// scale 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSetting,
    ::testing::Values(Restore{"FourEntries", {"2", "1.5", "1", "1"}, 2, 1.5},
                      Restore{"TwoEntries", {"2", "1.5"}, 0, 1.0},
                      Restore{"FiveEntries", {"2", "1.5", "0", "0", "0"}, 0, 1.0},
                      Restore{"UnitPastTheTable", {"7", "1.5", "0", "0"}, 0, 1.5},
                      Restore{"NegativeUnit", {"-1", "1.5", "0", "0"}, 0, 1.5},
                      Restore{"UnitNotANumber", {"cm", "2", "0", "0"}, 0, 2.0},
                      Restore{"ScaleNotANumber", {"1", "abc", "0", "0"}, 1, 1.0},
                      Restore{"ScaleZero", {"1", "0", "0", "0"}, 1, 1.0},
                      Restore{"ScaleNegative", {"3", "-2", "0", "0"}, 3, 1.0},
                      Restore{"ScaleNaN", {"1", "nan", "0", "0"}, 1, 1.0},
                      Restore{"ScaleInfinite", {"1", "inf", "0", "0"}, 1, 1.0}),
    [](::testing::TestParamInfo<Restore> const& info) { return std::string(info.param.name); });

TEST(PatternOptions, ImportStoresUnitScaleAndBothFlags)
{
    for (char const* key : kKeys) {
        QSettings().remove(key);
        std::unique_ptr<PatternProcessor> p = make(key);
        panelOf(*p)->setUnit(ImportOptions::UnitMillimeter);
        panelOf(*p)->setScale(1.5);
        // Nothing here saves explicitly: the import itself writes the setting, even for a file
        // without a block.
        read(*p, DxfText().beginBlocks().endFile().str());
        EXPECT_EQ(QSettings().value(key).toStringList(), QStringList({"2", "1.5", "0", "0"})) << key;
        panelOf(*p)->setImportSewingLine(true);
        panelOf(*p)->setPoints(true);
        read(*p, DxfText().beginBlocks().endFile().str());
        EXPECT_EQ(QSettings().value(key).toStringList(), QStringList({"2", "1.5", "1", "1"})) << key;
        // The scale is stored in full, so the next importer shows the same one.
        panelOf(*p)->setScale(1.0 / 3.0);
        read(*p, DxfText().beginBlocks().endFile().str());
        // Sixteen digits are enough for this value to read back as the same double, which the
        // exact comparison below relies on. A text cut to six digits would fail it.
        EXPECT_EQ(QSettings().value(key).toStringList().at(1), "0.3333333333333333") << key;
        std::unique_ptr<PatternProcessor> next = make(key);
        EXPECT_EQ(panelOf(*next)->scale(), 1.0 / 3.0) << key;
    }
}

TEST(PatternOptions, ScaleTimesUnitBringsTheRecordsToCentimetres)
{
    std::string const file = oneBlock("A", DxfText().polyline(1, {{0, 0}, {10, 0}, {10, 4}}).line(7, 0, 0, 0, 2));
    struct Case {
        ImportOptions::Unit unit;
        double scale;
        // Centimetres per file unit. A coordinate is expected at number * scale * factor: 10 in
        // millimetres at scale 0.5 becomes 10 * 0.5 * 0.1 = 0.5. The comparisons below are exact,
        // so the constants need all their digits.
        double factor;
    };
    for (Case const& c : {Case{ImportOptions::UnitInch, 1.0, 2.5396825396825},
                          Case{ImportOptions::UnitCentimeter, 1.0, 1.0},
                          Case{ImportOptions::UnitMillimeter, 0.5, 0.1},
                          Case{ImportOptions::UnitThirtySecondInch, 2.0, 0.07936507936507813}}) {
        for (bool tiip : {false, true}) {
            // The two branches have different pointer types, so one is cast to the base class to
            // give the conditional a common type. release() hands the ownership over to p.
            std::unique_ptr<PatternProcessor> p(tiip ? static_cast<PatternProcessor*>(fresh<TIIPProcessor>(c.unit).release())
                                                     : fresh<AAMAProcessor>(c.unit).release());
            panelOf(*p)->setScale(c.scale);
            read(*p, file);
            // The AAMA build snaps within 1.0 always, the TIIP build within its scale.
            EXPECT_EQ(p->snappingTolerance(), tiip ? c.scale * c.factor : 1.0);
            std::vector<DxfPieces> const pieces = p->collectPieces();
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_EQ(xy(pieces[0].outline.at(0)),
                      (std::vector<std::pair<double, double>>{
                          {0, 0}, {10 * c.scale * c.factor, 0}, {10 * c.scale * c.factor, 4 * c.scale * c.factor}}));
        }
    }
}

TEST(PatternOptions, AamaSmoothingChoiceSetsTheCurveMethodForLaterImports)
{
    // The imports set the flag; the guard gives it back afterwards.
    PieceTest::CurveMethod const restore(ZelSystem::DXF::isoldVersion);
    std::string const empty = DxfText().beginBlocks().endFile().str();
    std::unique_ptr<AAMAProcessor> aama = fresh<AAMAProcessor>();
    panelOf(*aama)->findChild<QRadioButton*>("checkLowPrecision")->setChecked(true);
    read(*aama, empty);
    EXPECT_FALSE(ZelSystem::DXF::isoldVersion);
    // The flag is false at this point, so a TIIP import that set it to the default choice would
    // show up here.
    std::unique_ptr<TIIPProcessor> tiip = fresh<TIIPProcessor>();
    read(*tiip, empty);
    EXPECT_FALSE(ZelSystem::DXF::isoldVersion);  // the TIIP import leaves it
    // fresh() removes the stored options, so this processor has the default choice, and its import
    // turns the flag back on.
    std::unique_ptr<AAMAProcessor> again = fresh<AAMAProcessor>();
    read(*again, empty);
    EXPECT_TRUE(ZelSystem::DXF::isoldVersion);
}

TEST(PatternOptions, PanelDeletedByTheHostLeavesItsLastChoices)
{
    QSettings().remove("aama_import_options");
    std::unique_ptr<AAMAProcessor> p(new AAMAProcessor);
    // The choices go in through the widgets, found by object name, instead of the panel's setters.
    // The text "50 %" has to arrive as the factor 0.5.
    panelOf(*p)->findChild<QComboBox*>("selectUnit")->setCurrentIndex(2);
    panelOf(*p)->findChild<QLineEdit*>("editScale")->setText("50 %");
    // The processor must notice that its panel is gone: optionsPanel() turns null, and the import
    // below works from the choices made before the deletion.
    delete p->optionsPanel();
    EXPECT_EQ(p->optionsPanel(), nullptr);
    read(*p, oneBlock("A", DxfText().polyline(1, {{0, 0}, {10, 0}, {10, 4}})));
    EXPECT_EQ(QSettings().value("aama_import_options").toStringList(), QStringList({"2", "0.5", "0", "0"}));
    std::vector<DxfPieces> const pieces = p->collectPieces();
    ASSERT_EQ(pieces.size(), 1u);
    // 10 file units * 0.5 scale * 0.1 centimetres per millimetre = 0.5.
    EXPECT_DOUBLE_EQ(vertexAt(pieces[0].outline.at(0), 1).x, 0.5);
}

// An importer imports twice: the second build sees the second file only.
TEST(PatternOptions, ProcessorReusedStartsFromAnEmptyTree)
{
    std::string const first = oneBlock("FIRST", DxfText().polyline(1, {{0, 0}, {10, 0}, {10, 4}}));
    std::string const second = oneBlock("SECOND", DxfText().polyline(1, {{0, 0}, {5, 0}, {5, 4}}));
    for (bool tiip : {false, true}) {
        std::unique_ptr<PatternProcessor> p(tiip ? static_cast<PatternProcessor*>(fresh<TIIPProcessor>().release())
                                                 : fresh<AAMAProcessor>().release());
        read(*p, first);
        // The first build is carried out in full, so the second read meets everything a finished
        // import leaves behind.
        p->collectPieces();
        read(*p, second);
        std::vector<DxfPieces> const pieces = p->collectPieces();
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].name, "SECOND");
    }
}

// A file without a piece: the warning box restores the cursor for its time
// and the wait cursor comes back, so the cursor the host had set before the
// import is still set afterwards.
TEST(PatternOptions, NoValidPieceWarnsAndKeepsTheHostCursor)
{
    // Layers 14 and 8 only: without a cut line on layer 1 the block does not count as a piece.
    std::string const text = oneBlock("SEWING ONLY", DxfText().polyline(14, {{0, 0}, {10, 0}}).line(8, 0, 0, 1, 1));
    for (char const* format : {"DXF-AAMA", "DXF-TIIP"}) {
        // The record is shared by the whole process, and the counts below are meant for one
        // import, so each format starts from a reset host.
        TrelTest::resetHost();
        QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        ZelSystem::Document document;
        QByteArray data(text.data(), int(text.size()));
        // The buffer works on data without copying it, so data has to outlive device.
        QBuffer device(&data);
        device.open(QIODevice::ReadOnly);
        bool result = true;
        {
            ZelSystem::MessageBoxCloser closer;
            boost::shared_ptr<ZelSystem::Importer> importer = ZelSystem::pluginFactory()->createImporter(format);
            result = importer->importDocument(document, &device, "test.dxf");
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(result);
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << format;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor) << format;
        QApplication::restoreOverrideCursor();
        // Override cursors form a stack. One restore takes off the cross cursor set above, and
        // null afterwards shows that the import left no cursor of its own behind.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << format;

        ZelSystem::HostRecord const& record = ZelSystem::HostRecord::instance();
        ASSERT_EQ(record.messageBoxes.size(), 1u);
        EXPECT_EQ(record.messageBoxes[0].kind, "warning");
        EXPECT_EQ(record.messageBoxes[0].title, "");
        EXPECT_EQ(record.messageBoxes[0].text, "Could not import, because the file contains no valid piece.\n");
        ASSERT_EQ(record.progress.size(), 1u);  // 5, and no piece builder
        EXPECT_EQ(record.progress[0].percent, 5);
        EXPECT_EQ(record.messages.back().text, "Error processing DXF file");
        EXPECT_TRUE(document.pieces().empty());
    }
}
