#include "ZelCore/ZelLocale.h"

#include <cmath>

namespace ZelSystem {

ZelLocale::ZelLocale() : m_locale() {}
ZelLocale::ZelLocale(QLocale const& locale) : m_locale(locale) {}

QString ZelLocale::formatPercentage(double value, Options options) const
{
    QLocale loc = m_locale;
    loc.setNumberOptions(options & OmitGroupSeparator ? QLocale::OmitGroupSeparator
                                                      : QLocale::DefaultNumberOptions);
    // Shortest text that reads back to the same double.
    QString text = loc.toString(value * 100.0, 'g', QLocale::FloatingPointShortest);
    if (options & WithUnit)
        text += QStringLiteral(" %");
    return text;
}

ZelLocale::ParseResult ZelLocale::parsePercentage(QString const& text) const
{
    ParseResult result;
    QString const decimal = m_locale.decimalPoint();
    QString const group = m_locale.groupSeparator();
    int i = 0;
    int const n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    // Longest prefix that forms a number: sign, digits, decimal point, exponent.
    QString number;
    int j = i;
    if (j < n && (text.at(j) == '+' || text.at(j) == '-'))
        number += text.at(j++);
    bool digits = false;
    while (j < n && (text.at(j).isDigit() || (!group.isEmpty() && text.mid(j, group.size()) == group
                                               && j + 1 < n && text.at(j + 1).isDigit() && digits))) {
        if (text.at(j).isDigit()) {
            number += text.at(j);
            digits = true;
            ++j;
        } else {
            j += group.size();
        }
    }
    if (j < n && (text.mid(j, decimal.size()) == decimal || text.at(j) == '.')) {
        int k = j + (text.at(j) == '.' ? 1 : decimal.size());
        bool frac = false;
        QString part = QStringLiteral(".");
        while (k < n && text.at(k).isDigit()) {
            part += text.at(k++);
            frac = true;
        }
        if (digits || frac) {
            number += part;
            digits = true;
            j = k;
        }
    }
    if (!digits) {
        result.rest = text;
        return result;
    }
    if (j < n && (text.at(j) == 'e' || text.at(j) == 'E')) {
        int k = j + 1;
        QString part = QStringLiteral("e");
        if (k < n && (text.at(k) == '+' || text.at(k) == '-'))
            part += text.at(k++);
        bool exp = false;
        while (k < n && text.at(k).isDigit()) {
            part += text.at(k++);
            exp = true;
        }
        if (exp) {
            number += part;
            j = k;
        }
    }
    bool converted = false;
    double v = QLocale::c().toDouble(number, &converted);
    if (!converted) {
        // Out of double range: toDouble refuses; keep the sign of the overflow.
        v = number.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
    }
    result.ok = true;
    result.value = v / 100.0;
    int k = j;
    while (k < n && text.at(k).isSpace())
        ++k;
    if (k < n && text.at(k) == '%')
        ++k;
    while (k < n && text.at(k).isSpace())
        ++k;
    result.rest = text.mid(k);
    result.complete = (k == n);
    return result;
}

} // namespace ZelSystem
