#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/Piece.h"
#include <boost/shared_ptr.hpp>

namespace ZelSystem {

// Edits one piece; released before the piece enters the document.
class TRELDB_API PieceEditor {
public:
    explicit PieceEditor(boost::shared_ptr<Piece> piece);
    virtual ~PieceEditor();

    void addContour(boost::shared_ptr<ZelContour> contour);
    // An internal line between two points.
    void addInternalSegment(boost::shared_ptr<ZelPoint> a, boost::shared_ptr<ZelPoint> b);
    void addPieceText(QList<ZelText> texts);

    boost::shared_ptr<Piece> piece() const { return m_piece; }

private:
    boost::shared_ptr<Piece> m_piece;
};

} // namespace ZelSystem
