/*
 * Applies geometry, texts and layout to one piece and logs what was done. Each editing method
 * changes the piece first and then passes an entry to record, which runs the hook and appends to
 * the piece's logs. The edit log thus keeps the order of the calls, and a second log repeats those
 * made while the piece is in the document.
 */
#include "TrelDB/PieceEditor.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace ZelSystem {

namespace {

boost::shared_ptr<ZelPoint> copyOf(ZelPoint const& p) { return boost::make_shared<ZelPoint>(p); }

// One hook is shared by all editors; being a local static, it is built at its first use.
PieceEditor::CallHook& callHook()
{
    static PieceEditor::CallHook hook;
    return hook;
}

int pointCount(boost::shared_ptr<ZelContour> const& contour) { return contour ? int(contour->points.size()) : 0; }
int curveCount(boost::shared_ptr<ZelContour> const& contour) { return contour ? int(contour->curves().size()) : 0; }

} // namespace

PieceEditor::PieceEditor(boost::shared_ptr<Piece> piece) : m_piece(piece)
{
    // The editor shares ownership of the piece, so the piece is still there when the destructor
    // lowers this count again.
    ++m_piece->openEditors;
    m_piece->editLog.append(EditLog::StartEdition);
    if (m_piece->inDocument)
        m_piece->callsAfterAddPiece.append(EditLog::StartEdition);
}

PieceEditor::~PieceEditor()
{
    --m_piece->openEditors;
    // The release goes to the edit log alone, not to callsAfterAddPiece.
    m_piece->editLog.append(EditLog::Release);
}

void PieceEditor::setCallHook(CallHook hook)
{
    callHook() = std::move(hook);
}

void PieceEditor::record(EditLog::Entry const& call)
{
    // The hook runs before both appends, so an exception from it leaves the change in the piece
    // but no entry in either log.
    if (callHook())
        callHook()(*m_piece, call.text());
    m_piece->editLog.append(call);
    if (m_piece->inDocument)
        m_piece->callsAfterAddPiece.append(call);
}

void PieceEditor::addContour(boost::shared_ptr<ZelContour> contour)
{
    // The contour itself is kept, not a copy, so the caller's later changes to it show in the
    // piece, while the logged counts stay as they were at the call. A null contour is stored too
    // and counts as 0 points.
    m_piece->contours.push_back(contour);
    record(EditLog::Entry(EditLog::AddContour, pointCount(contour), curveCount(contour)));
}

void PieceEditor::addContourAndSewing(boost::shared_ptr<ZelContour> contour,
                                      std::list<boost::shared_ptr<ZelContour>> sewing, bool first, bool second)
{
    m_piece->contours.push_back(contour);
    m_piece->sewingContours.insert(m_piece->sewingContours.end(), sewing.begin(), sewing.end());
    EditLog::Entry call(EditLog::AddContourAndSewing, pointCount(contour), curveCount(contour), int(sewing.size()));
    call.first = first;
    call.second = second;
    record(call);
}

void PieceEditor::addInternalSegment(boost::shared_ptr<ZelPoint> a, boost::shared_ptr<ZelPoint> b)
{
    // The entry is built before the points are moved into the line, since a and b are empty
    // afterwards. A null point is logged as 0, 0.
    EditLog::Entry const call(EditLog::AddInternalSegment, a ? a->x : 0.0, a ? a->y : 0.0, b ? b->x : 0.0,
                              b ? b->y : 0.0);
    boost::shared_ptr<ZelContour> line = boost::make_shared<ZelContour>();
    line->reserve(2);
    line->addPoint(std::move(a), boost::shared_ptr<ZelPoint>());
    line->addPoint(std::move(b), boost::shared_ptr<ZelPoint>());
    m_piece->internalLines.push_back(std::move(line));
    m_piece->internalLineSources.push_back(Piece::FromTwoPoints);
    record(call);
}

void PieceEditor::addInternalSegment(boost::shared_ptr<ZelContour> line)
{
    EditLog::Entry const call(EditLog::AddInternalContour, pointCount(line), curveCount(line));
    m_piece->internalLines.push_back(std::move(line));
    // Each internal line needs its source pushed along with it, as the two lists are matched by
    // index.
    m_piece->internalLineSources.push_back(Piece::FromContour);
    record(call);
}

void PieceEditor::addPunchHole(ZelPoint const& point)
{
    // The caller only lends the point, so the piece gets a copy of its own.
    m_piece->punchHoles.push_back(copyOf(point));
    record(EditLog::Entry(EditLog::AddPunchHole, point.x, point.y));
}

void PieceEditor::addMinitor(ZelPoint const& first, ZelPoint const& second)
{
    m_piece->mirrorLines.emplace_back(copyOf(first), copyOf(second));
    record(EditLog::Entry(EditLog::AddMinitor, first.x, first.y, second.x, second.y));
}

void PieceEditor::addPieceInfo(QList<ZelText> texts)
{
    m_piece->infoTexts += texts;
    record(EditLog::Entry(EditLog::AddPieceInfo, texts.size()));
}

void PieceEditor::addPieceText(QList<ZelText> texts)
{
    m_piece->texts += texts;
    record(EditLog::Entry(EditLog::AddPieceText, texts.size()));
}

void PieceEditor::rotationGroupe(double angle)
{
    m_piece->rotation = angle;
    record(EditLog::Entry(EditLog::RotationGroupe, angle));
}

void PieceEditor::layoutPiece(ZelPoint const& move)
{
    // Moves add up, whereas rotationGroupe replaces the angle: moves of 5 and then 3 in x leave
    // offsetX at 8, and the log shows both.
    m_piece->offsetX += move.x;
    m_piece->offsetY += move.y;
    record(EditLog::Entry(EditLog::LayoutPiece, move.x, move.y));
}

} // namespace ZelSystem
