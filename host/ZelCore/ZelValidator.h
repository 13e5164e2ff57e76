#pragma once
#include "ZelCore/Export.h"
#include "ZelCore/ZelLocale.h"

#include <QString>
#include <QValidator>
#include <utility>

namespace ZelSystem {

// A validator of number texts that also tells whether a text is in range
// and what the range is.
class ZELCORE_API ZelValidatorBase : public QValidator {
    Q_OBJECT
public:
    explicit ZelValidatorBase(QObject* parent, bool allowEmpty = false);
    ~ZelValidatorBase() override;

    // (parsed completely, value in range); an empty text gives allowEmpty twice.
    virtual std::pair<bool, bool> validAndInRange(QString const& text) const = 0;
    // The range bounds as texts and as numbers.
    virtual std::pair<QString, QString> valueRangeStr() const = 0;
    virtual std::pair<double, double> valueRange() const = 0;

    bool allowEmpty() const { return m_allowEmpty; }

protected:
    bool m_allowEmpty;
};

// Validator of the texts that Parse reads and Format writes with a ZelLocale,
// for values from Min to Max.
template <ZelLocale::ParseResult (ZelLocale::*Parse)(QString const&) const,
          QString (ZelLocale::*Format)(double, ZelLocale::Options) const, int Min, int Max>
class ZelValidator : public ZelValidatorBase {
public:
    explicit ZelValidator(QObject* parent, bool allowEmpty = false)
        : ZelValidatorBase(parent, allowEmpty), min(Min), max(Max)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        (void)pos;
        QString const text = input.trimmed();
        if (text.isEmpty())
            return m_allowEmpty ? Acceptable : Intermediate;
        ZelLocale::ParseResult const r = (zelLocale().*Parse)(text);
        return r.ok && r.complete ? Acceptable : Intermediate;
    }

    // Cuts trailing characters until the text parses, then writes the value
    // back in canonical form. Text that no prefix of parses stays as it is.
    void fixup(QString& input) const override
    {
        QString text = input.trimmed();
        ZelLocale const locale = zelLocale();
        while (!text.isEmpty()) {
            ZelLocale::ParseResult const r = (locale.*Parse)(text);
            if (r.ok && r.complete) {
                input = (locale.*Format)(r.value, ZelLocale::WithUnit);
                return;
            }
            text.chop(1);
        }
    }

    std::pair<bool, bool> validAndInRange(QString const& input) const override
    {
        QString const text = input.trimmed();
        if (text.isEmpty())
            return std::make_pair(m_allowEmpty, m_allowEmpty);
        ZelLocale::ParseResult const r = (zelLocale().*Parse)(text);
        if (!r.ok || !r.complete)
            return std::make_pair(false, false);
        // NaN compares false and is out of range.
        bool const inRange = r.value >= min - 1e-12 && r.value <= max + 1e-12;
        return std::make_pair(true, inRange);
    }

    std::pair<QString, QString> valueRangeStr() const override
    {
        ZelLocale const locale = zelLocale();
        return std::make_pair((locale.*Format)(min, ZelLocale::WithUnit), (locale.*Format)(max, ZelLocale::WithUnit));
    }

    std::pair<double, double> valueRange() const override { return std::make_pair(min, max); }

protected:
    ZelLocale zelLocale() const { return ZelLocale(locale()); }

    double min;
    double max;
};

} // namespace ZelSystem
