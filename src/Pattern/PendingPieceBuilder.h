#pragma once
// The piece builder the pattern builds hand their records to.
#include "Pieces/DxfPieces.h"

#include <vector>

class QTextCodec;

namespace ZelSystem {

class Document;

namespace DXF {

class RuleTable;

// Makes one host piece per record, in order.
void addPieces(Document& document, RuleTable& rules, std::vector<DxfPieces> pieces, QTextCodec* codec,
               double tolerance);

} // namespace DXF
} // namespace ZelSystem
