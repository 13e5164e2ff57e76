#include "BasicProcessored.h"

#include "ImportMessages.h"
#include "TextDecoding.h"

#include "TrelDB/Document.h"
#include "TrelDB/PieceEditor.h"
#include "TrelDB/ZelContour.h"
#include "ZelCore/ZelApplication.h"

#include <QList>
#include <QStringList>
#include <QTextCodec>

namespace ZelSystem {
namespace DXF {

namespace {

char const kSettingsKey[] = "basic_import_options";

QString decodeCompat(std::string const& text)
{
    QTextCodec* codec = ZelApplication::instance()->codecForCompat();
    return decodeText(codec, text);
}

bool hasContour(Block const& block)
{
    for (Polyline const& polyline : block.polylines)
        if (polyline.vertices.size() >= 2)
            return true;
    return false;
}

} // namespace

BasicProcessored::BasicProcessored()
    : BasicProcessor(), options(false), codec(nullptr), unitScale(1.0), scale(1.0), tolerance(0.001), fileName(),
      entitiesPolylines(nullptr)
{
    QStringList const stored = PanelOptions::stored(kSettingsKey);
    if (stored.size() == 2)
        options.restore(stored.at(0), stored.at(1));
    scale = options.scale();
}

BasicProcessored::~BasicProcessored()
{
    QStringList stored;
    stored << QStringLiteral("%1").arg(int(options.unit())) << PanelOptions::scaleText(options.scale());
    PanelOptions::store(kSettingsKey, stored);
}

QWidget* BasicProcessored::optionsPanel() { return options.widget(); }

bool BasicProcessored::initProcessing(QIODevice&, QString const& name)
{
    // A new import starts from an empty tree.
    clearTree();
    entitiesPolylines = nullptr;

    codec = ZelApplication::instance()->codecForCompat();
    scale = options.scale();
    unitScale = scale * PanelOptions::unitFactor(options.unit());
    fileName = name;
    return true;
}

void BasicProcessored::onNewEntity(ParseState const& state)
{
    // Section-level entities of ENTITIES arrive here while its block is
    // open; only a real block that failed is closed.
    if (currentPolylines && currentPolylines == entitiesPolylines) {
        currentVertices = nullptr;
        return;
    }
    BasicProcessor::onNewEntity(state);
}

void BasicProcessored::onBeginSection(ParseState const& state)
{
    BasicProcessor::onBeginSection(state);
    entitiesPolylines = nullptr;
    if (state.name == "ENTITIES") {
        BasicProcessor::onBeginBlock(state);
        if (currentBlocks && !currentBlocks->empty())
            entitiesPolylines = &currentBlocks->back().polylines;
    }
}

void BasicProcessored::onEndSection(ParseState const& state)
{
    BasicProcessor::onEndBlock(state);
    BasicProcessor::onEndSection(state);
    entitiesPolylines = nullptr;
}

bool BasicProcessored::buildDocument(Document& document)
{
    // Pieces over all sections, so progress runs once from the first to 100.
    int n = 0;
    for (Section const& section : sections)
        for (Block const& block : section.blocks)
            if (hasContour(block))
                ++n;

    int k = 1;
    for (Section& section : sections) {
        for (Block& block : section.blocks) {
            if (!hasContour(block))
                continue;
            boost::shared_ptr<Piece> piece = document.createPiece(decodeCompat(block.name));

            // The unit scale goes on as the records are read: the build
            // reads the polylines, lines and texts of a block, once each.
            QList<ZelText> texts;
            for (Text const& text : block.texts)
                texts << ZelText(text.x * unitScale, text.y * unitScale, text.height * unitScale, text.angle,
                                 decodeCompat(text.text), decodeCompat(text.style));

            reportImportProgress(k * 100 / n);
            {
                boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
                addStraightGeometry(*editor, block, unitScale);
                editor->addPieceText(texts);
            }
            document.addPiece(piece);
            ++k;
            // The block is not read again: its records go now, and the next
            // pieces take their memory.
            releaseRecords(block);
        }
    }
    clearTree();
    // No piece made: the import reports a processing error.
    return n > 0;
}

} // namespace DXF
} // namespace ZelSystem
