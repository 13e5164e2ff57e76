#include "TrelDB/Document.h"

#include "TrelDB/marker/PlacementObserver.h"

namespace ZelSystem {

Document::Document() : m_observer(new PlacementObserver) {}
Document::~Document() = default;

boost::shared_ptr<Piece> Document::createPiece(QString const& name)
{
    return boost::shared_ptr<Piece>(new Piece(name, this));
}

void Document::addPiece(boost::shared_ptr<Piece> piece)
{
    if (!piece)
        return;
    piece->inDocument = true;
    m_pieces.push_back(piece);
}

} // namespace ZelSystem
