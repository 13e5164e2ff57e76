#pragma once
#include "Pattern/PatternProcessor.h"

#include <string>
#include <vector>

namespace ZelSystem {
namespace DXF {

// Reads a TIIP code, up to four comma-separated numbers ("1,0", "5,9"), into
// the first four elements of codes (at least four, else AssertionError).
// Each number is read like atoi: blanks skipped, a sign, the digits up to
// the first other character; an empty piece, a piece without digits, a
// number outside 16 bits and a missing piece give 0. Pieces after the
// fourth are ignored.
void parseTIIPCode(std::string const& text, std::vector<short>& codes);

// The layer of a line type (the code's first number): 1 cut line, 14
// sewing line, 7 grain line, 6 mirror line, 5 dropped, 3 internal line,
// 0 for any other.
short TiipLayer(std::vector<short> const& codes);

// "DXF-TIIP": garment pattern DXF after the TIIP convention. The code of a
// LINE (group 999) or of a POLYLINE or VERTEX (group 999 or a group 8 that
// is not a number) gives its layer and marks punch holes.
class TIIPProcessor : public PatternProcessor {
public:
    TIIPProcessor();
    ~TIIPProcessor() override;

    void onBeginPolyline(ParseState const& state) override;
    void onNewVertex(ParseState const& state) override;
    void onNewLine(ParseState const& state) override;

protected:
    void addKeyedText(QString const& key, QString const& value, QString const& whole, Text const& text,
                      QString const& style, DxfPieces& piece) const override;
};

} // namespace DXF
} // namespace ZelSystem
