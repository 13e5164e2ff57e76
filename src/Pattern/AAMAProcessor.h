#pragma once
#include "Pattern/PatternProcessor.h"

namespace ZelSystem {
namespace DXF {

// "DXF-AAMA": garment pattern DXF after the AAMA layer convention. A block is
// a piece; POINTs of layer 13 are its drill holes, of layer 4 its notches.
class AAMAProcessor : public PatternProcessor {
public:
    AAMAProcessor();
    ~AAMAProcessor() override;

    // Also sets the curve method (isoldVersion) from the smoothing choice.
    bool initProcessing(QIODevice& device, QString const& fileName) override;
    void onNewPoint(ParseState const& state) override;

protected:
    void addKeyedText(QString const& key, QString const& value, QString const& whole, Text const& text,
                      QString const& style, DxfPieces& piece) const override;
};

} // namespace DXF
} // namespace ZelSystem
