#pragma once
#include "DXFRecords.h"
#include "ImportOptions.h"
#include "Processor.h"

#include <list>

namespace ZelSystem {

class PieceEditor;

namespace DXF {

// Files every entity into a tree of records; the base of all processors.
class BasicProcessor : public Processor, public ImportOptions {
public:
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
    // Starts a polyline of the given layer in the current block, under the
    // next running index.
    void beginPolyline(ParseState const& state, int layer);
    // Empties the tree and every current list, for a new import, or once
    // the build no longer reads it.
    void clearTree();
    // Frees the records of a block the build is done with; its head, name
    // and base point stay.
    static void releaseRecords(Block& block);
    // Hands a block's polylines of two or more vertices to the editor as
    // contours of corner points, and its lines as internal segments.
    static void addStraightGeometry(PieceEditor& editor, Block const& block);
    // The same, each coordinate multiplied by `scale` on the way (as
    // Block::scale would, without a pass of its own over the records).
    static void addStraightGeometry(PieceEditor& editor, Block const& block, double scale);

    PointList* currentVertices;
    PointList* currentPoints;
    std::list<Text>* currentTexts;
    LineList* currentLines;
    PolylineList* currentPolylines;
    std::list<Block>* currentBlocks;
    std::list<Insert>* currentInserts;
    std::list<Section> sections;
    int runningIndex;
};

} // namespace DXF
} // namespace ZelSystem
