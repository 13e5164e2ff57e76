#include "BasicProcessor.h"

#include "HostPoints.h"
#include "TrelDB/Document.h"
#include "TrelDB/PieceEditor.h"
#include "TrelDB/ZelContour.h"

#include <QString>

namespace ZelSystem {
namespace DXF {

// With every pointer null, whatever arrives before the first section is ignored.
BasicProcessor::BasicProcessor()
    : currentVertices(nullptr), currentPoints(nullptr), currentTexts(nullptr), currentLines(nullptr),
      currentPolylines(nullptr), currentBlocks(nullptr), currentInserts(nullptr), runningIndex(0)
{
}

BasicProcessor::~BasicProcessor() = default;

QWidget* BasicProcessor::optionsPanel() { return nullptr; }
bool BasicProcessor::canImport(Document const*) const { return true; }

// These entities leave no record in the tree.
void BasicProcessor::onNewATTDEF(ParseState const&) {}
void BasicProcessor::onNewCircle(ParseState const&) {}
void BasicProcessor::onNewArc(ParseState const&) {}

void BasicProcessor::onNewEntity(ParseState const& state)
{
    // Inside a block or a polyline the grammar reports no other entity: one
    // arriving here means the block failed and is being read again at
    // section level. End it (through the processor's own onEndBlock) so its
    // contents are not filed a second time.
    currentVertices = nullptr;
    if (currentPolylines)
        onEndBlock(state);
}

void BasicProcessor::onBeginSection(ParseState const& state)
{
    Section section;
    section.name = state.name;
    sections.push_back(section);
    // The pointers must aim at the copy held by the list; the local section dies on return.
    Section& s = sections.back();
    currentBlocks = &s.blocks;
    currentTexts = &s.texts;
    currentInserts = &s.inserts;
    // Nothing of an earlier section stays open.
    closeBlockLevel();
}

void BasicProcessor::onEndSection(ParseState const&)
{
    currentBlocks = nullptr;
    currentTexts = nullptr;
    currentInserts = nullptr;
    closeBlockLevel();
}

// Leaves currentTexts alone, since texts also exist at section level; callers set it themselves.
void BasicProcessor::closeBlockLevel()
{
    currentPolylines = nullptr;
    currentPoints = nullptr;
    currentLines = nullptr;
    currentVertices = nullptr;
}

// The pointers aim into the sections being destroyed, so they are nulled along with them.
void BasicProcessor::clearTree()
{
    sections.clear();
    currentBlocks = nullptr;
    currentTexts = nullptr;
    currentInserts = nullptr;
    closeBlockLevel();
    runningIndex = 0;
}

// The lists are emptied in place and stay usable, but a currentVertices aimed into one of these
// polylines would dangle.
void BasicProcessor::releaseRecords(Block& block)
{
    block.polylines.clear();
    block.points.clear();
    block.punchHoles.clear();
    block.lines.clear();
    block.texts.clear();
}

void BasicProcessor::onBeginBlock(ParseState const& state)
{
    if (!currentBlocks)
        return;
    Block block;
    block.layer = state.layer;
    block.name = state.name;
    block.flags = state.flags;
    block.x = state.x;
    block.y = state.y;
    currentBlocks->push_back(block);
    Block& b = currentBlocks->back();
    // A non-null currentPolylines also marks a block as open; onNewEntity relies on that.
    currentPolylines = &b.polylines;
    currentPoints = &b.points;
    currentTexts = &b.texts;
    currentLines = &b.lines;
    currentVertices = nullptr;
    // Polylines and lines of a block share one count: polyline, line, polyline get 0, 1, 2.
    runningIndex = 0;
}

// Texts go back to the last section's list. Call this before onEndSection, not after, or that list
// would be open again.
void BasicProcessor::onEndBlock(ParseState const&)
{
    closeBlockLevel();
    currentTexts = sections.empty() ? nullptr : &sections.back().texts;
}

void BasicProcessor::onBeginPolyline(ParseState const& state) { beginPolyline(state, state.layer); }

void BasicProcessor::beginPolyline(ParseState const& state, int layer)
{
    if (!currentPolylines)
        return;
    Polyline polyline;
    polyline.layer = layer;
    polyline.flags = state.flags;
    polyline.index = runningIndex++;
    currentPolylines->push_back(polyline);
    // Taken after the push, because push_back stores a copy.
    currentVertices = &currentPolylines->back().vertices;
}

void BasicProcessor::onNewVertex(ParseState const& state)
{
    if (!currentVertices)
        return;
    Point p;
    p.layer = state.layer;
    p.x = state.x;
    p.y = state.y;
    // Consecutive vertices at the same position collapse into one; a later return to an earlier
    // position is kept.
    if (!currentVertices->empty() && isSamePos(currentVertices->back(), p))
        return;
    currentVertices->push_back(p);
}

void BasicProcessor::onEndPolyline(ParseState const&)
{
    if (currentPolylines && !currentPolylines->empty()) {
        Polyline& polyline = currentPolylines->back();
        PointList& v = polyline.vertices;
        if (v.size() < 2) {
            currentPolylines->pop_back();
        } else if (isSamePos(v.front(), v.back())) {
            v.pop_back();
            v.push_back(v.front());
        } else if (polyline.flags & 1) {
            // Closed by its flag: it ends as if drawn back to its first vertex.
            v.push_back(v.front());
        }
    }
    currentVertices = nullptr;
}

void BasicProcessor::onNewPoint(ParseState const& state)
{
    if (!currentPoints)
        return;
    Point p;
    p.layer = state.layer;
    p.x = state.x;
    p.y = state.y;
    p.z = state.z;
    p.angle = state.angle;
    p.thickness = state.thickness;
    currentPoints->push_back(p);
}

void BasicProcessor::onNewLine(ParseState const& state)
{
    if (!currentLines)
        return;
    Line line;
    line.layer = state.layer;
    line.start.x = state.x;
    line.start.y = state.y;
    line.end.x = state.x2;
    line.end.y = state.y2;
    // Rejected before the index is taken, so a zero-length line leaves no gap.
    if (isSamePos(line.start, line.end))
        return;
    line.index = runningIndex++;
    currentLines->push_back(line);
}

void BasicProcessor::onNewText(ParseState const& state)
{
    if (!currentTexts)
        return;
    Text text;
    text.layer = state.layer;
    text.x = state.x;
    text.y = state.y;
    text.height = state.height;
    text.angle = state.angle;
    text.text = state.text;
    currentTexts->push_back(text);
}

void BasicProcessor::onNewInsert(ParseState const& state)
{
    // onBeginBlock does not redirect this list, so an insert met inside a block is filed with its
    // section.
    if (!currentInserts)
        return;
    Insert insert;
    insert.layer = state.layer;
    insert.name = state.name;
    insert.x = state.x;
    insert.y = state.y;
    currentInserts->push_back(insert);
}

namespace {

boost::shared_ptr<ZelPoint> corner(double x, double y)
{
    return newHostPoint(x, y, ZelPoint::Corner);
}

} // namespace

void BasicProcessor::addStraightGeometry(PieceEditor& editor, Block const& block)
{
    // x * 1.0 is x, for every double.
    addStraightGeometry(editor, block, 1.0);
}

// The records stay unchanged: with scale 2.0 a vertex at (3, 4) yields a corner at (6, 8).
void BasicProcessor::addStraightGeometry(PieceEditor& editor, Block const& block, double scale)
{
    for (Polyline const& polyline : block.polylines) {
        if (polyline.vertices.size() < 2)
            continue;
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        contour->reserve(polyline.vertices.size());
        for (Point const& v : polyline.vertices)
            contour->addPoint(corner(v.x * scale, v.y * scale), boost::shared_ptr<ZelPoint>());
        editor.addContour(contour);
    }
    for (Line const& line : block.lines)
        editor.addInternalSegment(corner(line.start.x * scale, line.start.y * scale),
                                  corner(line.end.x * scale, line.end.y * scale));
}

// Every block becomes a piece here, even one without geometry, and the result is true even for an
// empty tree.
bool BasicProcessor::buildDocument(Document& document)
{
    for (Section const& section : sections) {
        for (Block const& block : section.blocks) {
            boost::shared_ptr<Piece> piece = document.createPiece(QString::fromLocal8Bit(block.name.c_str()));
            {
                // The inner scope drops this editor handle before the piece is added to the
                // document.
                boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
                addStraightGeometry(*editor, block);
            }
            document.addPiece(piece);
        }
    }
    return true;
}

} // namespace DXF
} // namespace ZelSystem
