#include "TrelDB/Piece.h"
#include "TrelDB/PieceEditor.h"

namespace ZelSystem {

Piece::Piece(QString const& name, Document* document) : m_name(name), m_document(document) {}
Piece::~Piece() = default;

boost::shared_ptr<PieceEditor> Piece::startEdition(boost::shared_ptr<Piece> piece)
{
    if (!piece)
        return boost::shared_ptr<PieceEditor>();
    return boost::shared_ptr<PieceEditor>(new PieceEditor(piece));
}

} // namespace ZelSystem
