#include "Pattern/PatternProcessor.h"

#include "DXFOptionsWidget.h"
#include "Grading/RuleTable.h"
#include "ImportMessages.h"
#include "Pattern/PolylineSetIndex.h"
#include "Pieces/PieceBuilder.h"
#include "TextDecoding.h"

#include "ZelCore/ZelApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QStringList>
#include <QTextCodec>
#include <cmath>

namespace ZelSystem {
namespace DXF {

namespace {

// Grain angles this close to 0 count as none.
double const kNoRotation = 1e-12;

// A piece's three polyline sets while a block is sorted.
struct PieceSets {
    explicit PieceSets(DxfPieces& piece)
        : outline(piece.outline), sewing(piece.sewingLines), internal(piece.internalLines)
    {
    }
    PolylineSetIndex outline;
    PolylineSetIndex sewing;
    PolylineSetIndex internal;
};

// A LINE as a polyline of its two ends, through the notches between them.
Polyline lineToPolyline(Line const& line, LineNotches const& lineNotches)
{
    Polyline polyline;
    polyline.layer = 0;
    polyline.rule = 0;
    polyline.flag = false;
    polyline.flags = -1;
    polyline.index = line.index;
    polyline.vertices.push_back(line.start);
    auto notches = lineNotches.find(&line);
    if (notches != lineNotches.end())
        polyline.vertices.insert(polyline.vertices.end(), notches->second.begin(), notches->second.end());
    polyline.vertices.push_back(line.end);
    return polyline;
}

// The lines of a block by layer: cut line, sewing lines, internal lines,
// mirror line and grain angle.
void dealLine(Block const& block, DxfPieces& piece, PieceSets& sets, LineNotches const& notches)
{
    for (Line const& line : block.lines) {
        switch (line.layer) {
        case 1:
            sets.outline.add(lineToPolyline(line, notches));
            break;
        case 14:
            sets.sewing.add(lineToPolyline(line, notches));
            break;
        case 6:
            piece.mirrorLine = line;
            break;
        case 7:
            if (std::fabs(piece.rotation) <= kNoRotation) {
                // A grain line without a direction leaves the piece without one.
                double const angle = std::atan2(line.end.y - line.start.y, line.end.x - line.start.x);
                if (std::isfinite(angle))
                    piece.rotation = angle;
            } else {
                sets.internal.add(lineToPolyline(line, notches));
            }
            break;
        case 5:
        case 84:
        case 85:
        case 86:
        case 87:
        case 100:
            break;
        default:
            sets.internal.add(lineToPolyline(line, notches));
        }
    }
}

// The polylines of a block by layer; refinements take the place of the
// polyline they refine when they pass through it within `tolerance`.
void dealPolyline(Block& block, PieceSets& sets, double tolerance)
{
    // The tree is not read after the build: its polylines move into the sets.
    for (Polyline& polyline : block.polylines) {
        switch (polyline.layer) {
        case 1:
            sets.outline.add(std::move(polyline));
            break;
        case 14:
            sets.sewing.add(std::move(polyline));
            break;
        case 84:
            sets.outline.refine(std::move(polyline), tolerance);
            break;
        case 85:
        case 86:
            sets.internal.refine(std::move(polyline), tolerance);
            break;
        case 87:
            sets.sewing.refine(std::move(polyline), tolerance);
            break;
        case 5:
        case 7:
        case 100:
            break;
        case 8:
            if (!sets.outline.liesOver(polyline))
                sets.internal.add(std::move(polyline));
            break;
        default:
            sets.internal.add(std::move(polyline));
        }
    }
}

bool isFinite(Point const& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Drops from a block every position that is not finite but the cut line's
// (layer 1): polyline vertices (a polyline left with fewer than two goes
// too), lines with such an end, punch holes and texts. The number dropped.
std::size_t dropNonFinite(Block& block)
{
    std::size_t dropped = 0;
    for (auto it = block.polylines.begin(); it != block.polylines.end();) {
        if (it->layer != 1) {
            std::size_t const before = it->vertices.size();
            it->vertices.remove_if([](Point const& v) { return !isFinite(v); });
            dropped += before - it->vertices.size();
            if (it->vertices.size() < 2) {
                it = block.polylines.erase(it);
                continue;
            }
        }
        ++it;
    }
    std::size_t const lines = block.lines.size();
    block.lines.remove_if([](Line const& l) { return l.layer != 1 && !(isFinite(l.start) && isFinite(l.end)); });
    dropped += lines - block.lines.size();
    std::size_t const holes = block.punchHoles.size();
    block.punchHoles.remove_if([](Point const& p) { return !isFinite(p); });
    dropped += holes - block.punchHoles.size();
    std::size_t const texts = block.texts.size();
    block.texts.remove_if([](Text const& t) { return !(std::isfinite(t.x) && std::isfinite(t.y)); });
    dropped += texts - block.texts.size();
    return dropped;
}

bool hasNonFinite(PolylineMap const& set)
{
    for (auto const& kv : set)
        for (Point const& v : kv.second.vertices)
            if (!isFinite(v))
                return true;
    return false;
}

void warn(QString const& text) { ComposedLine<wchar_t>(GetInlineHelp(1)) << text.toStdWString(); }

} // namespace

PatternProcessor::PatternProcessor(char const* key, char const* context, bool snapWithinScale)
    : BasicProcessor(), options(false), codec(nullptr), currentPunchHoles(nullptr), unitScale(1.0), scale(1.0),
      pointTolerance(0.001), fileName(), m_key(key), m_context(context), m_snapWithinScale(snapWithinScale)
{
    QStringList const stored = PanelOptions::stored(m_key);
    if (stored.size() == 4)
        options.restore(stored.at(0), stored.at(1));
}

PatternProcessor::~PatternProcessor() = default;

double PatternProcessor::snappingTolerance() const { return m_snapWithinScale ? unitScale : 1.0; }

QWidget* PatternProcessor::optionsPanel() { return options.widget(); }

bool PatternProcessor::initProcessing(QIODevice&, QString const& name)
{
    // A processor may serve a second import: it starts from an empty tree.
    clearTree();
    lineNotches.clear();
    currentPunchHoles = nullptr;

    Unit const unit = options.unit();
    double const s = options.scale();
    QStringList stored;
    stored << QStringLiteral("%1").arg(int(unit)) << PanelOptions::scaleText(s)
           << QLatin1String(options.importSewingLine() ? "1" : "0") << QLatin1String(options.points() ? "1" : "0");
    PanelOptions::store(m_key, stored);

    codec = ZelApplication::instance()->codecForCompat();
    if (!codec)
        codec = QTextCodec::codecForName("ISO-8859-1");
    scale = s;
    unitScale = s * PanelOptions::unitFactor(unit);
    fileName = name;
    return true;
}

void PatternProcessor::onBeginBlock(ParseState const& state)
{
    BasicProcessor::onBeginBlock(state);
    currentPunchHoles = currentBlocks && !currentBlocks->empty() ? &currentBlocks->back().punchHoles : nullptr;
}

void PatternProcessor::onEndBlock(ParseState const& state)
{
    if (currentPolylines && currentBlocks && !currentBlocks->empty() &&
        currentPolylines == &currentBlocks->back().polylines)
        markNotches(currentBlocks->back(), pointTolerance, lineNotches);
    BasicProcessor::onEndBlock(state);
    currentPunchHoles = nullptr;
}

QString PatternProcessor::decode(std::string const& text) const
{
    return decodeText(codec, text);
}

std::string PatternProcessor::dealText(Block const& block, DxfPieces& piece) const
{
    std::string size = "0";
    for (Text const& text : block.texts) {
        QString const t = decode(text.text);
        QString const style = decode(text.style);
        if (text.layer < 1 || text.layer > 3) {
            piece.pieceTexts << ZelText(text.x, text.y, text.height, text.angle, t, style);
            continue;
        }
        QStringList const parts = t.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (parts.size() != 2)
            continue;
        QString const key = parts.at(0).toUpper();
        if (key == QLatin1String("SIZE"))
            size = parts.at(1).trimmed().toLatin1().toStdString();
        else
            addKeyedText(key, parts.at(1), t, text, style, piece);
    }
    return size;
}

std::vector<DxfPieces> PatternProcessor::collectPieces()
{
    std::vector<DxfPieces> pieces;
    std::size_t blocks = 0;
    for (Section const& section : sections)
        blocks += section.blocks.size();
    pieces.reserve(blocks);
    // x * 1.0 is x: a scale of one changes nothing.
    bool const scaled = unitScale != 1.0;
    // The notch tolerance, read in the file's units, in the scaled ones.
    double const refinementTolerance = scaled ? pointTolerance * std::fabs(unitScale) : pointTolerance;
    if (scaled)
        for (auto& kv : lineNotches)
            for (Point& p : kv.second)
                p *= unitScale;
    for (Section& section : sections) {
        if (scaled)
            scaleObjectsInSection(section, unitScale);
        for (Block& block : section.blocks) {
            std::size_t const dropped = dropNonFinite(block);
            DxfPieces piece;
            piece.rotation = 0.0;
            std::string const size = dealText(block, piece);
            // Lines first: the overlap test of layer-8 polylines sees the
            // cut line drawn with LINEs too.
            PieceSets sets(piece);
            dealLine(block, piece, sets, lineNotches);
            dealPolyline(block, sets, refinementTolerance);
            piece.name = block.name;
            piece.size = size;
            piece.punchHoles = std::move(block.punchHoles);
            // What the record took, or copied, the tree holds no more.
            block.punchHoles.clear();
            block.lines.clear();
            block.points.clear();
            block.polylines.clear();
            block.texts.clear();
            if (piece.outline.empty())
                continue;
            QString const name = decode(piece.name);
            if (hasNonFinite(piece.outline)) {
                warn(QStringLiteral("Piece \"%1\" left out: its cut line has a coordinate that is not a finite number.")
                         .arg(name));
                continue;
            }
            if (dropped > 0)
                warn(QStringLiteral("Piece \"%1\": %2 point(s) with a coordinate that is not a finite number left out.")
                         .arg(name)
                         .arg(dropped));
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

void PatternProcessor::warnNoValidPiece() const
{
    QApplication::restoreOverrideCursor();
    QMessageBox::warning(ZelApplication::instance()->mainWindow(), QCoreApplication::translate(m_context, ""),
                         QCoreApplication::translate(m_context,
                                                     "Could not import, because the file contains no valid piece.\n"),
                         QMessageBox::Ok, QMessageBox::NoButton);
    // The importer restores its wait cursor once the build returns.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

bool PatternProcessor::buildDocument(Document& document)
{
    reportImportProgress(5);
    RuleTable rules;
    // The records leave the tree the blocks' names and places alone, and go
    // one by one as the pieces are built.
    std::vector<DxfPieces> pieces = collectPieces();
    if (pieces.empty()) {
        warnNoValidPiece();
        return false;
    }
    std::size_t const before = document.pieces().size();
    addPieces(document, rules, std::move(pieces), codec, snappingTolerance());
    clearTree();
    lineNotches.clear();
    currentPunchHoles = nullptr;
    // Every record left out: the file holds no valid piece either.
    if (document.pieces().size() == before) {
        warnNoValidPiece();
        return false;
    }
    return true;
}

} // namespace DXF
} // namespace ZelSystem
