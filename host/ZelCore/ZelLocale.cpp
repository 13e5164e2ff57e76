#include "ZelCore/ZelLocale.h"

#include <cmath>

namespace ZelSystem {

namespace {

// Decimal digit of c in any script, or -1.
int digitOf(QChar c)
{
    return c.isDigit() ? c.digitValue() : -1;
}

bool isDigitAt(QString const& text, int i) { return i < text.size() && digitOf(text.at(i)) >= 0; }

// A group separator at i belongs to the number only between a digit and
// exactly three digits ("1.234,5" in German), so "1.5" keeps its point.
bool isGroupAt(QString const& text, int i, QString const& group)
{
    if (group.isEmpty() || text.mid(i, group.size()) != group)
        return false;
    int const k = i + group.size();
    return isDigitAt(text, k) && isDigitAt(text, k + 1) && isDigitAt(text, k + 2) && !isDigitAt(text, k + 3);
}

} // namespace

ZelLocale::ZelLocale() : m_locale() {}
ZelLocale::ZelLocale(QLocale const& locale) : m_locale(locale) {}

QString ZelLocale::formatPercentage(double value, Options options) const
{
    QLocale loc = m_locale;
    loc.setNumberOptions(options & OmitGroupSeparator ? QLocale::OmitGroupSeparator
                                                      : QLocale::DefaultNumberOptions);
    // 15 significant digits hide the rounding of the product: 0.07 shows
    // as "7 %", not "7.000000000000001 %".
    QString text = loc.toString(value * 100.0, 'g', 15);
    if (options & WithUnit)
        text += QStringLiteral(" %");
    return text;
}

ZelLocale::ParseResult ZelLocale::parsePercentage(QString const& text) const
{
    ParseResult result;
    QString const decimal = m_locale.decimalPoint();
    QString const group = m_locale.groupSeparator();
    QString const minus = m_locale.negativeSign();
    int const n = text.size();
    int j = 0;
    while (j < n && text.at(j).isSpace())
        ++j;
    // Longest prefix that forms a number: sign, digits with group separators,
    // decimal separator (the locale's or a point), exponent. The number is
    // rewritten in C form for the conversion.
    QByteArray number;
    if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-'))) {
        number += char(text.at(j).unicode());
        ++j;
    } else if (!minus.isEmpty() && minus != QLatin1String("-") && text.mid(j, minus.size()) == minus) {
        number += '-';
        j += minus.size();
    }
    bool digits = false;
    for (;;) {
        if (isDigitAt(text, j)) {
            number += char('0' + digitOf(text.at(j)));
            digits = true;
            ++j;
        } else if (digits && isGroupAt(text, j, group)) {
            j += group.size();
        } else {
            break;
        }
    }
    int sep = 0;
    if (j < n && !decimal.isEmpty() && text.mid(j, decimal.size()) == decimal)
        sep = decimal.size();
    else if (j < n && text.at(j) == QLatin1Char('.'))
        sep = 1;
    if (sep > 0) {
        int k = j + sep;
        QByteArray part(".");
        bool fraction = false;
        while (isDigitAt(text, k)) {
            part += char('0' + digitOf(text.at(k)));
            fraction = true;
            ++k;
        }
        if (digits || fraction) {
            number += part;
            digits = true;
            j = k;
        }
    }
    if (!digits) {
        result.rest = text;
        return result;
    }
    if (j < n && (text.at(j) == QLatin1Char('e') || text.at(j) == QLatin1Char('E'))) {
        int k = j + 1;
        QByteArray part("e");
        if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
            part += char(text.at(k++).unicode());
        bool exponent = false;
        while (isDigitAt(text, k)) {
            part += char('0' + digitOf(text.at(k)));
            exponent = true;
            ++k;
        }
        if (exponent) {
            number += part;
            j = k;
        }
    }
    bool converted = false;
    double v = QLocale::c().toDouble(QString::fromLatin1(number), &converted);
    if (!converted) {
        // The text is a well-formed number out of double range: an overflow
        // comes back infinite, an underflow as zero.
        bool const negative = number.startsWith('-');
        if (!std::isinf(v))
            v = negative ? -0.0 : 0.0;
        else
            v = negative ? -HUGE_VAL : HUGE_VAL;
    }
    result.ok = true;
    result.value = v / 100.0;
    int k = j;
    while (k < n && text.at(k).isSpace())
        ++k;
    if (k < n && text.at(k) == QLatin1Char('%'))
        ++k;
    while (k < n && text.at(k).isSpace())
        ++k;
    result.rest = text.mid(k);
    result.complete = (k == n);
    return result;
}

} // namespace ZelSystem
