#pragma once
#include "ImportOptions.h"
#include "ZelCore/ZelLocale.h"
#include "ZelCore/ZelValidator.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

class Ui_AAMAImportOptions;

namespace ZelSystem {
namespace DXF {

// Percentage texts from 0 % up.
typedef ZelValidator<&ZelLocale::parsePercentage, &ZelLocale::formatPercentage, 0, 2147483647>
    PercentageValidator;

// The scale field's validator: a scale must also be above zero.
class ScaleValidator : public PercentageValidator {
public:
    explicit ScaleValidator(QObject* parent);
    std::pair<bool, bool> validAndInRange(QString const& text) const override;
};

// Unit and scale of a pattern import. The form also holds encoding, sewing,
// point, mirror and smoothing controls, hidden unless a processor shows them.
class DXFOptionsWidget : public QWidget {
    Q_OBJECT
public:
    DXFOptionsWidget();
    ~DXFOptionsWidget() override;

    ImportOptions::Unit unit() const;
    void setUnit(ImportOptions::Unit unit);

    // The last valid scale of the field (1.0 at first); a text that is not a
    // positive number within the validator's range leaves it unchanged.
    double scale() const;
    // Shows a valid scale; any other value is ignored.
    void setScale(double scale);
    // Whether the import can use the scale: positive and within range.
    static bool isValidScale(double scale);

    bool ImportSewingLine() const;
    void setImportSewingLine(bool on);
    bool points() const;
    void setPoints(bool on);
    ImportOptions::SmoothAlgorithm SmoothAlgorithm() const;
    void setSmoothAlgorithm(ImportOptions::SmoothAlgorithm algorithm);
    void setOpenMirror(bool on);
    void ShowSmoothALgorithmOption();
    void setSewingAndPointOption(bool visible);
    QByteArray textEncoding() const;

private:
    void scaleTextChanged(QString const& text);
    void scaleEditingFinished();

    std::unique_ptr<Ui_AAMAImportOptions> m_ui;
    double m_scale;
};

} // namespace DXF
} // namespace ZelSystem
