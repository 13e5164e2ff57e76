#include "Pattern/PendingPieceBuilder.h"

#include "ImportMessages.h"

namespace ZelSystem {
namespace DXF {

// Stands in until the piece builder is there: reports the start, builds nothing.
void addPieces(Document&, RuleTable&, std::vector<DxfPieces>, QTextCodec*, double)
{
    reportImportProgress(10);
}

} // namespace DXF
} // namespace ZelSystem
