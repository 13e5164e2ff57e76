#pragma once
// What the two garment pattern processors, "DXF-AAMA" and "DXF-TIIP", have
// in common: their options and stored setting, the coordinate scale, each
// block's drill holes and notch marking, and the build that sorts every
// block into one piece record by layer for the piece builder.
#include "BasicProcessor.h"
#include "PanelOptions.h"
#include "Pattern/NotchMarking.h"
#include "Pieces/DxfPieces.h"

#include <QString>
#include <list>
#include <string>
#include <vector>

class QTextCodec;

namespace ZelSystem {
namespace DXF {

class PatternProcessor : public BasicProcessor {
public:
    ~PatternProcessor() override;

    QWidget* optionsPanel() override;
    // Starts an import from an empty tree; stores the panel's options under
    // the processor's key and takes the scale, unit and codec. Always true.
    bool initProcessing(QIODevice& device, QString const& fileName) override;
    // The pieces of collectPieces() to the piece builder; without any, the
    // no-valid-piece warning and false.
    bool buildDocument(Document& document) override;

    void onBeginBlock(ParseState const& state) override;
    void onEndBlock(ParseState const& state) override;

    // Scales the collected tree to centimetres and sorts each block into a
    // piece record; blocks without a cut line give none. A position that is
    // not finite leaves its piece out when it is on the cut line, else it is
    // dropped; either way one warning line (level 1) names the piece. A
    // block keeps only its name and place: its entities are in the record
    // or gone. Once per import.
    std::vector<DxfPieces> collectPieces();

    // The snapping tolerance the build hands to the piece builder: the
    // effective scale, or 1.0.
    double snappingTolerance() const;

protected:
    // key: the setting; context: the translation context of the warning;
    // snapWithinScale: the sewing lines snap within the effective scale.
    PatternProcessor(char const* key, char const* context, bool snapWithinScale);

    QString decode(std::string const& text) const;
    // A text of layer 1, 2 or 3 of the form KEY:VALUE whose key, upper-cased,
    // is not "SIZE"; whole is the decoded text.
    virtual void addKeyedText(QString const& key, QString const& value, QString const& whole, Text const& text,
                              QString const& style, DxfPieces& piece) const = 0;

    PanelOptions options;
    QTextCodec* codec;
    PointList* currentPunchHoles;  // of the block being read
    double unitScale;                     // scale times the unit's factor: to centimetres
    double scale;
    double pointTolerance;                // a notch point on a vertex, per axis
    QString fileName;
    LineNotches lineNotches;              // notches between the ends of lines

private:
    // The texts of a block: its size name ("0" when it names none), its
    // information and piece texts.
    std::string dealText(Block const& block, DxfPieces& piece) const;
    void warnNoValidPiece() const;

    char const* m_key;
    char const* m_context;
    bool m_snapWithinScale;
};

} // namespace DXF
} // namespace ZelSystem
