/*
 * Builds the nester's records and reads the fold word. An insert record takes piece, size and
 * preflip from its template, and place, turn, scale, bundle and fold from the insert; its region
 * is worked out from the insert's block name.
 */
#include "Nester/BlockData.h"

#include "Nester/NesterNumbers.h"

namespace ZelSystem {
namespace DXF {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

int foldOf(std::string const& text)
{
    // " : UP " loses its blanks and colon and gives 1; an empty text gives 0.
    std::string::size_type first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    if (first < last && text[first] == ':')
        ++first;
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    std::string const word = text.substr(first, last - first);
    if (word == "UP")
        return 1;
    if (word == "DOWN")
        return 2;
    return 0;
}

NesterProcessor::BlockData::BlockData()
    : name(), pieceIndex(0), sizeIndex(0), notPreflipped(false), x(0.0), y(0.0), angle(0.0), yScale(0),
      bundle(0), placeholder(false), size(0), region(0), fold(0), standByGroup(nullptr)
{
}

// A scaleY of -1.0000001 is stored as -1, which placement reads as a mirror.
NesterProcessor::BlockData::BlockData(CDbGrPolysObject* group, BlockData const& tpl, Insert const& insert)
    : name(insert.name), pieceIndex(tpl.pieceIndex), sizeIndex(tpl.sizeIndex), notPreflipped(tpl.notPreflipped),
      x(insert.x), y(insert.y), angle(insert.rotation), yScale(wholeShort(insert.scaleY)),
      bundle(shortOrZero(insert.bundle)), placeholder(insert.placeholder == "TRUE"), size(tpl.size),
      region(NesterProcessor::Retourner_Region_Block_Par_Nom(insert.name)), fold(foldOf(insert.foldable)),
      standByGroup(group)
{
}

} // namespace DXF
} // namespace ZelSystem
