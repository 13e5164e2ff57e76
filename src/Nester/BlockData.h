#pragma once
#include "DXFRecords.h"
#include "Nester/NesterProcessor.h"

#include <string>

namespace ZelSystem {

class CDbGrPolysObject;

namespace DXF {

// A block template (a DXF block tied to a marker piece and size, or to the
// stand-by area), or an insert record: the template of an INSERT with the
// insert's position, turn, scale, fold and stand-by group.
struct NesterProcessor::BlockData {
    // An empty record: no name, every number 0, flags false, no group.
    BlockData();
    // The insert record of an insert of the template's block.
    BlockData(CDbGrPolysObject* group, BlockData const& tpl, Insert const& insert);

    std::string name;
    short pieceIndex;       // 1-based position in the fabric's piece chain; 0 for stand-by
    short sizeIndex;        // 1-based index in the piece's size list; 0 for stand-by
    bool notPreflipped;
    double x;
    double y;
    double angle;           // degrees
    short yScale;
    short bundle;
    bool placeholder;
    short size;             // the block's SIZE, -1000 without one
    int region;             // 0 piece block, 1 stand-by block
    int fold;               // 0 none, 1 up, 2 down
    CDbGrPolysObject* standByGroup;  // the fabric's; null when there is none
};

// The fold a FOLDABLE comment gives (the text after "FOLDABLE"): "UP" is 1
// and "DOWN" 2 once a leading ":" and the blanks around are taken off,
// anything else 0. Letter case counts.
int foldOf(std::string const& text);

} // namespace DXF
} // namespace ZelSystem
