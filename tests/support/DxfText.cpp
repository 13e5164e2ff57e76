/*
 * Builds DXF text by appending to one string, where each group is a code line followed by a value
 * line. The entity and section calls are chains over group(), which returns the object itself so
 * that calls can be strung together. Nothing checks nesting or order: the caller pairs block()
 * with endBlock(), section() with endSection() and beginPolyline() with seqend(), and can leave
 * one out to make a malformed file.
 */
#include "support/DxfText.h"

#include <charconv>

namespace TrelTest {

DxfText& DxfText::group(int code, std::string const& value)
{
    m_text += std::to_string(code);
    m_text += '\n';
    m_text += value;
    m_text += '\n';
    return *this;
}

DxfText& DxfText::group(int code, double value)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign stays a point, and it writes no terminating
    // zero, which is why the string ends at r.ptr. For example 0.5 gives "0.5" and 10.0 gives
    // "10".
    std::to_chars_result const r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return group(code, std::string(buffer, r.ptr));
}

DxfText& DxfText::raw(std::string const& text)
{
    m_text += text;
    return *this;
}

DxfText& DxfText::section(std::string const& name) { return group(0, "SECTION").group(2, name); }
DxfText& DxfText::endSection() { return group(0, "ENDSEC"); }

DxfText& DxfText::block(std::string const& name, Layer layer)
{
    return group(0, "BLOCK").group(2, name).group(8, layer.text).group(10, 0.0).group(20, 0.0).group(70, 0);
}

DxfText& DxfText::endBlock() { return group(0, "ENDBLK"); }

DxfText& DxfText::polyline(Layer layer, std::vector<XY> const& points, int flags)
{
    // An empty point list still gives a POLYLINE directly followed by SEQEND.
    beginPolyline(layer, flags);
    for (XY const& p : points)
        vertex(layer, p.first, p.second);
    return seqend();
}

DxfText& DxfText::beginPolyline(Layer layer, int flags)
{
    // Group 66 with value 1 announces that VERTEX records follow, so the vertices and then
    // seqend() have to come next.
    return group(0, "POLYLINE").group(8, layer.text).group(66, 1).group(70, flags);
}

DxfText& DxfText::vertex(Layer layer, double x, double y)
{
    return group(0, "VERTEX").group(8, layer.text).group(10, x).group(20, y);
}

DxfText& DxfText::vertex(Layer layer, std::string const& x, std::string const& y)
{
    return group(0, "VERTEX").group(8, layer.text).group(10, x).group(20, y);
}

DxfText& DxfText::seqend() { return group(0, "SEQEND"); }

DxfText& DxfText::line(Layer layer, double x1, double y1, double x2, double y2)
{
    return group(0, "LINE").group(8, layer.text).group(10, x1).group(20, y1).group(11, x2).group(21, y2);
}

DxfText& DxfText::point(Layer layer, double x, double y)
{
    return group(0, "POINT").group(8, layer.text).group(10, x).group(20, y);
}

DxfText& DxfText::text(Layer layer, double x, double y, double height, std::string const& value)
{
    return group(0, "TEXT").group(8, layer.text).group(10, x).group(20, y).group(40, height).group(1, value);
}

DxfText& DxfText::insert(std::string const& name, double x, double y, Layer layer)
{
    return group(0, "INSERT").group(8, layer.text).group(2, name).group(10, x).group(20, y);
}

DxfText& DxfText::eof() { return group(0, "EOF"); }

DxfText& DxfText::beginBlocks()
{
    return section("HEADER").group(9, "$ACADVER").group(1, "AC1009").endSection().section("BLOCKS");
}

// The first endSection() closes the section that beginBlocks() left open, so each block must
// already have been ended.
DxfText& DxfText::endFile() { return endSection().section("ENTITIES").endSection().eof(); }

} // namespace TrelTest
