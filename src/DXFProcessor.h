#pragma once
#include "DXFRecords.h"
#include "ParseState.h"

#include <QString>
#include <list>

class QIODevice;
class QWidget;

namespace ZelSystem {

class Document;
class PieceEditor;

namespace DXF {

// What the grammar reports, entity by entity, in file order.
class Processor {
public:
    virtual ~Processor() {}
    virtual QWidget* optionsPanel() = 0;
    virtual bool canImport(Document const* document) const = 0;
    virtual bool initProcessing(QIODevice& device, QString const& fileName);
    virtual bool buildDocument(Document& document) = 0;

    virtual void onNewATTDEF(ParseState const& state) = 0;
    virtual void onNewVertex(ParseState const& state) = 0;
    virtual void onNewPoint(ParseState const& state) = 0;
    virtual void onNewText(ParseState const& state) = 0;
    virtual void onNewLine(ParseState const& state) = 0;
    virtual void onNewCircle(ParseState const& state) = 0;
    virtual void onNewArc(ParseState const& state) = 0;
    virtual void onNewEntity(ParseState const& state) = 0;
    virtual void onBeginPolyline(ParseState const& state) = 0;
    virtual void onEndPolyline(ParseState const& state) = 0;
    virtual void onBeginBlock(ParseState const& state) = 0;
    virtual void onEndBlock(ParseState const& state) = 0;
    virtual void onNewInsert(ParseState const& state) = 0;
    virtual void onBeginSection(ParseState const& state) = 0;
    virtual void onEndSection(ParseState const& state) = 0;
};

// Files every entity into a tree of records; the base of all processors.
class BasicProcessor : public Processor {
public:
    // Fixed type: a stored setting may name any number.
    enum Unit : int { UnitInch = 0, UnitCentimeter = 1, UnitMillimeter = 2, UnitThirtySecondInch = 3 };
    enum SmoothAlgorithm : int { SmoothLowPrecision = 0, SmoothBestFit = 2 };

    BasicProcessor();
    ~BasicProcessor() override;

    QWidget* optionsPanel() override;
    bool canImport(Document const* document) const override;
    bool buildDocument(Document& document) override;

    void onNewATTDEF(ParseState const& state) override;
    void onNewVertex(ParseState const& state) override;
    void onNewPoint(ParseState const& state) override;
    void onNewText(ParseState const& state) override;
    void onNewLine(ParseState const& state) override;
    void onNewCircle(ParseState const& state) override;
    void onNewArc(ParseState const& state) override;
    void onNewEntity(ParseState const& state) override;
    void onBeginPolyline(ParseState const& state) override;
    void onEndPolyline(ParseState const& state) override;
    void onBeginBlock(ParseState const& state) override;
    void onEndBlock(ParseState const& state) override;
    void onNewInsert(ParseState const& state) override;
    void onBeginSection(ParseState const& state) override;
    void onEndSection(ParseState const& state) override;

    // No list of a block or polyline stays current.
    void closeBlockLevel();
    // Empties the tree and every current list, for a new import.
    void clearTree();
    // Hands a block's polylines of two or more vertices to the editor as
    // contours of corner points, and its lines as internal segments.
    static void addStraightGeometry(PieceEditor& editor, Block const& block);

    std::list<Point>* currentVertices;
    std::list<Point>* currentPoints;
    std::list<Text>* currentTexts;
    std::list<Line>* currentLines;
    std::list<Polyline>* currentPolylines;
    std::list<Block>* currentBlocks;
    std::list<Insert>* currentInserts;
    std::list<Section> sections;
    int runningIndex;
};

} // namespace DXF
} // namespace ZelSystem
