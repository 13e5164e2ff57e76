/*
 * Turns recorded editor calls into text on demand: an entry holds its kind and numbers, and
 * Entry::text builds a new string each time it is asked. Both mid and the comparison with a string
 * list go through text, so a change of wording or number format there changes what both of them
 * yield.
 */
#include "TrelDB/EditLog.h"

#include <QLocale>

#include <algorithm>

namespace ZelSystem {

namespace {

// The shortest text that reads back to the same double.
QString number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

QString EditLog::Entry::text() const
{
    // The kind decides which union member is read, so an entry must be made with the matching
    // constructor: int arguments fill counts, double arguments fill values.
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
        return QStringLiteral("addInternalSegment(%1,%2 %3,%4)")
            .arg(values[0]).arg(values[1])
            .arg(values[2]).arg(values[3]);
    case AddInternalContour:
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

QStringList EditLog::mid(int pos, int length) const
{
    if (pos < 0) {  // as QList::mid: the part before the start is cut off
        // mid(-2, 5) becomes the first 3 entries and mid(-4, 3) becomes none. A negative length is
        // left alone, as it means everything that follows.
        if (length >= 0)
            length = std::max(length + pos, 0);
        pos = 0;
    }
    // A pos past the end is clamped to the size and gives an empty list. As from is clamped first,
    // to cannot fall below it and the reserve is not negative.
    std::size_t const from = std::min(m_entries.size(), std::size_t(pos));
    std::size_t const to = length < 0 ? m_entries.size() : std::min(m_entries.size(), from + std::size_t(length));
    QStringList out;
    out.reserve(int(to - from));
    for (std::size_t i = from; i < to; ++i)
        out << m_entries[i].text();
    return out;
}

bool operator==(EditLog const& log, QStringList const& list)
{
    // With equal sizes the index is valid on both sides; with different sizes no text is built at
    // all.
    if (log.size() != list.size())
        return false;
    for (int i = 0; i < list.size(); ++i)
        if (log.entries()[std::size_t(i)].text() != list.at(i))
            return false;
    return true;
}

} // namespace ZelSystem
