#pragma once
#include "ImportOptions.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace ZelSystem {
namespace DXF {

class DXFOptionsWidget;

// The options panel a processor owns, and the choices it last showed: the
// host may reparent and delete the panel before the processor goes.
class PanelOptions {
public:
    // A new panel, with the sewing and point check boxes shown or hidden.
    explicit PanelOptions(bool sewingAndPoints);
    ~PanelOptions();
    PanelOptions(PanelOptions const&) = delete;
    PanelOptions& operator=(PanelOptions const&) = delete;

    // Null once the host has deleted it.
    DXFOptionsWidget* panel() const;
    QWidget* widget() const;

    // The panel's choices, or the last ones it showed when it is gone.
    ImportOptions::Unit unit() const;
    double scale() const;  // always a valid scale
    bool importSewingLine() const;
    bool points() const;
    ImportOptions::SmoothAlgorithm smoothAlgorithm() const;

    // Shows a stored unit and scale: the unit only when it reads as a whole
    // number 0 to 3, the scale only when it reads as a finite number above
    // zero; otherwise the panel keeps what it shows.
    void restore(QString const& unit, QString const& scale);

    // Centimetres per file unit; an unknown unit counts as inch.
    static double unitFactor(ImportOptions::Unit unit);
    // The stored form of a scale: the shortest text that reads back to it.
    static QString scaleText(double scale);

    // The list stored under the key, and storing one there.
    static QStringList stored(char const* key);
    static void store(char const* key, QStringList const& entries);

private:
    QPointer<DXFOptionsWidget> m_panel;
    ImportOptions::Unit m_unit;
    double m_scale;
    bool m_sewing;
    bool m_points;
    ImportOptions::SmoothAlgorithm m_smooth;
};

} // namespace DXF
} // namespace ZelSystem
