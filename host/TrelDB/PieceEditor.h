#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/EditLog.h"
#include "TrelDB/Piece.h"
#include <boost/shared_ptr.hpp>
#include <functional>
#include <list>

namespace ZelSystem {

// Edits one piece. Imports release it before or after the piece enters the
// document; the piece records which, and every call made after that.
class TRELDB_API PieceEditor {
public:
    explicit PieceEditor(boost::shared_ptr<Piece> piece);
    virtual ~PieceEditor();

    // The cut contour.
    void addContour(boost::shared_ptr<ZelContour> contour);
    // The cut contour and its sewing contours; both flags are recorded.
    void addContourAndSewing(boost::shared_ptr<ZelContour> contour,
                             std::list<boost::shared_ptr<ZelContour>> sewing, bool first, bool second);
    // An internal line between two points.
    void addInternalSegment(boost::shared_ptr<ZelPoint> a, boost::shared_ptr<ZelPoint> b);
    // An internal line given as a contour.
    void addInternalSegment(boost::shared_ptr<ZelContour> line);
    // A punch (drill) hole at the point.
    void addPunchHole(ZelPoint const& point);
    // The mirror line, from the first point to the second.
    void addMinitor(ZelPoint const& first, ZelPoint const& second);
    void addPieceInfo(QList<ZelText> texts);
    void addPieceText(QList<ZelText> texts);
    // Sets the grain angle, radians.
    void rotationGroupe(double angle);
    // Moves the piece by the point's x and y.
    void layoutPiece(ZelPoint const& move);

    boost::shared_ptr<Piece> piece() const { return m_piece; }

    // Test hook: runs as each editor call (startEdition and release aside)
    // is logged, once it took effect, with the piece and the call as the
    // edit log shows it; when it throws, as a host's editor may, the call is
    // not logged. An empty hook (the default) does nothing.
    using CallHook = std::function<void(Piece const& piece, QString const& call)>;
    static void setCallHook(CallHook hook);

private:
    void record(EditLog::Entry const& call);

    boost::shared_ptr<Piece> m_piece;
};

} // namespace ZelSystem
