#include "TrelDB/SvgDump.h"

#include "TrelDB/Document.h"
#include "TrelDB/marker/MarkerDump.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace ZelSystem {
namespace DocumentDump {
namespace {

// ---------------------------------------------------------------- SVG

struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void add(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void add(ZelPoint const* p)
    {
        if (p)
            add(p->x, p->y);
    }
    bool empty() const { return !(minX <= maxX); }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

void addContours(Box& box, std::vector<boost::shared_ptr<ZelContour>> const& list)
{
    for (auto const& c : list) {
        if (!c)
            continue;
        for (ZelContour::Element const& e : c->elements()) {
            box.add(e.point.get());
            if (e.curve) {
                box.add(e.curve->p1().get());
                box.add(e.curve->p2().get());
                box.add(e.curve->control().get());
            }
        }
    }
}

Box pieceBox(Piece const& piece)
{
    Box box;
    addContours(box, piece.contours);
    addContours(box, piece.sewingContours);
    addContours(box, piece.internalLines);
    for (auto const& p : piece.punchHoles)
        box.add(p.get());
    for (auto const& m : piece.mirrorLines) {
        box.add(m.first.get());
        box.add(m.second.get());
    }
    for (ZelText const& t : piece.texts)
        box.add(t.x, t.y);
    for (ZelText const& t : piece.infoTexts)
        box.add(t.x, t.y);
    return box;
}

// Text content or attribute value: escaped, and without the characters XML forbids.
QByteArray xmlText(QString const& text)
{
    QString out;
    for (uint c : text.toUcs4()) {
        bool const allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                             || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            continue;
        switch (c) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        default: out += QString::fromUcs4(&c, 1);
        }
    }
    return out.toUtf8();
}

QByteArray num(double v) { return std::isfinite(v) ? QByteArray::number(v, 'f', 2) : QByteArray("0"); }

// Maps document coordinates into one cell: y axis up, common scale.
struct CellMap {
    double originX;  // cell's inner left edge, SVG units
    double originY;  // cell's inner bottom edge, SVG units
    double scale;
    double minX;
    double minY;
    double offsetX;  // centres the piece within the cell
    double offsetY;

    bool finite(ZelPoint const* p) const { return p && std::isfinite(p->x) && std::isfinite(p->y); }
    double sx(double x) const { return originX + offsetX + (x - minX) * scale; }
    double sy(double y) const { return originY - offsetY - (y - minY) * scale; }
    QByteArray at(double x, double y) const { return num(sx(x)) + ' ' + num(sy(y)); }
    QByteArray at(ZelPoint const* p) const { return at(p->x, p->y); }
};

// The path of a contour: straight from point to point, except where a curve
// starts at a point and ends at a later one, which it replaces. Curves that
// fit nowhere in the point order are drawn on their own.
QByteArray contourPath(ZelContour const& contour, CellMap const& map)
{
    std::vector<ZelPoint const*> points;
    std::vector<ZelCurve const*> curves;
    for (ZelContour::Element const& e : contour.elements()) {
        if (e.curve)
            curves.push_back(e.curve.get());
        else if (e.point)
            points.push_back(e.point.get());
    }
    auto drawable = [&map](ZelCurve const* c) {
        return map.finite(c->p1().get()) && map.finite(c->p2().get()) && map.finite(c->control().get());
    };
    std::vector<bool> used(curves.size(), false);
    QByteArray d;
    bool penDown = false;  // the pen stands on points[i]
    std::size_t i = 0;
    while (i < points.size()) {
        ZelPoint const* p = points[i];
        if (!map.finite(p)) {
            penDown = false;
            ++i;
            continue;
        }
        if (!penDown) {
            d += (d.isEmpty() ? "M " : " M ") + map.at(p);
            penDown = true;
        }
        bool curved = false;
        for (std::size_t k = 0; k < curves.size() && !curved; ++k) {
            ZelCurve const* c = curves[k];
            if (used[k] || c->p1().get() != p || !drawable(c))
                continue;
            auto end = std::find(points.begin() + std::ptrdiff_t(i) + 1, points.end(), c->p2().get());
            if (end == points.end())
                continue;
            used[k] = true;
            d += " Q " + map.at(c->control().get()) + ' ' + map.at(c->p2().get());
            i = std::size_t(end - points.begin());
            curved = true;
        }
        if (curved)
            continue;
        if (i + 1 < points.size() && map.finite(points[i + 1]))
            d += " L " + map.at(points[i + 1]);
        else
            penDown = false;
        ++i;
    }
    for (std::size_t k = 0; k < curves.size(); ++k) {
        ZelCurve const* c = curves[k];
        if (used[k] || !drawable(c))
            continue;
        d += (d.isEmpty() ? "M " : " M ") + map.at(c->p1().get()) + " Q " + map.at(c->control().get()) + ' '
             + map.at(c->p2().get());
    }
    return d;
}

} // namespace

QByteArray toSvg(Document const& document)
{
    if (document.drawing())
        return markerSvg(document);
    // Cell geometry, SVG units: the largest piece extent fills kCell.
    double const kCell = 300.0, kMinInner = 60.0, kPad = 16.0, kCaption = 22.0, kGap = 12.0, kMargin = 16.0;

    std::vector<Piece const*> pieces;
    for (auto const& p : document.pieces())
        if (p)
            pieces.push_back(p.get());
    std::vector<Box> boxes;
    double maxW = 0.0, maxH = 0.0;
    for (Piece const* p : pieces) {
        boxes.push_back(pieceBox(*p));
        if (!boxes.back().empty()) {
            maxW = std::max(maxW, boxes.back().width());
            maxH = std::max(maxH, boxes.back().height());
        }
    }
    double span = std::max(maxW, maxH);
    if (!(span > 0.0) || !std::isfinite(span))
        span = std::isfinite(span) ? 1.0 : std::numeric_limits<double>::max();
    double const scale = kCell / span;
    double const innerW = std::max(kMinInner, maxW * scale);
    double const innerH = std::max(kMinInner, maxH * scale);
    double const cellW = innerW + 2 * kPad;
    double const cellH = innerH + 2 * kPad + kCaption;
    int const n = int(pieces.size());
    int const cols = n > 0 ? int(std::ceil(std::sqrt(double(n)))) : 1;
    int const rows = n > 0 ? (n + cols - 1) / cols : 1;
    double const width = 2 * kMargin + cols * cellW + (cols - 1) * kGap;
    double const height = 2 * kMargin + rows * cellH + (rows - 1) * kGap;

    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height)
           + "\" viewBox=\"0 0 " + num(width) + ' ' + num(height) + "\" font-family=\"sans-serif\">\n";
    out += "<title>" + xmlText(QStringLiteral("%1 pieces").arg(n)) + "</title>\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + num(width) + "\" height=\"" + num(height) + "\" fill=\"white\"/>\n";
    if (n == 0) {
        out += "<text x=\"" + num(width / 2) + "\" y=\"" + num(height / 2)
               + "\" font-size=\"14\" text-anchor=\"middle\" fill=\"#666\">no pieces</text>\n";
    }

    for (int index = 0; index < n; ++index) {
        Piece const& piece = *pieces[std::size_t(index)];
        Box const& box = boxes[std::size_t(index)];
        double const left = kMargin + (index % cols) * (cellW + kGap);
        double const top = kMargin + (index / cols) * (cellH + kGap);
        out += "<g class=\"piece\">\n<title>" + xmlText(piece.name()) + "</title>\n";
        out += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(cellW) + "\" height=\""
               + num(cellH) + "\" fill=\"none\" stroke=\"#d0d0d0\"/>\n";
        out += "<text x=\"" + num(left + cellW / 2) + "\" y=\"" + num(top + cellH - 7)
               + "\" font-size=\"12\" text-anchor=\"middle\">"
               + xmlText(QStringLiteral("%1. %2").arg(index + 1).arg(piece.name())) + "</text>\n";
        if (box.empty()) {
            out += "<text x=\"" + num(left + cellW / 2) + "\" y=\"" + num(top + kPad + innerH / 2)
                   + "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#888\">(empty)</text>\n</g>\n";
            continue;
        }
        CellMap map{left + kPad,
                    top + kPad + innerH,
                    scale,
                    box.minX,
                    box.minY,
                    (innerW - box.width() * scale) / 2,
                    (innerH - box.height() * scale) / 2};

        auto paths = [&](std::vector<boost::shared_ptr<ZelContour>> const& list, char const* style) {
            for (auto const& c : list) {
                if (!c)
                    continue;
                QByteArray const d = contourPath(*c, map);
                if (!d.isEmpty())
                    out += "<path d=\"" + d + "\" " + style + "/>\n";
            }
        };
        paths(piece.contours, "fill=\"#f3efe4\" fill-rule=\"evenodd\" stroke=\"black\" stroke-width=\"1.5\"");
        paths(piece.sewingContours, "fill=\"none\" stroke=\"#2a8a2a\" stroke-dasharray=\"2 3\"");
        paths(piece.internalLines, "fill=\"none\" stroke=\"#1f5fbf\" stroke-dasharray=\"6 4\"");
        for (auto const& m : piece.mirrorLines) {
            if (!map.finite(m.first.get()) || !map.finite(m.second.get()))
                continue;
            out += "<path d=\"M " + map.at(m.first.get()) + " L " + map.at(m.second.get())
                   + "\" fill=\"none\" stroke=\"#b03060\" stroke-dasharray=\"10 3 2 3\"/>\n";
        }
        // the grain direction: an arrow through the middle of the piece
        if (std::isfinite(piece.rotation)) {
            double const half = 0.35 * std::max(box.width(), box.height());
            double const cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
            double const ux = std::cos(piece.rotation), uy = std::sin(piece.rotation);
            double const x0 = map.sx(cx - ux * half), y0 = map.sy(cy - uy * half);
            double const x1 = map.sx(cx + ux * half), y1 = map.sy(cy + uy * half);
            if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
                // the head, in drawing units: two strokes back from the tip
                double const sx = ux, sy = -uy, head = 8.0, spread = 0.45;
                double const c = std::cos(spread), s = std::sin(spread);
                double const ax = x1 - head * (sx * c - sy * s), ay = y1 - head * (sy * c + sx * s);
                double const bx = x1 - head * (sx * c + sy * s), by = y1 - head * (sy * c - sx * s);
                out += "<path class=\"grain\" d=\"M " + num(x0) + ' ' + num(y0) + " L " + num(x1) + ' ' + num(y1)
                       + " M " + num(ax) + ' ' + num(ay) + " L " + num(x1) + ' ' + num(y1) + " L " + num(bx) + ' '
                       + num(by) + "\" fill=\"none\" stroke=\"#6a3d9a\" stroke-width=\"1.2\"/>\n";
            }
        }
        for (auto const& h : piece.punchHoles) {
            if (!map.finite(h.get()))
                continue;
            double const x = map.sx(h->x), y = map.sy(h->y);
            out += "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"3\" fill=\"none\" stroke=\"#c00000\"/>\n";
        }
        // point marks of the cut contours: squares for corners, dots for curve
        // points, crosses for control points, a tick in the notch direction
        for (auto const& c : piece.contours) {
            if (!c)
                continue;
            for (ZelContour::Element const& e : c->elements()) {
                if (e.curve) {
                    ZelPoint const* k = e.curve->control().get();
                    if (!map.finite(k))
                        continue;
                    double const x = map.sx(k->x), y = map.sy(k->y);
                    out += "<path d=\"M " + num(x - 2) + ' ' + num(y - 2) + " L " + num(x + 2) + ' ' + num(y + 2)
                           + " M " + num(x - 2) + ' ' + num(y + 2) + " L " + num(x + 2) + ' ' + num(y - 2)
                           + "\" stroke=\"#999\" stroke-width=\"0.8\"/>\n";
                    continue;
                }
                ZelPoint const* p = e.point.get();
                if (!map.finite(p))
                    continue;
                double const x = map.sx(p->x), y = map.sy(p->y);
                if (p->category() == ZelPoint::Corner)
                    out += "<rect x=\"" + num(x - 1.5) + "\" y=\"" + num(y - 1.5)
                           + "\" width=\"3\" height=\"3\" fill=\"#333\"/>\n";
                else
                    out += "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"1.5\" fill=\"#555\"/>\n";
                double const len = std::hypot(p->notchX(), p->notchY());
                if (p->hasNotch() && len > 0.0 && std::isfinite(len)) {
                    double const ux = p->notchX() / len * 8.0, uy = -p->notchY() / len * 8.0;
                    out += "<path d=\"M " + num(x) + ' ' + num(y) + " L " + num(x + ux) + ' ' + num(y + uy)
                           + "\" stroke=\"#c00000\" stroke-width=\"1.2\"/>\n";
                }
            }
        }
        auto labels = [&](QList<ZelText> const& list, char const* colour) {
            for (ZelText const& t : list) {
                if (!std::isfinite(t.x) || !std::isfinite(t.y))
                    continue;
                out += "<text x=\"" + num(map.sx(t.x)) + "\" y=\"" + num(map.sy(t.y)) + "\" font-size=\"9\" fill=\""
                       + colour + "\">" + xmlText(t.text) + "</text>\n";
            }
        };
        labels(piece.texts, "#444");
        labels(piece.infoTexts, "#806000");
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}


} // namespace DocumentDump
} // namespace ZelSystem
