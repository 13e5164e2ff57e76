#include "Pieces/PieceBuilder.h"

#include "AssertionError.h"
#include "Grading/RuleTable.h"
#include "ImportMessages.h"
#include "Pieces/Contours.h"
#include "Pieces/PolylineSets.h"
#include "Pieces/SewingLines.h"
#include "Pieces/Snapping.h"
#include "TextDecoding.h"
#include "TrelDB/PieceEditor.h"
#include "ZelCore/ZelApplication.h"

#include <QTextCodec>

#include <cmath>
#include <string>
#include <utility>

namespace ZelSystem {
namespace DXF {

namespace {

using ContourHandle = boost::shared_ptr<ZelContour>;
using ContourList = std::list<ContourHandle>;

void reportProgress(double percent)
{
    ZelApplication::instance()->mainWindow()->progressReporter()->reportProgress(0x80000, int(percent));
}

// Whether the cut line chains into one polyline, that polyline, and how
// many entries were left out of it. The record's cut line gives its
// vertices to the chain: what is left of it is not read again.
bool outlineChains(PolylineMap& outline, std::vector<Polyline>& chained, std::size_t& leftOut)
{
    try {
        chained = takeChain(outline, leftOut);
    } catch (AssertionError const&) {
        return false;
    }
    return true;
}

void warnEntriesLeftOut(QString const& name, std::size_t count)
{
    QString const text = count == 1
                             ? QStringLiteral("Piece \"%1\": 1 cut-line entry left out: the cut line closes without it.")
                                   .arg(name)
                             : QStringLiteral("Piece \"%1\": %2 cut-line entries left out: the cut line closes "
                                              "without them.")
                                   .arg(name, QString::number(count));
    ComposedLine<wchar_t>(GetInlineHelp(1)) << text.toStdWString();
}

void warnLeftOut(QString const& name)
{
    std::wstring const text = QStringLiteral("Piece \"%1\" left out: its cut line does not chain into one outline.")
                                  .arg(name)
                                  .toStdWString();
    ComposedLine<wchar_t>(GetInlineHelp(1)) << text;
}

// Whether the contour's first and last points coincide within 1e-6; a
// contour without points is open.
bool closed(ZelContour const& contour)
{
    if (contour.points.empty())
        return false;
    ZelPoint const& first = *contour.points.front();
    ZelPoint const& last = *contour.points.back();
    return isSamePos(Point(first.x, first.y), Point(last.x, last.y), 1e-6);
}

// Of several sewing contours the first closed one stays; the others, in
// their order, follow the internal lines.
void chooseSewingContour(ContourList& sewing, ContourList& internal)
{
    if (sewing.size() < 2)
        return;
    auto found = sewing.begin();
    while (found != sewing.end() && !(*found && closed(**found)))
        ++found;
    if (found == sewing.end())
        return;
    ContourHandle const kept = *found;
    sewing.erase(found);
    internal.splice(internal.end(), sewing);
    sewing.push_back(kept);
}

// The progress of one record: base plus a part of its step; its last
// report is the end of its share.
struct Share {
    double base;
    double step;
    double end;
    void report(double part) const { reportProgress(base + part); }
};

void buildPiece(Document& document, RuleTable& rules, DxfPieces& record, std::vector<Polyline> chained,
                QString const& name, double tolerance, double right, Share const& share)
{
    boost::shared_ptr<Piece> const piece = Piece::create(document, name, true);
    // released last: the editor stays open until the piece is in the document
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    ZEL_ASSERT(editor);
    share.report(share.step / 10);
    share.report(share.step / 9);

    // The outline orients sewing lines only: internal lines need none of it.
    // Each line set is converted once, the last use of the working copy's.
    PolylineMap const noOutline;
    ContourList internal;
    if (record.sewingLines.empty()) {
        internal = convertToContourList(noOutline, std::move(record.internalLines), rules, false);
        ContourHandle const outer = convertToContour(std::move(chained), rules);
        share.report(share.step / 5);
        editor->addContour(outer);
        share.report(share.step / 3);
        for (ContourHandle const& line : internal)
            editor->addInternalSegment(line);
        share.report(share.step / 2);
    } else {
        if (!record.internalLines.empty()) {
            deleteOverPointInSewAndinternalline(record.sewingLines, record.internalLines);
            internal = convertToContourList(noOutline, std::move(record.internalLines), rules, false);
        }
        sewPointToBorderPoint(record.outline, std::move(chained), record.sewingLines, tolerance, false);
        share.report(0.125 * share.step);
        // The outline chained once: it is the contour, and its turn the
        // sewing lines'.
        std::vector<Polyline> outline = resetPolyline(record.outline);
        bool const outlineTurnsLeft = turnsLeft(outline);
        ContourHandle const outer = convertToContour(std::move(outline), rules);
        share.report(share.step / 6);
        ContourList sewing = convertSewingLines(std::move(record.sewingLines), outlineTurnsLeft, rules);
        share.report(0.25 * share.step);
        chooseSewingContour(sewing, internal);
        if (sewing.empty())
            editor->addContour(outer);
        else
            editor->addContourAndSewing(outer, sewing, false, false);
        share.report(share.step / 3);
        for (ContourHandle const& line : internal)
            editor->addInternalSegment(line);
        share.report(share.step / 2);
    }

    for (Point const& hole : record.punchHoles)
        editor->addPunchHole(ZelPoint(hole.x, hole.y, ZelPoint::Corner));
    if (record.mirrorLine.index >= 0)
        editor->addMinitor(ZelPoint(record.mirrorLine.start.x, record.mirrorLine.start.y, ZelPoint::Corner),
                           ZelPoint(record.mirrorLine.end.x, record.mirrorLine.end.y, ZelPoint::Corner));
    editor->addPieceInfo(record.infoTexts);
    if (!record.pieceTexts.empty())
        editor->addPieceText(record.pieceTexts);
    if (!(std::fabs(record.rotation) <= 1e-12))
        editor->rotationGroupe(record.rotation);
    reportProgress(share.end);
    if (right > 0)
        editor->layoutPiece(ZelPoint(right, 0.0, ZelPoint::Corner));
    document.addPiece(piece);
}

} // namespace

void addPieces(Document& document, RuleTable& rules, std::vector<DxfPieces> pieces, QTextCodec* codec,
               double tolerance)
{
    double const right = document.getRightValue();
    reportProgress(10);
    if (pieces.empty())
        return;
    ZEL_ASSERT(codec);

    double const n = double(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Share const share{10.0 + 90.0 * double(i) / n, 90.0 / n, 10.0 + 90.0 * double(i + 1) / n};
        DxfPieces record = std::move(pieces[i]);
        QString const name = decodeText(codec, record.name);
        std::vector<Polyline> chained;
        std::size_t leftOut = 0;
        if (!outlineChains(record.outline, chained, leftOut)) {
            warnLeftOut(name);
            reportProgress(share.end);
            continue;
        }
        if (leftOut > 0)
            warnEntriesLeftOut(name, leftOut);
        buildPiece(document, rules, record, std::move(chained), name, tolerance, right, share);
    }
}

} // namespace DXF
} // namespace ZelSystem
