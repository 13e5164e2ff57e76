#pragma once
// The piece record a pattern import fills per block, and its polyline sets.
#include "DXFRecords.h"
#include "TrelDB/ZelText.h"

#include <QList>

#include <list>
#include <map>
#include <string>

namespace ZelSystem {
namespace DXF {

// Polylines by their running index; iteration runs in ascending index.
using PolylineMap = std::map<int, Polyline, std::less<int>, PoolAllocator<std::pair<int const, Polyline>>>;

// One piece as a pattern import collected it from one block.
struct DxfPieces {
    Line mirrorLine;             // index -1: the piece has none
    PolylineMap outline;         // the piece boundary
    PolylineMap sewingLines;
    PolylineMap internalLines;
    QList<ZelText> infoTexts;    // annotation texts
    QList<ZelText> pieceTexts;
    PointList punchHoles; // only x and y are used
    std::string size;            // size name
    std::string name;            // block name, 8-bit
    double rotation = 0.0;       // grain angle, radians
};

} // namespace DXF
} // namespace ZelSystem
