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

    // The x from which new pieces are placed (0 unless set); reads are counted.
    double getRightValue() const;
    void setRightValue(double right) { m_right = right; }
    int rightValueReads() const { return m_rightReads; }

private:
    std::vector<boost::shared_ptr<Piece>> m_pieces;
    double m_right = 0.0;
    mutable int m_rightReads = 0;
};

} // namespace ZelSystem
