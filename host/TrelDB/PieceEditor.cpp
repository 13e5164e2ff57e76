#include "TrelDB/PieceEditor.h"

#include <QLocale>

namespace ZelSystem {

namespace {

// The shortest text that reads back to the same double.
QString number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

boost::shared_ptr<ZelPoint> copyOf(ZelPoint const& p) { return boost::shared_ptr<ZelPoint>(new ZelPoint(p)); }

PieceEditor::CallHook& callHook()
{
    static PieceEditor::CallHook hook;
    return hook;
}

} // namespace

PieceEditor::PieceEditor(boost::shared_ptr<Piece> piece) : m_piece(piece)
{
    ++m_piece->openEditors;
    m_piece->editLog << QStringLiteral("startEdition");
    if (m_piece->inDocument)
        m_piece->callsAfterAddPiece << QStringLiteral("startEdition");
}

PieceEditor::~PieceEditor()
{
    --m_piece->openEditors;
    m_piece->editLog << QStringLiteral("release");
}

void PieceEditor::setCallHook(CallHook hook)
{
    callHook() = std::move(hook);
}

void PieceEditor::record(QString const& call)
{
    if (callHook())
        callHook()(*m_piece, call);
    m_piece->editLog << call;
    if (m_piece->inDocument)
        m_piece->callsAfterAddPiece << call;
}

void PieceEditor::addContour(boost::shared_ptr<ZelContour> contour)
{
    m_piece->contours.push_back(contour);
    record(QStringLiteral("addContour(points=%1, curves=%2)")
               .arg(contour ? int(contour->points.size()) : 0)
               .arg(contour ? int(contour->curves().size()) : 0));
}

void PieceEditor::addContourAndSewing(boost::shared_ptr<ZelContour> contour,
                                      std::list<boost::shared_ptr<ZelContour>> sewing, bool first, bool second)
{
    m_piece->contours.push_back(contour);
    m_piece->sewingContours.insert(m_piece->sewingContours.end(), sewing.begin(), sewing.end());
    record(QStringLiteral("addContourAndSewing(points=%1, curves=%2, sewing=%3, %4, %5)")
               .arg(contour ? int(contour->points.size()) : 0)
               .arg(contour ? int(contour->curves().size()) : 0)
               .arg(int(sewing.size()))
               .arg(flag(first), flag(second)));
}

void PieceEditor::addInternalSegment(boost::shared_ptr<ZelPoint> a, boost::shared_ptr<ZelPoint> b)
{
    boost::shared_ptr<ZelContour> line(new ZelContour);
    line->reserve(2);
    line->addPoint(a, boost::shared_ptr<ZelPoint>());
    line->addPoint(b, boost::shared_ptr<ZelPoint>());
    m_piece->internalLines.push_back(line);
    m_piece->internalLineSources.push_back(Piece::FromTwoPoints);
    record(QStringLiteral("addInternalSegment(%1,%2 %3,%4)")
               .arg(a ? a->x : 0.0).arg(a ? a->y : 0.0)
               .arg(b ? b->x : 0.0).arg(b ? b->y : 0.0));
}

void PieceEditor::addInternalSegment(boost::shared_ptr<ZelContour> line)
{
    m_piece->internalLines.push_back(line);
    m_piece->internalLineSources.push_back(Piece::FromContour);
    record(QStringLiteral("addInternalSegment(contour points=%1, curves=%2)")
               .arg(line ? int(line->points.size()) : 0)
               .arg(line ? int(line->curves().size()) : 0));
}

void PieceEditor::addPunchHole(ZelPoint const& point)
{
    m_piece->punchHoles.push_back(copyOf(point));
    record(QStringLiteral("addPunchHole(%1,%2)").arg(number(point.x), number(point.y)));
}

void PieceEditor::addMinitor(ZelPoint const& first, ZelPoint const& second)
{
    m_piece->mirrorLines.emplace_back(copyOf(first), copyOf(second));
    record(QStringLiteral("addMinitor(%1,%2 %3,%4)")
               .arg(number(first.x), number(first.y), number(second.x), number(second.y)));
}

void PieceEditor::addPieceInfo(QList<ZelText> texts)
{
    m_piece->infoTexts += texts;
    record(QStringLiteral("addPieceInfo(%1)").arg(texts.size()));
}

void PieceEditor::addPieceText(QList<ZelText> texts)
{
    m_piece->texts += texts;
    record(QStringLiteral("addPieceText(%1)").arg(texts.size()));
}

void PieceEditor::rotationGroupe(double angle)
{
    m_piece->rotation = angle;
    record(QStringLiteral("rotationGroupe(%1)").arg(number(angle)));
}

void PieceEditor::layoutPiece(ZelPoint const& move)
{
    m_piece->offsetX += move.x;
    m_piece->offsetY += move.y;
    record(QStringLiteral("layoutPiece(%1,%2)").arg(number(move.x), number(move.y)));
}

} // namespace ZelSystem
