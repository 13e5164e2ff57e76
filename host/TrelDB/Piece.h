#pragma once
#include "TrelDB/EditLog.h"
#include "TrelDB/Export.h"
#include "TrelDB/ZelContour.h"
#include "TrelDB/ZelText.h"
#include "ZelCore/Rectangle.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <list>
#include <vector>

namespace ZelSystem {

class Document;
class PieceEditor;

// A garment piece and everything an import gave it.
class TRELDB_API Piece {
public:
    // How an internal line reached the piece.
    enum InternalLineSource { FromTwoPoints, FromContour };

    explicit Piece(QString const& name, Document* document = nullptr);
    virtual ~Piece();

    // A new piece of the document, not yet in it; the flag is recorded.
    static boost::shared_ptr<Piece> create(Document& document, QString const& name, bool flag);
    // Opens the editor through which the piece receives its geometry.
    static boost::shared_ptr<PieceEditor> startEdition(boost::shared_ptr<Piece> piece);

    // The box of the piece's contours, curves (their true extent), punch
    // holes and mirror lines, moved by the layout offset and grown by the
    // margin on every side. A piece without geometry gives the empty box at
    // its offset; a coordinate that is not a number makes every value NaN.
    virtual Rectangle boundingRectangle(double margin = 0.0) const;

    QString const& name() const { return m_name; }
    Document* document() const { return m_document; }

    // Cut contours (normally one), sewing contours, internal lines.
    std::vector<boost::shared_ptr<ZelContour>> contours;
    std::vector<boost::shared_ptr<ZelContour>> sewingContours;
    std::vector<boost::shared_ptr<ZelContour>> internalLines;
    std::vector<InternalLineSource> internalLineSources;  // one per internal line
    std::vector<boost::shared_ptr<ZelPoint>> punchHoles;
    std::vector<std::pair<boost::shared_ptr<ZelPoint>, boost::shared_ptr<ZelPoint>>> mirrorLines;
    QList<ZelText> texts;
    QList<ZelText> infoTexts;
    double rotation = 0.0;  // grain angle, radians
    double offsetX = 0.0;   // layout move
    double offsetY = 0.0;
    bool inDocument = false;
    // "Document::createPiece", "Piece::create(true)" or "Piece::create(false)".
    QString createdBy;
    // Every editor call in order, e.g. "addContour(points=4, curves=0)".
    EditLog editLog;
    int openEditors = 0;
    // Document::addPiece: how often it took the piece and, at the first
    // time, the editors still open and the length of the edit log (-1 until
    // then); so the log tells whether the editor was released before.
    int addPieceCalls = 0;
    int editorsOpenAtAddPiece = -1;
    int editLogAtAddPiece = -1;
    // The editor calls made once the piece was in the document.
    EditLog callsAfterAddPiece;

private:
    QString m_name;
    Document* m_document;
};

} // namespace ZelSystem
