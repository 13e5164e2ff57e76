/*
 * Creates the options panel and answers for its settings even after the host has deleted it.
 * Signals from the panel's controls copy the choices into members; the getters ask the panel while
 * it exists and use the copies once m_panel is null. The static functions need no panel: they
 * convert units and scales and keep string lists in QSettings.
 */
#include "PanelOptions.h"

#include "DXFOptionsWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <cmath>

namespace ZelSystem {
namespace DXF {

PanelOptions::PanelOptions(bool sewingAndPoints)
    : m_panel(new DXFOptionsWidget), m_unit(ImportOptions::UnitInch), m_scale(1.0), m_sewing(false), m_points(false),
      m_smooth(ImportOptions::SmoothBestFit)
{
    DXFOptionsWidget* panel = m_panel.data();
    panel->setSewingAndPointOption(sewingAndPoints);
    // Read after the sewing and point option is set, so the copies hold even if no control ever
    // changes.
    m_unit = panel->unit();
    m_scale = panel->scale();
    m_sewing = panel->ImportSewingLine();
    m_points = panel->points();
    m_smooth = panel->SmoothAlgorithm();
    // Follow the user's choices, for when the host deletes the panel first.
    if (QComboBox* box = panel->findChild<QComboBox*>(QStringLiteral("selectUnit")))
        QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), panel,
                         [this]() { m_unit = m_panel->unit(); });
    if (QLineEdit* edit = panel->findChild<QLineEdit*>(QStringLiteral("editScale")))
        QObject::connect(edit, &QLineEdit::textChanged, panel, [this]() { m_scale = m_panel->scale(); });
    // Controls are found by object name and a missing one is skipped silently, so renaming one in
    // the panel ends its updates here.
    for (char const* name : {"checkSewing", "checkTempletePoint", "checkLowPrecision", "checkBestFit"}) {
        if (QAbstractButton* button = panel->findChild<QAbstractButton*>(QLatin1String(name)))
            QObject::connect(button, &QAbstractButton::toggled, panel, [this]() {
                m_sewing = m_panel->ImportSewingLine();
                m_points = m_panel->points();
                m_smooth = m_panel->SmoothAlgorithm();
            });
    }
}

// Deleting null does nothing, so a panel the host already deleted is not freed twice.
PanelOptions::~PanelOptions() { delete m_panel.data(); }

DXFOptionsWidget* PanelOptions::panel() const { return m_panel.data(); }
QWidget* PanelOptions::widget() const { return m_panel.data(); }

ImportOptions::Unit PanelOptions::unit() const { return m_panel ? m_panel->unit() : m_unit; }

double PanelOptions::scale() const
{
    if (m_panel && DXFOptionsWidget::isValidScale(m_panel->scale()))
        return m_panel->scale();
    return m_scale;
}

bool PanelOptions::importSewingLine() const { return m_panel ? m_panel->ImportSewingLine() : m_sewing; }
bool PanelOptions::points() const { return m_panel ? m_panel->points() : m_points; }

ImportOptions::SmoothAlgorithm PanelOptions::smoothAlgorithm() const
{
    return m_panel ? m_panel->SmoothAlgorithm() : m_smooth;
}

void PanelOptions::restore(QString const& unit, QString const& scale)
{
    if (!m_panel)
        return;
    bool ok = false;
    int const u = unit.toInt(&ok, 10);
    // toInt also returns 0 on failure, so ok tells "0" from "abc"; "4" is out of range and leaves
    // the unit alone.
    if (ok && u >= 0 && u <= 3)
        m_panel->setUnit(static_cast<ImportOptions::Unit>(u));
    double const s = scale.toDouble(&ok);
    if (ok && std::isfinite(s) && s > 0.0)
        m_panel->setScale(s);  // which also refuses a scale beyond the field's range
    // Read back from the panel, since either value may have been refused.
    m_unit = m_panel->unit();
    m_scale = m_panel->scale();
}

double PanelOptions::unitFactor(ImportOptions::Unit unit)
{
    static double const factors[] = {2.5396825396825, 1.0, 0.1, 0.07936507936507813};
    int const i = int(unit);
    // A value outside 0..3 gets the first factor: 7 gives 2.5396825396825.
    return i >= 0 && i < 4 ? factors[i] : factors[0];
}

QString PanelOptions::scaleText(double scale)
{
    // The shortest digits that read back as the same double, with a decimal point in any locale,
    // so restore can parse them.
    return QStringLiteral("%1").arg(scale, 0, 'g', QLocale::FloatingPointShortest);
}

QStringList PanelOptions::stored(char const* key)
{
    QSettings settings(static_cast<QObject*>(nullptr));
    // A key never stored gives an empty list.
    return settings.value(QLatin1String(key)).toStringList();
}

void PanelOptions::store(char const* key, QStringList const& entries)
{
    QSettings settings(static_cast<QObject*>(nullptr));
    settings.setValue(QLatin1String(key), entries);
}

} // namespace DXF
} // namespace ZelSystem
