/*
 * Turns a document's marker into JSON and into an SVG picture. The JSON comes in two forms with
 * the same keys in the same order: a JsonTree built whole in memory, and a stream that writes each
 * value as it is reached, so a change to one must be made in the other. The SVG draws the current
 * fabric's layers as panels stacked down the page, all at one scale, using the helpers for
 * coordinates, captions and groups. All of it reads the drawing without changing it, and copes
 * with a missing drawing or fabric.
 */
#include "TrelDB/marker/MarkerDump.h"

#include "TrelDB/Document.h"
#include "TrelDB/JsonWriter.h"
#include "TrelDB/SvgPaths.h"
#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbPieceGrandeurObject.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbStyleObject.h"
#include "TrelDB/marker/CDbStyleObjectTable.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/PlacementObserver.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ZelSystem {
namespace DocumentDump {

// Like the factories after it, sets the kind and just the one field that goes with it; a reader
// must look at kind before using a field.
JsonTree JsonTree::boolean(bool v)
{
    JsonTree t;
    t.kind = Boolean;
    t.flag = v;
    return t;
}

JsonTree JsonTree::integer(long long v)
{
    JsonTree t;
    t.kind = Integer;
    t.whole = v;
    return t;
}

JsonTree JsonTree::number(double v)
{
    JsonTree t;
    t.kind = Number;
    t.real = v;
    return t;
}

JsonTree JsonTree::string(QString const& v)
{
    JsonTree t;
    t.kind = String;
    t.text = v;
    return t;
}

JsonTree JsonTree::array()
{
    JsonTree t;
    t.kind = Array;
    return t;
}

JsonTree JsonTree::object()
{
    JsonTree t;
    t.kind = Object;
    return t;
}

// Appends without looking for the key, so members keep the order of the calls and a repeated key
// is stored twice. Returning the tree itself lets calls be chained.
JsonTree& JsonTree::add(char const* key, JsonTree value)
{
    members.emplace_back(QByteArray(key), std::move(value));
    return *this;
}

JsonTree& JsonTree::push(JsonTree value)
{
    items.push_back(std::move(value));
    return *this;
}

namespace {

// The codes are those Plier_poly stores in a polygon's fold: 1 for the upper edge, 2 for the
// lower. Anything else, 0 included, reads as none.
QString foldName(int fold)
{
    switch (fold) {
    case 1: return QStringLiteral("up");
    case 2: return QStringLiteral("down");
    default: return QStringLiteral("none");
    }
}

} // namespace

JsonTree markerJson(Document const& document, MarkerRecord const& record)
{
    // Holding the shared pointer keeps the drawing alive while the raw fabric, style and layer
    // pointers taken from it are in use.
    boost::shared_ptr<CDbMarkerDrawing> const drawing = document.drawing();
    if (!drawing)
        return JsonTree::null();
    CDbTissusObject const* fabric = drawing->currentFabric();

    JsonTree out = JsonTree::object();
    out.add("fabric", fabric ? JsonTree::string(fabric->name) : JsonTree::null());
    out.add("fabricNumber", JsonTree::integer(drawing->fabricNumber));
    out.add("monoLayer", JsonTree::integer(drawing->monoLayer));
    // A missing style table gives null, while a table without styles gives an empty array, so the
    // two cases stay apart in the output.
    if (drawing->styleTable) {
        JsonTree styles = JsonTree::array();
        for (CDbStyleObject const* s : drawing->styleTable->styles)
            styles.push(s ? JsonTree::string(s->linkName()) : JsonTree::null());
        out.add("styles", std::move(styles));
    } else {
        out.add("styles", JsonTree::null());
    }

    JsonTree placements = JsonTree::array();
    // Without an observer the key is still written, with an empty array.
    if (boost::shared_ptr<PlacementObserver> const observer = document.placementObserver()) {
        for (PlacementObserver::Placement const& p : observer->placements()) {
            placements.push(JsonTree::object()
                                .add("group", JsonTree::integer(p.group))
                                .add("piece", JsonTree::string(p.piece))
                                .add("sizeIndex", JsonTree::integer(p.sizeIndex))
                                .add("kind", JsonTree::string(p.standBy ? QStringLiteral("standBy") : QStringLiteral("piece")))
                                .add("x", JsonTree::number(p.x))
                                .add("y", JsonTree::number(p.y))
                                .add("angle", JsonTree::number(p.angle))
                                .add("rotationBase", JsonTree::integer(p.rotationBase))
                                .add("rotationFine", JsonTree::number(p.rotationFine))
                                .add("symmetryX", JsonTree::boolean(p.symmetryX))
                                .add("symmetryY", JsonTree::boolean(p.symmetryY))
                                .add("preflip", JsonTree::boolean(p.preflip))
                                .add("fold", JsonTree::string(foldName(p.fold)))
                                .oneLine());
        }
    }
    out.add("placements", std::move(placements));

    JsonTree layers = JsonTree::array();
    if (fabric) {
        for (CDbLayerTissuObject const* l : fabric->layers) {
            layers.push(JsonTree::object()
                            .add("occupiedLength", JsonTree::number(l->occupiedLength))
                            .add("standByLength", JsonTree::number(l->standByLength))
                            .add("toPlace", JsonTree::integer(l->toPlace))
                            .add("placed", JsonTree::integer(l->placedCount()))
                            .oneLine());
        }
    }
    out.add("layers", std::move(layers));
    JsonTree table = JsonTree::array();
    for (int n : drawing->monoLayerTable)
        table.push(JsonTree::integer(n));
    out.add("monoLayerTable", std::move(table));
    JsonTree calls = JsonTree::array();
    for (QString const& c : record.calls)
        calls.push(JsonTree::string(c));
    out.add("calls", std::move(calls));
    return out;
}

// Streaming twin of markerJson: nothing is gathered first, so a long call list need not exist as a
// tree. Each key must be followed by exactly one value, and each beginObject or beginArray by its
// own end.
void writeMarkerJson(JsonStream& out, Document const& document, MarkerRecord const& record)
{
    boost::shared_ptr<CDbMarkerDrawing> const drawing = document.drawing();
    if (!drawing) {
        // A lone null stands for the whole marker, as in markerJson, and no object has been opened
        // yet that would need closing.
        out.value(Json::null());
        return;
    }
    CDbTissusObject const* fabric = drawing->currentFabric();

    out.beginObject();
    out.key("fabric");
    out.value(fabric ? Json::string(fabric->name) : Json::null());
    out.key("fabricNumber");
    out.value(Json::integer(drawing->fabricNumber));
    out.key("monoLayer");
    out.value(Json::integer(drawing->monoLayer));
    out.key("styles");
    if (drawing->styleTable) {
        out.beginArray();
        for (CDbStyleObject const* s : drawing->styleTable->styles)
            out.value(s ? Json::string(s->linkName()) : Json::null());
        out.end();
    } else {
        out.value(Json::null());
    }

    out.key("placements");
    out.beginArray();
    if (boost::shared_ptr<PlacementObserver> const observer = document.placementObserver()) {
        for (PlacementObserver::Placement const& p : observer->placements()) {
            out.value(Json::object()
                          .add("group", Json::integer(p.group))
                          .add("piece", Json::string(p.piece))
                          .add("sizeIndex", Json::integer(p.sizeIndex))
                          .add("kind", Json::string(p.standBy ? QStringLiteral("standBy") : QStringLiteral("piece")))
                          .add("x", Json::number(p.x))
                          .add("y", Json::number(p.y))
                          .add("angle", Json::number(p.angle))
                          .add("rotationBase", Json::integer(p.rotationBase))
                          .add("rotationFine", Json::number(p.rotationFine))
                          .add("symmetryX", Json::boolean(p.symmetryX))
                          .add("symmetryY", Json::boolean(p.symmetryY))
                          .add("preflip", Json::boolean(p.preflip))
                          .add("fold", Json::string(foldName(p.fold)))
                          .oneLine());
        }
    }
    out.end();

    out.key("layers");
    out.beginArray();
    if (fabric) {
        for (CDbLayerTissuObject const* l : fabric->layers) {
            out.value(Json::object()
                          .add("occupiedLength", Json::number(l->occupiedLength))
                          .add("standByLength", Json::number(l->standByLength))
                          .add("toPlace", Json::integer(l->toPlace))
                          .add("placed", Json::integer(l->placedCount()))
                          .oneLine());
        }
    }
    out.end();
    out.key("monoLayerTable");
    out.beginArray();
    for (int n : drawing->monoLayerTable)
        out.value(Json::integer(n));
    out.end();
    out.key("calls");
    out.beginArray();
    QByteArray text;
    for (QString const& c : record.calls) {
        // One buffer serves all the calls; it has to be emptied each time because appendJsonString
        // adds to what is there.
        text.resize(0);
        appendJsonString(text, c);
        out.value(text);
    }
    out.end();
    // Closes the outer object; the end before it closed the calls array.
    out.end();
}

// ---------------------------------------------------------------- SVG

namespace {

QByteArray num(double v) { return svgNumber(v); }

// The extent of marker coordinates, groups' polygons among them.
struct MarkerExtent : Extent {
    using Extent::add;
    // Adds an overload next to the inherited one for a single point. The using declaration above
    // is needed because this name would otherwise hide the base's.
    void add(CDbGrPolysObject const& g)
    {
        for (CDbPolygone const* p : g.polygons)
            for (t_Point2D const& q : p->points)
                add(q.x, q.y);
    }
};

// Marker coordinates into one panel, y axis up.
struct PanelMap {
    double left;    // panel's inner left edge, SVG units
    double bottom;  // panel's inner bottom edge
    double scale;
    double minX;
    double minY;
    double sx(double x) const { return left + (x - minX) * scale; }
    // SVG's y grows downwards, so the marker's y is subtracted from the bottom edge. With bottom
    // 644, scale 0.4 and minY 0, a y of 100 comes out at 604.
    double sy(double y) const { return bottom - (y - minY) * scale; }
    QByteArray at(double x, double y) const { return num(sx(x)) + ' ' + num(sy(y)); }
};

// Builds the path data of a closed outline in panel coordinates. Points with a NaN or infinite
// coordinate are dropped and their neighbours joined directly; if none is left the result is
// empty, which drawGroup takes as nothing to draw.
QByteArray polygonPath(CDbPolygone const& polygon, PanelMap const& map)
{
    QByteArray d;
    for (t_Point2D const& p : polygon.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        // The first point kept, not the first in the list, gets the move command, so a dropped
        // leading point still leaves a valid path.
        d += (d.isEmpty() ? "M " : " L ") + map.at(p.x, p.y);
    }
    if (!d.isEmpty())
        d += " Z";
    return d;
}

// The piece name of the group's first polygon, or the group's own name when there is no polygon or
// it has no piece.
QString groupCaption(CDbGrPolysObject const& g)
{
    CDbPolygone const* first = g.polygons.empty() ? nullptr : g.polygons.front();
    return first && first->piece ? first->piece->name : g.name;
}

// Second caption line, such as "size 38, 180°, sym X, fold up". Size, preflip and fold come from
// the first polygon, angle and symmetry from the group; parts at their default are left out, so
// the text can be empty.
QString groupDetails(CDbGrPolysObject const& g)
{
    QStringList parts;
    CDbPolygone const* head = g.polygons.empty() ? nullptr : g.polygons.front();
    if (head && head->piece) {
        CDbPieceGrandeurObject const* size = head->piece->sizeAt(head->sizeIndex);
        // Falls back to the raw index, marked with #, when the piece has no size at that index.
        parts << (size ? QStringLiteral("size %1").arg(size->sizeNumber) : QStringLiteral("size #%1").arg(head->sizeIndex));
    }
    if (g.wholeAngle != 0.0)
        parts << QStringLiteral("%1°").arg(g.wholeAngle);
    if (g.symX)
        parts << QStringLiteral("sym X");
    if (g.symY)
        parts << QStringLiteral("sym Y");
    CDbPolygone const* first = g.polygons.empty() ? nullptr : g.polygons.front();
    if (first && first->preflipped)
        parts << QStringLiteral("preflip");
    if (first && first->fold)
        parts << QStringLiteral("fold %1").arg(first->fold == 1 ? "up" : "down");
    return parts.join(QStringLiteral(", "));
}

// Draws one group as an SVG element: its title, its outlines, then its caption on top of them. A
// null dash means a solid outline. Folded halves ignore fill and dash and are drawn dotted and
// unfilled.
void drawGroup(QByteArray& out, CDbGrPolysObject const& g, PanelMap const& map, char const* fill, char const* stroke,
               char const* dash, char const* textColour)
{
    out += "<g class=\"group\"><title>" + xmlText(groupCaption(g)) + "</title>\n";
    for (CDbPolygone const* p : g.polygons) {
        QByteArray const d = polygonPath(*p, map);
        if (d.isEmpty())
            continue;
        if (p->foldCopy)
            out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + stroke + "\" stroke-dasharray=\"2 3\"/>\n";
        else
            out += "<path d=\"" + d + "\" fill=\"" + fill + "\" stroke=\"" + stroke + "\" stroke-width=\"1.2\""
                   + (dash ? QByteArray(" stroke-dasharray=\"") + dash + "\"" : QByteArray()) + "/>\n";
    }
    // Folded halves are left out of this box, so the caption sits in the middle of the original
    // polygons rather than on the fold line.
    MarkerExtent box;
    for (CDbPolygone const* p : g.polygons)
        if (!p->foldCopy)
            for (t_Point2D const& q : p->points)
                box.add(q.x, q.y);
    // A group with no points outside its folded halves has no centre to put text at and stays
    // without a caption.
    if (!box.empty()) {
        double const cx = map.sx((box.minX + box.maxX) / 2.0), cy = map.sy((box.minY + box.maxY) / 2.0);
        out += "<text x=\"" + num(cx) + "\" y=\"" + num(cy) + "\" font-size=\"10\" text-anchor=\"middle\" fill=\""
               + textColour + "\">" + xmlText(groupCaption(g)) + "</text>\n";
        QString const details = groupDetails(g);
        if (!details.isEmpty())
            out += "<text x=\"" + num(cx) + "\" y=\"" + num(cy + 11) + "\" font-size=\"8\" text-anchor=\"middle\" fill=\""
                   + textColour + "\">" + xmlText(details) + "</text>\n";
    }
    out += "</g>\n";
}

} // namespace

QByteArray markerSvg(Document const& document)
{
    // All in SVG units, not marker units.
    double const kMaxPanelWidth = 1000.0, kMaxPanelHeight = 600.0, kMinWidth = 700.0, kMargin = 20.0,
                 kTitle = 24.0, kGap = 30.0, kLegend = 36.0;
    boost::shared_ptr<CDbMarkerDrawing> const drawing = document.drawing();
    CDbTissusObject const* fabric = drawing ? drawing->currentFabric() : nullptr;

    // Null layers are dropped here, so the loops below can dereference without checking.
    std::vector<CDbLayerTissuObject const*> layers;
    if (fabric)
        for (CDbLayerTissuObject const* l : fabric->layers)
            if (l)
                layers.push_back(l);

    // One scale for every layer: the fabric's width and every group fit.
    MarkerExtent world;
    // The origin is always part of the extent, which keeps the fabric's starting corner in view
    // and gives the extent a point even without layers.
    world.add(0.0, 0.0);
    if (fabric && fabric->width > 0.0)
        world.add(0.0, fabric->width);
    for (CDbLayerTissuObject const* l : layers) {
        // Makes room for the red line even where no group reaches that far.
        world.add(l->occupiedLength, 0.0);
        for (auto const& g : l->placedGroups)
            world.add(*g);
        for (auto const& g : l->groupsToPlace)
            world.add(*g);
    }
    // The fabric goes on past what is drawn of it.
    double const fabricEnd = world.maxX + (world.maxX - world.minX) * 0.05;
    // Must follow the computation of fabricEnd and come before the spans are taken. With x running
    // from 0 to 1000 the fabric is drawn to 1050, and the scale allows for it.
    world.add(fabricEnd, 0.0);
    double const spanX = world.maxX - world.minX, spanY = world.maxY - world.minY;
    // Fits the width first, then shrinks further if the height is still too large. Spans of 2000
    // by 1500 give 0.5, which would be 750 high, so the scale becomes 600 / 1500 = 0.4 and the
    // panel 800 by 600.
    double scale = spanX > 0.0 ? kMaxPanelWidth / spanX : 1.0;
    if (spanY > 0.0 && spanY * scale > kMaxPanelHeight)
        scale = kMaxPanelHeight / spanY;
    // Catches a scale that is infinite, NaN, zero or negative; the negated comparison is also true
    // for NaN.
    if (!std::isfinite(scale) || !(scale > 0.0))
        scale = 1.0;
    double const panelH = std::max(60.0, spanY * scale);
    // At least one panel is counted, which leaves room for the message when there are no layers
    // and keeps the unsigned n - 1 below from wrapping round.
    std::size_t const n = std::max<std::size_t>(layers.size(), 1);
    double const width = std::max(kMinWidth, 2 * kMargin + spanX * scale);
    // Two panels 600 high need 40 + 2 * 624 + 30 + 36 = 1354: margins, titled panels, one gap
    // between them and the legend.
    double const height = 2 * kMargin + double(n) * (kTitle + panelH) + double(n - 1) * kGap + kLegend;

    QByteArray out =
        svgStart(width, height, fabric ? QStringLiteral("marker %1").arg(fabric->name) : QStringLiteral("marker"));
    if (layers.empty()) {
        // This early return has to close the svg element itself.
        out += "<text x=\"" + num(width / 2) + "\" y=\"" + num(height / 2)
               + "\" font-size=\"14\" text-anchor=\"middle\" fill=\"#666\">no fabric</text>\n</svg>\n";
        return out;
    }

    for (std::size_t i = 0; i < layers.size(); ++i) {
        CDbLayerTissuObject const& l = *layers[i];
        // With panels 600 high the second one starts at 20 + 654 = 674, and its bottom edge lies
        // at 674 + 24 + 600 = 1298.
        double const top = kMargin + double(i) * (kTitle + panelH + kGap);
        // The map differs between layers only in its bottom edge; sharing the scale and origin
        // keeps the panels comparable by eye.
        PanelMap const map{kMargin, top + kTitle + panelH, scale, world.minX, world.minY};
        out += "<g class=\"layer\">\n";
        out += "<text x=\"" + num(kMargin) + "\" y=\"" + num(top + 15) + "\" font-size=\"13\">"
               + xmlText(
                   QStringLiteral("%1, layer %2%3: occupied length %4, stand-by length %5, %6 placed, %7 to place")
                       .arg(fabric->name)
                       .arg(i + 1)
                       .arg(drawing->monoLayer == short(i + 1) ? QStringLiteral(" (mono layer)") : QString())
                       .arg(l.occupiedLength)
                       .arg(l.standByLength)
                       .arg(l.placedCount())
                       .arg(l.toPlace))
               + "</text>\n";
        // The fabric: its width across, as far as anything reaches along.
        double const fabricTop = fabric->width > 0.0 ? fabric->width : world.maxY;
        // An SVG rectangle is placed by its upper left corner, so y comes from the fabric's far
        // edge and the height runs down to marker y 0.
        out += "<rect x=\"" + num(map.sx(0.0)) + "\" y=\"" + num(map.sy(fabricTop)) + "\" width=\""
               + num(fabricEnd * scale) + "\" height=\"" + num(fabricTop * scale)
               + "\" fill=\"#eef3f9\" stroke=\"#6d8cb0\"/>\n";
        // Painted over the pale fabric and under the groups, since later SVG elements cover
        // earlier ones. A length of zero or one that is not finite draws neither the darker part
        // nor the red line.
        if (l.occupiedLength > 0.0 && std::isfinite(l.occupiedLength)) {
            out += "<rect x=\"" + num(map.sx(0.0)) + "\" y=\"" + num(map.sy(fabricTop)) + "\" width=\""
                   + num(l.occupiedLength * scale) + "\" height=\"" + num(fabricTop * scale)
                   + "\" fill=\"#dde7f3\" stroke=\"none\"/>\n";
            out += "<path d=\"M " + map.at(l.occupiedLength, world.minY) + " L " + map.at(l.occupiedLength, world.maxY)
                   + "\" stroke=\"#c03030\" stroke-dasharray=\"6 4\"/>\n";
        }
        // The list holds two sorts of group told apart by state: 0 is still waiting, anything else
        // is a stand-by group already placed. Two passes put the waiting ones underneath, and the
        // placed groups after them end up on top.
        for (auto const& g : l.groupsToPlace)
            if (g->state == 0)
                drawGroup(out, *g, map, "none", "#999", "4 3", "#888");
        for (auto const& g : l.groupsToPlace)
            if (g->state != 0)
                drawGroup(out, *g, map, "#e2f1e4", "#2a7a3a", nullptr, "#1d5a2a");
        for (auto const& g : l.placedGroups)
            drawGroup(out, *g, map, "#f3efe4", "black", nullptr, "#333");
        out += "</g>\n";
    }
    // Has to be kept in step with the colours and dashes passed to drawGroup and used for the
    // fabric above.
    char const* const legend[] = {"blue: the fabric, darker where occupied; red line: the occupied length",
                                  "black: pieces placed; green: stand-by groups placed; grey, dashed: groups waiting; "
                                  "dotted: folded halves"};
    // The last line sits on the bottom margin and the first 14 units above it.
    for (int k = 0; k < 2; ++k)
        out += "<text x=\"" + num(kMargin) + "\" y=\"" + num(height - kMargin - 14 * (1 - k)) + "\" font-size=\"10\" "
               "fill=\"#555\">" + xmlText(QString::fromUtf8(legend[k])) + "</text>\n";
    out += "</svg>\n";
    return out;
}

} // namespace DocumentDump
} // namespace ZelSystem
