/*
 * Turns logged editor calls into text in two ways. Entry::text builds a QString through Qt's
 * formatting, while Entry::writeText puts ASCII straight into a caller's buffer through Writer and
 * gives up with null when a number may not come out as Qt writes it. Both switch on the same call
 * kinds, so a change of wording in one has to be made in the other. EditLog::mid and the
 * comparison with a QStringList are built on text alone.
 */
#include "TrelDB/EditLog.h"

#include "TrelDB/JsonWriter.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ZelSystem {

namespace {

// The shortest text that reads back to the same double.
QString number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

// The call kind decides which member of the union may be read: counts for the calls that log
// sizes, values for those that log coordinates or an angle.
QString EditLog::Entry::text() const
{
    switch (call) {
    case StartEdition: return QStringLiteral("startEdition");
    case Release: return QStringLiteral("release");
    case AddContour:
        return QStringLiteral("addContour(points=%1, curves=%2)").arg(counts[0]).arg(counts[1]);
    case AddContourAndSewing:
        return QStringLiteral("addContourAndSewing(points=%1, curves=%2, sewing=%3, %4, %5)")
            .arg(counts[0])
            .arg(counts[1])
            .arg(counts[2])
            .arg(flag(first), flag(second));
    case AddInternalSegment:
        // The doubles go to arg directly, which keeps six significant digits, whereas the other
        // calls pass them through number. A value of 1234.5678 reads 1234.57 here, but 1234.5678
        // in addPunchHole.
        return QStringLiteral("addInternalSegment(%1,%2 %3,%4)")
            .arg(values[0]).arg(values[1])
            .arg(values[2]).arg(values[3]);
    case AddInternalContour:
        // Shares its first word with AddInternalSegment; only "contour points=" tells the two
        // apart in the text.
        return QStringLiteral("addInternalSegment(contour points=%1, curves=%2)").arg(counts[0]).arg(counts[1]);
    case AddPunchHole: return QStringLiteral("addPunchHole(%1,%2)").arg(number(values[0]), number(values[1]));
    case AddMinitor:
        return QStringLiteral("addMinitor(%1,%2 %3,%4)")
            .arg(number(values[0]), number(values[1]), number(values[2]), number(values[3]));
    case AddPieceInfo: return QStringLiteral("addPieceInfo(%1)").arg(counts[0]);
    case AddPieceText: return QStringLiteral("addPieceText(%1)").arg(counts[0]);
    case RotationGroupe: return QStringLiteral("rotationGroupe(%1)").arg(number(values[0]));
    case LayoutPiece: return QStringLiteral("layoutPiece(%1,%2)").arg(number(values[0]), number(values[1]));
    }
    return QString();
}

namespace {

// Appends to a text written forward.
class Writer {
public:
    explicit Writer(char* at) : m_at(at) {}
    template <int N>
    void put(char const (&text)[N])
    {
        // N counts the literal's closing zero, which is left out so that the next piece of text
        // follows directly.
        std::memcpy(m_at, text, N - 1);
        m_at += N - 1;
    }
    // Sixteen characters are enough for any 32-bit int, whose longest text, -2147483648, takes
    // eleven.
    void integer(int v) { m_at = std::to_chars(m_at, m_at + 16, v).ptr; }
    void flag(bool b)
    {
        if (b)
            put("true");
        else
            put("false");
    }
    // The number as QString::arg (six significant digits) or as number()
    // (the shortest text) writes it, where that is the shortest text in
    // fixed form; false elsewhere.
    bool number(double v, bool sixDigits)
    {
        // Zero would fail the range test below, so it is written here.
        if (v == 0) {
            *m_at++ = '0';
            return true;
        }
        double const a = std::fabs(v);
        // Written as a negation so that NaN, for which both comparisons are false, is turned away
        // along with infinities.
        if (!(a >= 1e-3 && a < 1e5))
            return false;
        // The text is tried out beyond m_at, which moves only once the number is accepted.
        char* const end = DocumentDump::writeJsonNumber(m_at, v);
        int digits = 0;
        bool leading = true;
        // Counts significant digits: zeros before the first other digit are skipped, later ones
        // count. 0.0105 has three, 1234.567 has seven.
        for (char const* c = m_at; c != end; ++c) {
            if (*c == 'e')
                return false;
            if (*c >= '0' && *c <= '9' && !(leading && *c == '0')) {
                leading = false;
                ++digits;
            } else if (!leading && *c == '0') {
                ++digits;
            }
        }
        // With more than six digits QString::arg would round, 1234.567 to 1234.57, so the shortest
        // text would differ from it.
        if (sixDigits && digits > 6)
            return false;
        m_at = end;
        return true;
    }
    char* at() const { return m_at; }

private:
    char* m_at;
};

} // namespace

char* EditLog::Entry::writeText(char* at) const
{
    Writer out(at);
    // Once a number is refused, ok stays false and the short-circuit skips the remaining numbers.
    // The fixed text is still written, but the result is null and the buffer's content is then
    // meaningless.
    bool ok = true;
    switch (call) {
    case StartEdition: out.put("startEdition"); break;
    case Release: out.put("release"); break;
    case AddContour:
        out.put("addContour(points=");
        out.integer(counts[0]);
        out.put(", curves=");
        out.integer(counts[1]);
        out.put(")");
        break;
    case AddContourAndSewing:
        out.put("addContourAndSewing(points=");
        out.integer(counts[0]);
        out.put(", curves=");
        out.integer(counts[1]);
        out.put(", sewing=");
        out.integer(counts[2]);
        out.put(", ");
        out.flag(first);
        out.put(", ");
        out.flag(second);
        out.put(")");
        break;
    case AddInternalSegment:
        out.put("addInternalSegment(");
        ok = out.number(values[0], true);
        out.put(",");
        ok = ok && out.number(values[1], true);
        out.put(" ");
        ok = ok && out.number(values[2], true);
        out.put(",");
        ok = ok && out.number(values[3], true);
        out.put(")");
        break;
    case AddInternalContour:
        out.put("addInternalSegment(contour points=");
        out.integer(counts[0]);
        out.put(", curves=");
        out.integer(counts[1]);
        out.put(")");
        break;
    case AddPunchHole:
        out.put("addPunchHole(");
        ok = out.number(values[0], false);
        out.put(",");
        ok = ok && out.number(values[1], false);
        out.put(")");
        break;
    case AddMinitor:
        out.put("addMinitor(");
        ok = out.number(values[0], false);
        out.put(",");
        ok = ok && out.number(values[1], false);
        out.put(" ");
        ok = ok && out.number(values[2], false);
        out.put(",");
        ok = ok && out.number(values[3], false);
        out.put(")");
        break;
    case AddPieceInfo:
        out.put("addPieceInfo(");
        out.integer(counts[0]);
        out.put(")");
        break;
    case AddPieceText:
        out.put("addPieceText(");
        out.integer(counts[0]);
        out.put(")");
        break;
    case RotationGroupe:
        out.put("rotationGroupe(");
        ok = out.number(values[0], false);
        out.put(")");
        break;
    case LayoutPiece:
        out.put("layoutPiece(");
        ok = out.number(values[0], false);
        out.put(",");
        ok = ok && out.number(values[1], false);
        out.put(")");
        break;
    default: ok = false;
    }
    // No closing zero is written; the length is the returned end minus at.
    return ok ? out.at() : nullptr;
}

QStringList EditLog::mid(int pos, int length) const
{
    // For example, mid(-2, 5) becomes the first three entries. A negative length stays as it is
    // and still means everything that follows.
    if (pos < 0) {  // as QList::mid: the part before the start is cut off
        if (length >= 0)
            length = std::max(length + pos, 0);
        pos = 0;
    }
    // A start past the end is pulled back to the size, which gives an empty list.
    std::size_t const from = std::min(m_entries.size(), std::size_t(pos));
    std::size_t const to = length < 0 ? m_entries.size() : std::min(m_entries.size(), from + std::size_t(length));
    QStringList out;
    out.reserve(int(to - from));
    for (std::size_t i = from; i < to; ++i)
        out << m_entries[i].text();
    return out;
}

// Compares texts, not stored numbers: internal segments that differ only beyond the sixth digit
// are equal to the same string.
bool operator==(EditLog const& log, QStringList const& list)
{
    // Equal sizes also keep list.at(i) and the entry index within range in the loop.
    if (log.size() != list.size())
        return false;
    for (int i = 0; i < list.size(); ++i)
        if (log.entries()[std::size_t(i)].text() != list.at(i))
            return false;
    return true;
}

} // namespace ZelSystem
