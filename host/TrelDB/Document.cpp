/*
 * Creates pieces and lists them in the order they are added, leaving marks on each piece that show
 * how it was used.
 */
#include "TrelDB/Document.h"

#include "TrelDB/marker/PlacementObserver.h"

namespace ZelSystem {

Document::Document() : m_observer(new PlacementObserver) {}
Document::~Document() = default;

boost::shared_ptr<Piece> Document::createPiece(QString const& name)
{
    boost::shared_ptr<Piece> piece(new Piece(name, this));
    piece->createdBy = QStringLiteral("Document::createPiece");
    return piece;
}

void Document::addPiece(boost::shared_ptr<Piece> piece)
{
    if (!piece)
        return;
    // Only the first call takes this snapshot; adding a piece again lists it twice but keeps the
    // first values.
    if (piece->addPieceCalls++ == 0) {
        piece->editorsOpenAtAddPiece = piece->openEditors;
        piece->editLogAtAddPiece = piece->editLog.size();
    }
    piece->inDocument = true;
    m_pieces.push_back(piece);
}

double Document::getRightValue() const
{
    ++m_rightReads;
    return m_right;
}

} // namespace ZelSystem
