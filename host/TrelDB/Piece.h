#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/ZelContour.h"
#include "TrelDB/ZelText.h"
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
    explicit Piece(QString const& name, Document* document = nullptr);
    virtual ~Piece();

    // Opens the editor through which the piece receives its geometry.
    static boost::shared_ptr<PieceEditor> startEdition(boost::shared_ptr<Piece> piece);

    QString const& name() const { return m_name; }
    Document* document() const { return m_document; }

    // Cut contours (normally one), sewing contours, internal lines.
    std::vector<boost::shared_ptr<ZelContour>> contours;
    std::vector<boost::shared_ptr<ZelContour>> sewingContours;
    std::vector<boost::shared_ptr<ZelContour>> internalLines;
    std::vector<boost::shared_ptr<ZelPoint>> punchHoles;
    std::vector<std::pair<boost::shared_ptr<ZelPoint>, boost::shared_ptr<ZelPoint>>> mirrorLines;
    QList<ZelText> texts;
    QList<ZelText> infoTexts;
    double rotation = 0.0;  // grain angle, radians
    double offsetX = 0.0;   // layout move
    double offsetY = 0.0;
    bool inDocument = false;
    // Every editor call in order, e.g. "addContour(points=4, curves=0)".
    QStringList editLog;
    int openEditors = 0;

private:
    QString m_name;
    Document* m_document;
};

} // namespace ZelSystem
