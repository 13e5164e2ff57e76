#include "DXFOptionsWidget.h"

#include "BasicProcessor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextCodec>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using ZelSystem::ZelLocale;
using ZelSystem::ZelValidatorBase;
using ZelSystem::DXF::BasicProcessor;
using ZelSystem::DXF::DXFOptionsWidget;

namespace {

template <typename T>
T* child(QWidget& panel, char const* name)
{
    T* w = panel.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString percent(double value) { return ZelLocale().formatPercentage(value, ZelLocale::WithUnit); }

} // namespace

TEST(OptionsForm, BuildsTheObjectsInTheirCells)
{
    DXFOptionsWidget form;
    struct Ui {
        QGridLayout *gridLayout_2, *gridLayout_3, *gridLayout;
        QGroupBox *groupBox_2, *groupBox;
        QLabel *label_2, *label_3, *label;
        QComboBox *selectUnit, *selectEncoding;
        QLineEdit* editScale;
        QCheckBox *checkSewing, *checkOpenMiror, *checkTempletePoint;
        QVBoxLayout* verticalLayout;
        QRadioButton *checkLowPrecision, *checkBestFit;
    } ui;
    ui.gridLayout_2 = form.findChild<QGridLayout*>("gridLayout_2");
    ui.gridLayout_3 = form.findChild<QGridLayout*>("gridLayout_3");
    ui.gridLayout = form.findChild<QGridLayout*>("gridLayout");
    ui.groupBox_2 = child<QGroupBox>(form, "groupBox_2");
    ui.groupBox = child<QGroupBox>(form, "groupBox");
    ui.label_2 = child<QLabel>(form, "label_2");
    ui.label_3 = child<QLabel>(form, "label_3");
    ui.label = child<QLabel>(form, "label");
    ui.selectUnit = child<QComboBox>(form, "selectUnit");
    ui.selectEncoding = child<QComboBox>(form, "selectEncoding");
    ui.editScale = child<QLineEdit>(form, "editScale");
    ui.checkSewing = child<QCheckBox>(form, "checkSewing");
    ui.checkOpenMiror = child<QCheckBox>(form, "checkOpenMiror");
    ui.checkTempletePoint = child<QCheckBox>(form, "checkTempletePoint");
    ui.verticalLayout = form.findChild<QVBoxLayout*>("verticalLayout");
    ui.checkLowPrecision = child<QRadioButton>(form, "checkLowPrecision");
    ui.checkBestFit = child<QRadioButton>(form, "checkBestFit");
    ASSERT_TRUE(ui.gridLayout_2 && ui.gridLayout_3 && ui.gridLayout && ui.verticalLayout);
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(form.objectName(), "AAMAImportOptions");
    EXPECT_EQ(form.size(), QSize(313, 266));
    EXPECT_EQ(form.layout(), ui.gridLayout_2);
    EXPECT_EQ(ui.gridLayout_2->itemAtPosition(0, 0)->widget(), ui.groupBox_2);
    EXPECT_EQ(ui.groupBox_2->layout(), ui.gridLayout_3);
    EXPECT_EQ(ui.gridLayout_3->itemAtPosition(0, 0)->layout(), ui.gridLayout);
    EXPECT_EQ(ui.gridLayout_3->itemAtPosition(1, 0)->widget(), ui.checkSewing);
    EXPECT_EQ(ui.gridLayout_3->itemAtPosition(2, 0)->widget(), ui.checkOpenMiror);
    EXPECT_EQ(ui.gridLayout_3->itemAtPosition(3, 0)->widget(), ui.groupBox);
    EXPECT_EQ(ui.gridLayout_3->itemAtPosition(4, 0)->widget(), ui.checkTempletePoint);
    EXPECT_EQ(ui.gridLayout->itemAtPosition(0, 0)->widget(), ui.label_2);
    EXPECT_EQ(ui.gridLayout->itemAtPosition(0, 1)->widget(), ui.selectUnit);
    EXPECT_EQ(ui.gridLayout->itemAtPosition(1, 0)->widget(), ui.label_3);
    EXPECT_EQ(ui.gridLayout->itemAtPosition(1, 1)->widget(), ui.editScale);
    EXPECT_EQ(ui.gridLayout->itemAtPosition(2, 0)->widget(), ui.label);
    EXPECT_EQ(ui.gridLayout->itemAtPosition(2, 1)->widget(), ui.selectEncoding);
    EXPECT_EQ(ui.groupBox->layout(), ui.verticalLayout);
    ASSERT_EQ(ui.verticalLayout->count(), 2);
    EXPECT_EQ(ui.verticalLayout->itemAt(0)->widget(), ui.checkLowPrecision);
    EXPECT_EQ(ui.verticalLayout->itemAt(1)->widget(), ui.checkBestFit);
    EXPECT_TRUE(ui.checkBestFit->isChecked());
    EXPECT_FALSE(ui.checkLowPrecision->isChecked());
    EXPECT_EQ(ui.selectUnit->minimumSize(), QSize(100, 0));
    EXPECT_EQ(ui.groupBox_2->parent(), &form);
    EXPECT_EQ(ui.checkLowPrecision->parent(), ui.groupBox);
    EXPECT_EQ(ui.checkBestFit->parent(), ui.groupBox);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.label_2, ui.selectUnit, ui.label_3, ui.label, ui.selectEncoding,
                                                      ui.editScale, ui.checkSewing, ui.checkOpenMiror, ui.groupBox,
                                                      ui.checkTempletePoint})
        EXPECT_EQ(w->parent(), ui.groupBox_2) << qPrintable(w->objectName());

    EXPECT_EQ(form.windowTitle(), "DXF AAMA Options");
    EXPECT_EQ(ui.groupBox_2->title(), "Options");
    EXPECT_EQ(ui.label_2->text(), "Unit:");
    EXPECT_EQ(ui.label_3->text(), "Scale:");
    EXPECT_EQ(ui.label->text(), "Text Encoding:");
    EXPECT_EQ(ui.checkSewing->text(), "Import Sewing Lines");
    EXPECT_EQ(ui.checkOpenMiror->text(), "Automatically Open Pieces with Mirror Line");
    EXPECT_EQ(ui.groupBox->title(), "Curve Smoothing Algorithm");
    EXPECT_EQ(ui.checkLowPrecision->text(), "Low Precision (Simple Curves)");
    EXPECT_EQ(ui.checkBestFit->text(), "Best Fit to Original Points");
    EXPECT_EQ(ui.checkTempletePoint->text(), "View import points");
}

TEST(OptionsPanel, NewPanelShowsInchAndNoScaling)
{
    DXFOptionsWidget panel;
    EXPECT_EQ(panel.parent(), nullptr);
    QComboBox* unit = child<QComboBox>(panel, "selectUnit");
    QLineEdit* scale = child<QLineEdit>(panel, "editScale");
    ASSERT_TRUE(unit && scale);
    ASSERT_EQ(unit->count(), 4);
    char const* const texts[] = {"Inch", "Centimeter", "Millimeter", "1/32 Inch"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(unit->itemText(i), texts[i]);
        EXPECT_EQ(unit->itemData(i), QVariant(i));
    }
    EXPECT_EQ(unit->currentText(), "Inch");
    EXPECT_EQ(scale->text(), percent(1.0));
    EXPECT_EQ(panel.unit(), BasicProcessor::UnitInch);
    EXPECT_EQ(panel.scale(), 1.0);

    auto const* validator = dynamic_cast<ZelValidatorBase const*>(scale->validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->parent(), &panel);
    EXPECT_FALSE(validator->allowEmpty());
    EXPECT_EQ(validator->valueRange(), std::make_pair(0.0, 2147483647.0));

    EXPECT_EQ(child<QComboBox>(panel, "selectEncoding")->count(), QTextCodec::availableCodecs().size());

    // Only the group "Options" with its unit and scale rows is visible.
    for (char const* name : {"groupBox_2", "label_2", "selectUnit", "label_3", "editScale"})
        EXPECT_TRUE(child<QWidget>(panel, name)->isVisibleTo(&panel)) << name;
    for (char const* name : {"checkOpenMiror", "groupBox", "label", "selectEncoding", "checkSewing",
                             "checkTempletePoint"})
        EXPECT_FALSE(child<QWidget>(panel, name)->isVisibleTo(&panel)) << name;
}

TEST(OptionsPanel, UnitFollowsTheItemData)
{
    DXFOptionsWidget panel;
    QComboBox* unit = child<QComboBox>(panel, "selectUnit");
    panel.setUnit(BasicProcessor::UnitMillimeter);
    EXPECT_EQ(unit->currentText(), "Millimeter");
    EXPECT_EQ(panel.unit(), 2);
    panel.setUnit(BasicProcessor::UnitThirtySecondInch);
    EXPECT_EQ(panel.unit(), 3);
    panel.setUnit(static_cast<BasicProcessor::Unit>(7));
    EXPECT_EQ(unit->currentIndex(), -1);
    EXPECT_EQ(panel.unit(), BasicProcessor::UnitInch);
}

TEST(OptionsPanel, CheckBoxesAndHiddenOptions)
{
    DXFOptionsWidget panel;
    EXPECT_EQ(panel.SmoothAlgorithm(), BasicProcessor::SmoothBestFit);
    panel.setSmoothAlgorithm(BasicProcessor::SmoothLowPrecision);  // does nothing
    EXPECT_EQ(panel.SmoothAlgorithm(), BasicProcessor::SmoothBestFit);
    child<QRadioButton>(panel, "checkLowPrecision")->setChecked(true);
    EXPECT_EQ(panel.SmoothAlgorithm(), BasicProcessor::SmoothLowPrecision);

    EXPECT_FALSE(panel.ImportSewingLine());
    panel.setImportSewingLine(true);
    EXPECT_TRUE(child<QCheckBox>(panel, "checkSewing")->isChecked());
    EXPECT_TRUE(panel.ImportSewingLine());
    panel.setPoints(true);
    EXPECT_TRUE(panel.points());
    panel.setPoints(false);
    EXPECT_FALSE(panel.points());
    panel.setOpenMirror(true);  // does nothing
    EXPECT_FALSE(child<QCheckBox>(panel, "checkOpenMiror")->isChecked());

    panel.setSewingAndPointOption(true);
    EXPECT_TRUE(child<QWidget>(panel, "checkSewing")->isVisibleTo(&panel));
    EXPECT_TRUE(child<QWidget>(panel, "checkTempletePoint")->isVisibleTo(&panel));
    panel.setSewingAndPointOption(false);
    EXPECT_FALSE(child<QWidget>(panel, "checkSewing")->isVisibleTo(&panel));
    EXPECT_FALSE(child<QWidget>(panel, "checkTempletePoint")->isVisibleTo(&panel));
    panel.ShowSmoothALgorithmOption();
    EXPECT_TRUE(child<QWidget>(panel, "groupBox")->isVisibleTo(&panel));

    QComboBox* encoding = child<QComboBox>(panel, "selectEncoding");
    ASSERT_GT(encoding->count(), 0);
    encoding->setCurrentIndex(encoding->count() - 1);
    EXPECT_EQ(panel.textEncoding(), QTextCodec::availableCodecs().last());
}

TEST(OptionsPanel, ScaleKeepsItsExactValue)
{
    DXFOptionsWidget panel;
    QLineEdit* edit = child<QLineEdit>(panel, "editScale");
    panel.setScale(0.125);
    EXPECT_EQ(edit->text(), percent(0.125));
    EXPECT_EQ(panel.scale(), 0.125);
    double const exact = 1.2345678901234567;
    panel.setScale(exact);
    EXPECT_EQ(panel.scale(), exact);
    edit->setText("250 %");
    EXPECT_EQ(panel.scale(), 2.5);
}

TEST(OptionsPanel, ScaleThatIsNotPositiveKeepsTheLastValidOne)
{
    DXFOptionsWidget panel;
    QLineEdit* edit = child<QLineEdit>(panel, "editScale");
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL, 1e10}) {
        panel.setScale(bad);
        EXPECT_EQ(panel.scale(), 1.0) << bad;
        EXPECT_EQ(edit->text(), percent(1.0)) << bad;
    }
    edit->setText("250 %");
    for (char const* typed : {"0 %", "-5 %", "1e400 %", "abc", "", "300 %x"}) {
        edit->setText(typed);
        EXPECT_EQ(panel.scale(), 2.5) << typed;
    }
    // Leaving the field shows the scale in use again.
    edit->setText("0 %");
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), percent(2.5));
    EXPECT_EQ(panel.scale(), 2.5);
}

TEST(OptionsPanel, ScaleTextFollowsTheDefaultLocale)
{
    QLocale const saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        DXFOptionsWidget panel;
        QLineEdit* edit = child<QLineEdit>(panel, "editScale");
        panel.setScale(0.125);
        EXPECT_EQ(edit->text(), "12,5 %");
        edit->setText("1.234,5 %");
        EXPECT_DOUBLE_EQ(panel.scale(), 12.345);
        int pos = 0;
        QString typed = "12,5 %";
        EXPECT_EQ(edit->validator()->validate(typed, pos), QValidator::Acceptable);
    }
    QLocale::setDefault(saved);
}
