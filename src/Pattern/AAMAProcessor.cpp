/*
 * Narrows the shared pattern import to its AAMA form: the smoothing choice picks the curve method,
 * points of layer 13 become punch holes, and keyed texts are kept whole as information texts.
 */
#include "Pattern/AAMAProcessor.h"

#include "Pieces/CurveRuns.h"

namespace ZelSystem {
namespace DXF {

AAMAProcessor::AAMAProcessor() : PatternProcessor("aama_import_options", "AAMAProcessor", false) {}

AAMAProcessor::~AAMAProcessor() = default;

bool AAMAProcessor::initProcessing(QIODevice& device, QString const& name)
{
    PatternProcessor::initProcessing(device, name);
    isoldVersion = options.smoothAlgorithm() == SmoothBestFit;
    return true;
}

void AAMAProcessor::onNewPoint(ParseState const& state)
{
    if (!currentPoints)
        return;
    // The base class may add nothing, so the size tells whether back() is this point. Without the
    // check, the pop below would drop an earlier one.
    std::size_t const before = currentPoints->size();
    BasicProcessor::onNewPoint(state);
    if (currentPoints->size() == before)
        return;
    // Notches stay in the point list until the block ends.
    if (state.layer == 4)
        return;
    if (state.layer == 13 && currentPunchHoles)
        currentPunchHoles->push_back(currentPoints->back());
    currentPoints->pop_back();
}

void AAMAProcessor::addKeyedText(QString const&, QString const&, QString const& whole, Text const& text,
                                 QString const& style, DxfPieces& piece) const
{
    piece.infoTexts << ZelText(text.x, text.y, text.height, text.angle, whole, style);
}

} // namespace DXF
} // namespace ZelSystem
