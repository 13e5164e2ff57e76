#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/Piece.h"
#include <QString>
#include <boost/shared_ptr.hpp>
#include <vector>

namespace ZelSystem {

// The open document: its pieces in the order they were added.
class TRELDB_API Document {
public:
    Document();
    virtual ~Document();

    // A new piece of that name, not yet in the document.
    boost::shared_ptr<Piece> createPiece(QString const& name);
    void addPiece(boost::shared_ptr<Piece> piece);

    std::vector<boost::shared_ptr<Piece>> const& pieces() const { return m_pieces; }

private:
    std::vector<boost::shared_ptr<Piece>> m_pieces;
};

} // namespace ZelSystem
