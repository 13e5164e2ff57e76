#pragma once
// DXF text for fixtures, written group by group.
#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

namespace TrelTest {

// A group-8 value: a layer number, or any text ("2,0", "abc").
struct Layer {
    Layer(int number) : text(std::to_string(number)) {}
    Layer(char const* value) : text(value) {}
    Layer(std::string value) : text(std::move(value)) {}
    std::string text;
};

// Appends code and value lines ("0\nLINE\n8\n1\n..."). Entity calls write
// the entity's usual groups; group() after them adds more to the same
// entity. Numbers are written in their shortest round-trip form; pass a
// string for any other spelling ("1e400", "NaN", "1,5").
class DxfText {
public:
    using XY = std::pair<double, double>;

    DxfText& group(int code, std::string const& value);
    DxfText& group(int code, char const* value) { return group(code, std::string(value)); }
    DxfText& group(int code, double value);
    DxfText& group(int code, int value) { return group(code, std::to_string(value)); }
    // A whole text appended as it is.
    DxfText& raw(std::string const& text);

    DxfText& section(std::string const& name);
    DxfText& endSection();
    // BLOCK with its name, layer, base point (0, 0) and flags 0.
    DxfText& block(std::string const& name, Layer layer = 1);
    DxfText& endBlock();
    // POLYLINE (66 and 70 groups), then one VERTEX per point and SEQEND.
    DxfText& polyline(Layer layer, std::vector<XY> const& points, int flags = 0);
    // The parts of a polyline, for vertices with groups of their own.
    DxfText& beginPolyline(Layer layer, int flags = 0);
    DxfText& vertex(Layer layer, double x, double y);
    // A vertex whose coordinates are written as given ("1e400", "nan").
    DxfText& vertex(Layer layer, std::string const& x, std::string const& y);
    DxfText& seqend();
    DxfText& line(Layer layer, double x1, double y1, double x2, double y2);
    DxfText& point(Layer layer, double x, double y);
    DxfText& text(Layer layer, double x, double y, double height, std::string const& value);
    DxfText& insert(std::string const& name, double x, double y, Layer layer = 0);
    DxfText& eof();

    // HEADER with an AC1009 version, then a BLOCKS section opened.
    DxfText& beginBlocks();
    // Ends the open BLOCKS section with an empty ENTITIES section and EOF.
    DxfText& endFile();

    std::string const& str() const { return m_text; }
    QByteArray bytes() const { return QByteArray(m_text.data(), int(m_text.size())); }

private:
    std::string m_text;
};

} // namespace TrelTest
