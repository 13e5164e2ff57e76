/*
 * Turns the comma-separated code in an entity's name into a layer and, for certain numbers, a
 * notch or punch holes, then stores the geometry in the collections of the piece being read. The
 * callbacks parse the code afresh from the parser state, so no code carries over between records.
 * Vertices and lines are dropped while their target collection is null. A vertex takes its mark
 * from the second number, a line from the first.
 */
#include "Pattern/TIIPProcessor.h"

#include "AssertionError.h"

#include <climits>

namespace ZelSystem {
namespace DXF {

namespace {

double const kSamePoint = 1e-12;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One number of a code, from first to last, read like atoi; 0 when it
// does not fit in 16 bits.
short codeNumber(char const* first, char const* last)
{
    while (first != last && isBlank(*first))
        ++first;
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-'))
        negative = *first++ == '-';
    // The bound is checked after each digit, so a long run of digits cannot overflow the long. It
    // lets 32768 through because "-32768" is valid; a positive 32768 is turned into 0 by the final
    // range test.
    long value = 0;
    for (; first != last && *first >= '0' && *first <= '9'; ++first) {
        value = value * 10 + (*first - '0');
        if (value > SHRT_MAX + 1L)
            return 0;
    }
    if (negative)
        value = -value;
    return value < SHRT_MIN || value > SHRT_MAX ? 0 : short(value);
}

struct Code {
    short numbers[4] = {0, 0, 0, 0};
};

Code readCode(std::string const& text)
{
    Code code;
    char const* piece = text.data();
    char const* const end = piece + text.size();
    // Pieces map to slots by position, so "5,,9" gives 5, 0, 9, 0 and "1,0" leaves the last two at
    // 0.
    for (int i = 0; i < 4 && !text.empty(); ++i) {
        char const* comma = piece;
        while (comma != end && *comma != ',')
            ++comma;
        code.numbers[i] = codeNumber(piece, comma);
        // Stops before piece would step past the end of the text.
        if (comma == end)
            break;
        piece = comma + 1;
    }
    return code;
}

short layerOfType(short type)
{
    switch (type) {
    case 1: return 1;
    case 2: return 14;
    case 3: return 7;
    case 4: return 6;
    case 7: return 5;
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11: return 3;
    default: return 0;
    }
}

// The layer of an entity: from its code's line type, else its group 8.
int layerOf(Code const& code, ParseState const& state)
{
    // A positive number missing from the table, such as 12, gives layer 0 and not the group 8
    // layer; only zero or a negative number falls back.
    return code.numbers[0] >= 1 ? layerOfType(code.numbers[0]) : state.layer;
}

bool isPunchHole(short number) { return number == 9 || number == 10 || number == 11; }

} // namespace

void parseTIIPCode(std::string const& text, std::vector<short>& codes)
{
    ZEL_ASSERT(codes.size() >= 4);
    Code const code = readCode(text);
    // Clears elements past the fourth too, so a longer vector keeps nothing of an earlier code.
    std::fill(codes.begin(), codes.end(), short(0));
    for (int i = 0; i < 4; ++i)
        codes[std::size_t(i)] = code.numbers[i];
}

short TiipLayer(std::vector<short> const& codes) { return codes.empty() ? short(0) : layerOfType(codes.front()); }

TIIPProcessor::TIIPProcessor() : PatternProcessor("tiip_import_options", "TIIPProcessor", true) {}

TIIPProcessor::~TIIPProcessor() = default;


void TIIPProcessor::addKeyedText(QString const& key, QString const& value, QString const& whole, Text const& text,
                                 QString const& style, DxfPieces& piece) const
{
    if (key == QLatin1String("COMMENT")) {
        piece.pieceTexts << ZelText(text.x, text.y, text.height, text.angle, value.trimmed(), style);
        return;
    }
    QString t = whole;
    // The six characters are the key and one separator: "PIECE: A1" becomes "PIECE NAME: A1".
    if (key == QLatin1String("PIECE"))
        t.replace(0, 6, QStringLiteral("PIECE NAME:"));
    piece.infoTexts << ZelText(text.x, text.y, text.height, text.angle, t, style);
}

void TIIPProcessor::onBeginPolyline(ParseState const& state)
{
    beginPolyline(state, layerOf(readCode(state.name), state));
}

void TIIPProcessor::onNewVertex(ParseState const& state)
{
    if (!currentVertices)
        return;
    Code const code = readCode(state.name);
    Point vertex;
    vertex.layer = layerOf(code, state);
    // Without a positive first number the second is ignored, so "0,9" makes a plain vertex.
    if (code.numbers[0] >= 1) {
        if (code.numbers[1] == 2) {
            // A notch, as a layer-4 point on the vertex would make it.
            vertex.kind = 3;
            vertex.z = state.z;
            vertex.angle = state.angle;
            vertex.thickness = state.thickness;
        } else if (isPunchHole(code.numbers[1])) {
            if (!currentPunchHoles)
                return;
            // Stored before the repeat test below, so a hole on the previous vertex's position is
            // still recorded; otherwise the vertex also joins the polyline.
            Point hole = vertex;
            hole.x = state.x;
            hole.y = state.y;
            currentPunchHoles->push_back(hole);
        }
    }
    vertex.x = state.x;
    vertex.y = state.y;
    // Only the previous vertex is compared, so a closing vertex back on the first position is
    // kept.
    if (!currentVertices->empty() && isSamePos(currentVertices->back(), vertex, kSamePoint)) {
        // A notch drawn as a repeat of the vertex before marks that vertex.
        Point& last = currentVertices->back();
        if (vertex.kind == 3) {
            last.kind = 3;
            last.z = vertex.z;
            last.angle = vertex.angle;
            last.thickness = vertex.thickness;
        }
        return;
    }
    currentVertices->push_back(vertex);
}

void TIIPProcessor::onNewLine(ParseState const& state)
{
    if (!currentLines)
        return;
    Code const code = readCode(state.name);
    Line line;
    line.layer = layerOf(code, state);
    line.start.x = state.x;
    line.start.y = state.y;
    line.end.x = state.x2;
    line.end.y = state.y2;
    bool const point = isSamePos(line.start, line.end, kSamePoint);
    // A line coded 9 from (0,0) to (5,0) adds a hole at both ends and is still stored as a line on
    // layer 3; a line of no length adds one hole whatever its code.
    if (isPunchHole(code.numbers[0]) || point) {
        if (!currentPunchHoles) {
            if (isPunchHole(code.numbers[0]))
                return;
        } else {
            // One punch hole per distinct position.
            currentPunchHoles->push_back(line.start);
            if (!point)
                currentPunchHoles->push_back(line.end);
        }
    }
    // A line of no length is a punch hole only, and takes no running index.
    if (point)
        return;
    line.index = runningIndex++;
    currentLines->push_back(line);
}

} // namespace DXF
} // namespace ZelSystem
