#pragma once
#include "ZelCore/Export.h"
#include <QFlags>
#include <QLocale>
#include <QString>

namespace ZelSystem {

// Locale-aware number texts of the host. Percentages are shown as the value
// times 100 (15 significant digits) followed by " %", e.g. 1.0 -> "100 %"
// and 0.125 -> "12.5 %". Reading takes the locale's decimal and group
// separators, a point as decimal separator too, and digits of any script.
class ZELCORE_API ZelLocale {
public:
    enum Option {
        NoOption = 0x0,
        OmitGroupSeparator = 0x1,
        WithUnit = 0x2,  // append the unit sign ("%")
    };
    Q_DECLARE_FLAGS(Options, Option)

    struct ParseResult {
        bool ok = false;        // a number was read
        bool complete = false;  // nothing but blanks and an optional "%" followed it
        double value = 0.0;     // the fraction (percentage / 100); 0 when nothing was read
        QString rest;           // the text left unread
    };

    ZelLocale();
    explicit ZelLocale(QLocale const& locale);

    QString formatPercentage(double value, Options options) const;
    ParseResult parsePercentage(QString const& text) const;

    QLocale const& locale() const { return m_locale; }

private:
    QLocale m_locale;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZelLocale::Options)

} // namespace ZelSystem
