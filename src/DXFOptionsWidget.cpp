/*
 * Backs the options form of an import. The unit, the check boxes and the encoding are read
 * straight from their controls, while the scale lives in m_scale, apart from its text. Typed text
 * reaches m_scale through scaleTextChanged only if it parses fully and passes isValidScale. In the
 * other direction, setScale and scaleEditingFinished write the text from m_scale. Because writing
 * the text fires scaleTextChanged at once, m_scale has to be current before the field is set.
 */
#include "DXFOptionsWidget.h"

#include "ui_AAMAImportOptions.h"

#include <QTextCodec>

namespace ZelSystem {
namespace DXF {

namespace {

double const kMaxScale = 2147483647.0;

} // namespace

ScaleValidator::ScaleValidator(QObject* parent) : PercentageValidator(parent, false) {}

// Narrows the base result and never widens it: a text the base class turns down stays turned down,
// and a scale of 0, where the base range starts, is marked out of range here.
std::pair<bool, bool> ScaleValidator::validAndInRange(QString const& text) const
{
    std::pair<bool, bool> result = PercentageValidator::validAndInRange(text);
    if (result.first && result.second)
        result.second = DXFOptionsWidget::isValidScale(zelLocale().parsePercentage(text.trimmed()).value);
    return result;
}

DXFOptionsWidget::DXFOptionsWidget() : QWidget(nullptr), m_ui(new Ui_AAMAImportOptions), m_scale(1.0)
{
    m_ui->setupUi(this);

    // The unit travels as item data, so unit() and setUnit() do not depend on the order of the
    // entries or on their translated labels.
    m_ui->selectUnit->addItem(tr("Inch"), QVariant(int(ImportOptions::UnitInch)));
    m_ui->selectUnit->addItem(tr("Centimeter"), QVariant(int(ImportOptions::UnitCentimeter)));
    m_ui->selectUnit->addItem(tr("Millimeter"), QVariant(int(ImportOptions::UnitMillimeter)));
    m_ui->selectUnit->addItem(tr("1/32 Inch"), QVariant(int(ImportOptions::UnitThirtySecondInch)));

    for (QByteArray const& name : QTextCodec::availableCodecs())
        m_ui->selectEncoding->addItem(QString::fromLatin1(name));

    m_ui->selectUnit->setCurrentIndex(0);
    // Set before the signals are connected, so no slot runs for this text; it matches the 1.0
    // already in m_scale.
    m_ui->editScale->setText(ZelLocale().formatPercentage(1.0, ZelLocale::WithUnit));
    // QLineEdit does not take ownership of a validator; having this widget as its parent is what
    // gets it deleted.
    m_ui->editScale->setValidator(new ScaleValidator(this));
    connect(m_ui->editScale, &QLineEdit::textChanged, this, [this](QString const& text) { scaleTextChanged(text); });
    connect(m_ui->editScale, &QLineEdit::editingFinished, this, [this]() { scaleEditingFinished(); });

    // Hidden controls keep their state, so the getters still report what they hold.
    m_ui->checkOpenMiror->hide();
    m_ui->groupBox->hide();
    m_ui->label->hide();
    m_ui->selectEncoding->hide();
    m_ui->checkSewing->hide();
    m_ui->checkTempletePoint->hide();
}

// Defined here because the header only declares Ui_AAMAImportOptions, and unique_ptr needs the
// complete type to delete it.
DXFOptionsWidget::~DXFOptionsWidget() = default;

ImportOptions::Unit DXFOptionsWidget::unit() const
{
    // No current item gives an invalid variant, read as 0 (inch).
    return static_cast<ImportOptions::Unit>(m_ui->selectUnit->currentData(Qt::UserRole).toInt());
}

void DXFOptionsWidget::setUnit(ImportOptions::Unit unit)
{
    // findData gives -1 for a unit not in the list, which leaves the box without a current item.
    m_ui->selectUnit->setCurrentIndex(m_ui->selectUnit->findData(int(unit)));
}

double DXFOptionsWidget::scale() const { return m_scale; }

void DXFOptionsWidget::setScale(double scale)
{
    if (!isValidScale(scale))
        return;
    // The exact value stays while the field shows its text, which may read
    // back a bit off.
    m_scale = scale;
    m_ui->editScale->setText(ZelLocale().formatPercentage(scale, ZelLocale::WithUnit));
}

// The one rule shared by the validator, setScale and both slots: 0 fails, 2147483647 passes.
bool DXFOptionsWidget::isValidScale(double scale)
{
    // Also false for NaN and infinity.
    return scale > 0.0 && scale <= kMaxScale + 1e-12;
}

void DXFOptionsWidget::scaleTextChanged(QString const& text)
{
    // The text of the scale in use is not parsed, as that could replace the exact value with a
    // rounded one.
    if (text == ZelLocale().formatPercentage(m_scale, ZelLocale::WithUnit))
        return;
    ZelLocale::ParseResult const r = ZelLocale().parsePercentage(text.trimmed());
    if (r.ok && r.complete && isValidScale(r.value))
        m_scale = r.value;
}

void DXFOptionsWidget::scaleEditingFinished()
{
    // Show the scale in use when the field was left with one that is not.
    ZelLocale::ParseResult const r = ZelLocale().parsePercentage(m_ui->editScale->text().trimmed());
    // The slot this text triggers finds it equal to the text of m_scale and returns.
    if (!(r.ok && r.complete && isValidScale(r.value)))
        m_ui->editScale->setText(ZelLocale().formatPercentage(m_scale, ZelLocale::WithUnit));
}

bool DXFOptionsWidget::ImportSewingLine() const { return m_ui->checkSewing->isChecked(); }
void DXFOptionsWidget::setImportSewingLine(bool on) { m_ui->checkSewing->setChecked(on); }
bool DXFOptionsWidget::points() const { return m_ui->checkTempletePoint->isChecked(); }
void DXFOptionsWidget::setPoints(bool on) { m_ui->checkTempletePoint->setChecked(on); }

ImportOptions::SmoothAlgorithm DXFOptionsWidget::SmoothAlgorithm() const
{
    return m_ui->checkLowPrecision->isChecked() ? ImportOptions::SmoothLowPrecision : ImportOptions::SmoothBestFit;
}

void DXFOptionsWidget::setSmoothAlgorithm(ImportOptions::SmoothAlgorithm) {}
void DXFOptionsWidget::setOpenMirror(bool) {}

void DXFOptionsWidget::ShowSmoothALgorithmOption() { m_ui->groupBox->setVisible(true); }

void DXFOptionsWidget::setSewingAndPointOption(bool visible)
{
    m_ui->checkSewing->setVisible(visible);
    m_ui->checkTempletePoint->setVisible(visible);
}

// Reverses the fromLatin1 of the constructor, giving back the codec's name as Qt listed it.
QByteArray DXFOptionsWidget::textEncoding() const { return m_ui->selectEncoding->currentText().toLatin1(); }

} // namespace DXF
} // namespace ZelSystem
