/*
 * Checks the DXF options form from the outside: each test builds its own panel, finds the widgets
 * by object name, and compares what they show with what the panel's getters return. Values go both
 * ways, through the setters to the widgets and through edited widgets back to the getters. The
 * scale tests matter most, because the panel holds a value that its text may show only rounded or,
 * for a while, wrongly. No panel is ever shown, so visibility is asked relative to the panel. The
 * last test changes the process-wide default locale and has to put it back.
 */
#include "DXFOptionsWidget.h"

#include "BasicProcessor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextCodec>
#include <cmath>
#include <gtest/gtest.h>

using ZelSystem::ZelLocale;
using ZelSystem::ZelValidatorBase;
using ZelSystem::DXF::BasicProcessor;
using ZelSystem::DXF::DXFOptionsWidget;

namespace {

// A miss is recorded with EXPECT, since gtest's ASSERT macros only work in functions returning
// void. The caller still gets null, so it must assert on the pointer itself before a use that
// should not crash.
template <typename T>
T* child(QWidget& panel, char const* name)
{
    T* w = panel.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Expected texts go through the locale's own formatter, so checks using this helper spell out no
// decimal mark or percent spacing.
QString percent(double value) { return ZelLocale().formatPercentage(value, ZelLocale::WithUnit); }

} // namespace

// What the host and the processors find on the form: each widget by its
// object name and type, with the text it shows; the smoothing choice is one
// of two exclusive buttons, best fit first.
TEST(OptionsForm, NamesTypesAndTexts)
{
    DXFOptionsWidget form;
    EXPECT_EQ(form.objectName(), "AAMAImportOptions");
    EXPECT_EQ(form.windowTitle(), "DXF AAMA Options");

    struct Named {
        char const* name;
        char const* type;  // class name
        char const* text;  // label, check box or button text, or group title; null: none
    };
    Named const widgets[] = {
        {"groupBox_2", "QGroupBox", "Options"},
        {"label_2", "QLabel", "Unit:"},
        {"selectUnit", "QComboBox", nullptr},
        {"label_3", "QLabel", "Scale:"},
        {"editScale", "QLineEdit", nullptr},
        {"label", "QLabel", "Text Encoding:"},
        {"selectEncoding", "QComboBox", nullptr},
        {"checkSewing", "QCheckBox", "Import Sewing Lines"},
        {"checkOpenMiror", "QCheckBox", "Automatically Open Pieces with Mirror Line"},
        {"groupBox", "QGroupBox", "Curve Smoothing Algorithm"},
        {"checkLowPrecision", "QRadioButton", "Low Precision (Simple Curves)"},
        {"checkBestFit", "QRadioButton", "Best Fit to Original Points"},
        {"checkTempletePoint", "QCheckBox", "View import points"},
    };
    for (Named const& n : widgets) {
        SCOPED_TRACE(n.name);
        // Looked up as a plain QWidget so that any type is found; the class name check below is
        // then exact, where a typed lookup would also accept a subclass.
        QWidget* w = child<QWidget>(form, n.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), n.type);
        if (!n.text)
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            text = group->title();
        EXPECT_EQ(text, n.text);
    }

    QRadioButton* lowPrecision = child<QRadioButton>(form, "checkLowPrecision");
    QRadioButton* bestFit = child<QRadioButton>(form, "checkBestFit");
    ASSERT_TRUE(lowPrecision && bestFit);
    EXPECT_TRUE(bestFit->isChecked());
    EXPECT_FALSE(lowPrecision->isChecked());
    // Only one button is touched, so the other going off proves that the two exclude each other.
    lowPrecision->setChecked(true);
    EXPECT_FALSE(bestFit->isChecked());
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
        // Each row's data equals its row number, and this number is what unit() reports: 2 for
        // millimeter, 3 for 1/32 inch.
        EXPECT_EQ(unit->itemData(i), QVariant(i));
    }
    EXPECT_EQ(unit->currentText(), "Inch");
    EXPECT_EQ(scale->text(), percent(1.0));
    EXPECT_EQ(panel.unit(), BasicProcessor::UnitInch);
    EXPECT_EQ(panel.scale(), 1.0);

    auto const* validator = dynamic_cast<ZelValidatorBase const*>(scale->validator());
    ASSERT_NE(validator, nullptr);
    // QLineEdit does not take ownership of its validator, so the panel as parent is what deletes
    // it.
    EXPECT_EQ(validator->parent(), &panel);
    EXPECT_FALSE(validator->allowEmpty());
    EXPECT_EQ(validator->valueRange(), std::make_pair(0.0, 2147483647.0));

    EXPECT_EQ(child<QComboBox>(panel, "selectEncoding")->count(), QTextCodec::availableCodecs().size());

    // Only the group "Options" with its unit and scale rows is visible.
    for (char const* name : {"groupBox_2", "label_2", "selectUnit", "label_3", "editScale"})
        EXPECT_TRUE(child<QWidget>(panel, name)->isVisibleTo(&panel)) << name;
    // isVisible() would be false for every child of a panel that is not shown; isVisibleTo() tells
    // whether the child would appear along with the panel.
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
    // No row carries 7, so the combo box ends up with no selection and unit() falls back to inch.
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
    // Set while the check box is still hidden: the option's state does not depend on its
    // visibility.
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
    // With an empty list, the index below would be -1 and last() would have no element to return.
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
    // More digits than the percent text is expected to show, so scale() has to return the stored
    // number instead of parsing the text again.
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
    // Zero, negative, not a number, infinite, and above the validator's upper limit of 2147483647:
    // each leaves both the value and the text at the initial 100 percent.
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL, 1e10}) {
        panel.setScale(bad);
        EXPECT_EQ(panel.scale(), 1.0) << bad;
        EXPECT_EQ(edit->text(), percent(1.0)) << bad;
    }
    // 2.5 differs from the initial 1.0, so the loop can tell keeping the last valid scale from
    // falling back to the default.
    edit->setText("250 %");
    // setText() is not held back by the validator, so the panel itself must refuse these. "1e400
    // %" overflows a double, and "300 %x" must be refused whole, not read as 3.0 up to the stray
    // letter.
    for (char const* typed : {"0 %", "-5 %", "1e400 %", "abc", "", "300 %x"}) {
        edit->setText(typed);
        EXPECT_EQ(panel.scale(), 2.5) << typed;
    }
    // Leaving the field shows the scale in use again.
    edit->setText("0 %");
    // setText() does not emit this signal; emitting it by hand stands for leaving the field
    // without needing real focus.
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), percent(2.5));
    EXPECT_EQ(panel.scale(), 2.5);
}

TEST(OptionsPanel, ScaleTextFollowsTheDefaultLocale)
{
    QLocale const saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        // Built after the default locale changes and destroyed before it is restored, so the panel
        // lives wholly under German rules.
        DXFOptionsWidget panel;
        QLineEdit* edit = child<QLineEdit>(panel, "editScale");
        panel.setScale(0.125);
        EXPECT_EQ(edit->text(), "12,5 %");
        // In German the dot groups thousands and the comma is the decimal mark: 1234.5 percent,
        // divided by 100, is 12.345.
        edit->setText("1.234,5 %");
        EXPECT_DOUBLE_EQ(panel.scale(), 12.345);
        int pos = 0;
        QString typed = "12,5 %";
        // The validator must accept the same notation that the panel writes.
        EXPECT_EQ(edit->validator()->validate(typed, pos), QValidator::Acceptable);
    }
    // Later tests in this process type texts such as "250 %" under the default locale. The checks
    // above are EXPECTs, which do not return early, so a failed one still reaches this line.
    QLocale::setDefault(saved);
}
