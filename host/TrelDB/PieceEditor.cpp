#include "TrelDB/PieceEditor.h"

namespace ZelSystem {

PieceEditor::PieceEditor(boost::shared_ptr<Piece> piece) : m_piece(piece)
{
    ++m_piece->openEditors;
    m_piece->editLog << QStringLiteral("startEdition");
}

PieceEditor::~PieceEditor()
{
    --m_piece->openEditors;
    m_piece->editLog << QStringLiteral("release");
}

void PieceEditor::addContour(boost::shared_ptr<ZelContour> contour)
{
    m_piece->contours.push_back(contour);
    m_piece->editLog << QStringLiteral("addContour(points=%1, curves=%2)")
                            .arg(contour ? int(contour->points().size()) : 0)
                            .arg(contour ? int(contour->curves().size()) : 0);
}

void PieceEditor::addInternalSegment(boost::shared_ptr<ZelPoint> a, boost::shared_ptr<ZelPoint> b)
{
    boost::shared_ptr<ZelContour> line(new ZelContour);
    line->addPoint(a, boost::shared_ptr<ZelPoint>());
    line->addPoint(b, boost::shared_ptr<ZelPoint>());
    m_piece->internalLines.push_back(line);
    m_piece->editLog << QStringLiteral("addInternalSegment(%1,%2 %3,%4)")
                            .arg(a ? a->x : 0.0).arg(a ? a->y : 0.0)
                            .arg(b ? b->x : 0.0).arg(b ? b->y : 0.0);
}

void PieceEditor::addPieceText(QList<ZelText> texts)
{
    m_piece->texts += texts;
    m_piece->editLog << QStringLiteral("addPieceText(%1)").arg(texts.size());
}

} // namespace ZelSystem
