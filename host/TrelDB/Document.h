#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/Piece.h"
#include <QString>
#include <boost/shared_ptr.hpp>
#include <vector>

namespace ZelSystem {

class CDbMarkerDrawing;
class PlacementObserver;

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

    // The marker open in the document; empty without one.
    boost::shared_ptr<CDbMarkerDrawing> drawing() const { return m_drawing; }
    void setDrawing(boost::shared_ptr<CDbMarkerDrawing> drawing) { m_drawing = drawing; }
    // Hears of every group placed onto the marker's fabric; never empty.
    boost::shared_ptr<PlacementObserver> placementObserver() const { return m_observer; }

private:
    std::vector<boost::shared_ptr<Piece>> m_pieces;
    double m_right = 0.0;
    mutable int m_rightReads = 0;
    boost::shared_ptr<CDbMarkerDrawing> m_drawing;
    boost::shared_ptr<PlacementObserver> m_observer;
};

} // namespace ZelSystem
