/*
 * Draws the pieces of a document as an SVG page, one cell per piece in a nearly square grid; a
 * document that has a drawing is handed to markerSvg instead. toSvg first measures every piece,
 * because a single scale and cell size serve the whole page, and then goes through the pieces
 * again to write them. For each one that is not empty, a CellMap turns piece coordinates, y up,
 * into page coordinates, y down, and a PieceDrawing appends its layers to the shared output. SVG
 * paints in document order, so the order of the layer calls decides what covers what.
 */
#include "TrelDB/SvgDump.h"

#include "TrelDB/Document.h"
#include "TrelDB/SvgPaths.h"
#include "TrelDB/marker/MarkerDump.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ZelSystem {
namespace DocumentDump {
namespace {

// ---------------------------------------------------------------- SVG

struct Box : Extent {
    using Extent::add;
    // Null points are passed over. The using declaration above keeps the inherited overloads
    // visible, which this one would otherwise hide.
    void add(ZelPoint const* p)
    {
        if (p)
            add(p->x, p->y);
    }
};

// Control points are taken in as they are, without looking for the curve's extrema. A quadratic
// stays within the triangle of its ends and control point, so the box may be larger than the curve
// but does not cut it: ends at 0 and a control point at 10 give 10, though the curve turns back at
// 5.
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
    // Only the anchor of a text counts, not its length, so a long text can reach past this box;
    // the clip path in toSvg holds it in the cell.
    for (ZelText const& t : piece.texts)
        box.add(t.x, t.y);
    for (ZelText const& t : piece.infoTexts)
        box.add(t.x, t.y);
    return box;
}

QByteArray num(double v) { return svgNumber(v); }

// Ends of cut lines closer than this, in drawing units, meet.
constexpr double kJoinTolerance = 0.05;
// Size of a text whose height is none.
constexpr double kFallbackTextSize = 9.0;

// Draws one piece into its cell, a layer at a time.
class PieceDrawing {
public:
    PieceDrawing(QByteArray& out, Piece const& piece, Box const& box, CellMap const& map)
        : m_out(out), m_piece(piece), m_box(box), m_map(map)
    {
    }

    // The area the cut line encloses, lightly filled, under everything else:
    // one path for all cut contours, so that a cut line drawn segment by
    // segment is filled as the one ring it forms, not segment by segment.
    void cutFill()
    {
        std::vector<PathRun> runs;
        for (auto const& c : m_piece.contours) {
            if (!c)
                continue;
            std::vector<PathRun> more = contourRuns(*c, m_map);
            runs.insert(runs.end(), more.begin(), more.end());
        }
        std::vector<PathRun> const outlines = fillOutlines(runs, kJoinTolerance);
        if (!outlines.empty())
            m_out += "<path class=\"cut-fill\" d=\"" + pathData(outlines, true)
                     + "\" fill=\"#f3efe4\" fill-rule=\"nonzero\" stroke=\"none\"/>\n";
    }

    // The cut contours' lines: solid black, not filled. A piece's only cut
    // contour is its outline, closed back to its first point (the piece
    // builder does not repeat that point at the end).
    void cutLines()
    {
        char const* const style = "class=\"cut\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\"";
        // With several contours, each may be just a part of the outline, so they are drawn as they
        // come and not closed.
        if (m_piece.contours.size() != 1 || !m_piece.contours[0]) {
            lines(m_piece.contours, style);
            return;
        }
        std::vector<PathRun> const runs = contourRuns(*m_piece.contours[0], m_map);
        // The path is closed only when the contour gave a single run. Closing each of several runs
        // would draw lines that the contour does not have.
        QByteArray const d = pathData(runs, runs.size() == 1);
        if (!d.isEmpty())
            m_out += "<path d=\"" + d + "\" " + style + "/>\n";
    }
    void sewingLines() { lines(m_piece.sewingContours, "fill=\"none\" stroke=\"#2a8a2a\" stroke-dasharray=\"2 3\""); }
    void internalLines() { lines(m_piece.internalLines, "fill=\"none\" stroke=\"#1f5fbf\" stroke-dasharray=\"6 4\""); }

    void mirrorLines()
    {
        for (auto const& m : m_piece.mirrorLines) {
            Point2D a, b;
            // A mirror line needs both ends; if either cannot be mapped, the whole line is left
            // out.
            if (!m_map.map(m.first.get(), a) || !m_map.map(m.second.get(), b))
                continue;
            m_out += "<path d=\"M " + at(a) + " L " + at(b)
                     + "\" fill=\"none\" stroke=\"#b03060\" stroke-dasharray=\"10 3 2 3\"/>\n";
        }
    }

    // The grain direction: an arrow through the middle of the piece.
    void grain()
    {
        if (!std::isfinite(m_piece.rotation))
            return;
        // The arrow reaches 0.35 of the longer side to each side of the centre: a box of 40 by 100
        // gives half = 35 and an arrow 70 long in piece units, whatever its angle.
        double const half = 0.35 * std::max(m_box.width(), m_box.height());
        double const cx = (m_box.minX + m_box.maxX) / 2, cy = (m_box.minY + m_box.maxY) / 2;
        double const ux = std::cos(m_piece.rotation), uy = std::sin(m_piece.rotation);
        double const x0 = m_map.sx(cx - ux * half), y0 = m_map.sy(cy - uy * half);
        double const x1 = m_map.sx(cx + ux * half), y1 = m_map.sy(cy + uy * half);
        // Finite coordinates can still overflow in the sums and the scaling above, so the mapped
        // ends are checked as well.
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            return;
        // the head, in drawing units: two strokes back from the tip
        double const sx = ux, sy = -uy, head = 8.0, spread = 0.45;
        // The head is worked out after mapping, so it keeps its size at any scale, and its
        // direction has y negated for the page. Each stroke is the reversed direction turned by
        // 0.45 radians to one side: at rotation 0 the strokes end about 7.2 units behind the tip
        // and 3.5 above and below it.
        double const c = std::cos(spread), s = std::sin(spread);
        double const ax = x1 - head * (sx * c - sy * s), ay = y1 - head * (sy * c + sx * s);
        double const bx = x1 - head * (sx * c + sy * s), by = y1 - head * (sy * c - sx * s);
        m_out += "<path class=\"grain\" d=\"M " + num(x0) + ' ' + num(y0) + " L " + num(x1) + ' ' + num(y1) + " M "
                 + num(ax) + ' ' + num(ay) + " L " + num(x1) + ' ' + num(y1) + " L " + num(bx) + ' ' + num(by)
                 + "\" fill=\"none\" stroke=\"#6a3d9a\" stroke-width=\"1.2\"/>\n";
    }

    void punchHoles()
    {
        for (auto const& h : m_piece.punchHoles) {
            Point2D p;
            if (m_map.map(h.get(), p))
                m_out += "<circle cx=\"" + num(p.x) + "\" cy=\"" + num(p.y)
                         + "\" r=\"3\" fill=\"none\" stroke=\"#c00000\"/>\n";
        }
    }

    // Point marks of the cut contours: squares for corners, dots for curve
    // points, crosses for control points, a tick in the notch direction.
    void pointMarks()
    {
        for (auto const& c : m_piece.contours) {
            if (!c)
                continue;
            for (ZelContour::Element const& e : c->elements()) {
                Point2D p;
                // An element with a curve gets the cross at its control point and nothing else;
                // the marks below are for elements without one.
                if (e.curve) {
                    if (!m_map.map(e.curve->control().get(), p))
                        continue;
                    m_out += "<path d=\"M " + num(p.x - 2) + ' ' + num(p.y - 2) + " L " + num(p.x + 2) + ' '
                             + num(p.y + 2) + " M " + num(p.x - 2) + ' ' + num(p.y + 2) + " L " + num(p.x + 2) + ' '
                             + num(p.y - 2) + "\" stroke=\"#999\" stroke-width=\"0.8\"/>\n";
                    continue;
                }
                ZelPoint const* point = e.point.get();
                // The code below dereferences point with no check of its own, so map has to return
                // false for a null pointer.
                if (!m_map.map(point, p))
                    continue;
                if (point->category() == ZelPoint::Corner)
                    m_out += "<rect x=\"" + num(p.x - 1.5) + "\" y=\"" + num(p.y - 1.5)
                             + "\" width=\"3\" height=\"3\" fill=\"#333\"/>\n";
                else
                    m_out += "<circle cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\" r=\"1.5\" fill=\"#555\"/>\n";
                // The notch vector gives only a direction; the tick is always 8 units long. A
                // vector of (3, 4) has length 5 and gives (4.8, -6.4), with y negated for the
                // page. The length test below keeps a zero vector from being divided by.
                double const len = std::hypot(point->notchX(), point->notchY());
                if (point->hasNotch() && len > 0.0 && std::isfinite(len)) {
                    double const ux = point->notchX() / len * 8.0, uy = -point->notchY() / len * 8.0;
                    m_out += "<path d=\"M " + num(p.x) + ' ' + num(p.y) + " L " + num(p.x + ux) + ' '
                             + num(p.y + uy) + "\" stroke=\"#c00000\" stroke-width=\"1.2\"/>\n";
                }
            }
        }
    }

    // Piece texts (grey) and information texts (brown) at their height and
    // angle in the drawing's scale, clipped to the clip path named.
    void texts(QByteArray const& clipId)
    {
        // Without texts no group is written. Otherwise clipId must name a clip path that the
        // caller puts into the same document, as toSvg does just before drawing.
        if (m_piece.texts.isEmpty() && m_piece.infoTexts.isEmpty())
            return;
        m_out += "<g class=\"texts\" clip-path=\"url(#" + clipId + ")\">\n";
        labels(m_piece.texts, "#444");
        labels(m_piece.infoTexts, "#806000");
        m_out += "</g>\n";
    }

private:
    static QByteArray at(Point2D const& p) { return num(p.x) + ' ' + num(p.y); }

    void lines(std::vector<boost::shared_ptr<ZelContour>> const& list, char const* style)
    {
        for (auto const& c : list) {
            if (!c)
                continue;
            QByteArray const d = pathData(contourRuns(*c, m_map));
            if (!d.isEmpty())
                m_out += "<path d=\"" + d + "\" " + style + "/>\n";
        }
    }

    void labels(QList<ZelText> const& list, char const* colour)
    {
        for (ZelText const& t : list) {
            if (!std::isfinite(t.x) || !std::isfinite(t.y))
                continue;
            double const x = m_map.sx(t.x), y = m_map.sy(t.y);
            // A finite position may overflow once it is scaled, hence the second check.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            double size = t.height * m_map.scale;
            // Written as a negated comparison so that NaN fails it too, along with zero and
            // negative heights. A height of 2 at a scale of 3 gives a font size of 6.
            if (!(size > 0) || !std::isfinite(size))
                size = kFallbackTextSize;
            QByteArray element = "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\""
                                 + QByteArray::number(size, 'g', 4) + '"';
            // the angle turns counter-clockwise with y up: clockwise on the page
            if (t.angle != 0 && std::isfinite(t.angle))
                element += " transform=\"rotate(" + num(-t.angle) + ' ' + num(x) + ' ' + num(y) + ")\"";
            m_out += element + " fill=\"" + colour + "\">" + xmlText(t.text) + "</text>\n";
        }
    }

    // References, not copies: the output, piece, box and map must outlive the drawing, as they do
    // within one turn of the loop in toSvg.
    QByteArray& m_out;
    Piece const& m_piece;
    Box const& m_box;
    CellMap const& m_map;
};

} // namespace

QByteArray toSvg(Document const& document)
{
    if (document.drawing())
        return markerSvg(document);
    // Cell geometry, SVG units: the largest piece extent fills kCell.
    double const kCell = 300.0, kMinInner = 60.0, kPad = 16.0, kCaption = 22.0, kGap = 12.0, kMargin = 16.0;

    // Null entries are dropped here, so the piece count, the grid and the caption numbers cover
    // only real pieces.
    std::vector<Piece const*> pieces;
    for (auto const& p : document.pieces())
        if (p)
            pieces.push_back(p.get());
    // Runs parallel to pieces: the second loop looks up both by the same index, so an empty piece
    // must get its box here too.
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
    // When no piece has any extent, such as a page of single points, the span is 0 and 1 is used
    // in its place, which avoids a division by zero below.
    if (!(span > 0.0) || !std::isfinite(span))
        span = std::isfinite(span) ? 1.0 : std::numeric_limits<double>::max();
    // One scale for all pieces keeps their sizes comparable. If the largest width is 50 and the
    // largest height 20, the scale is 6, the inner area 300 by 120 and the cell 332 by 174,
    // padding and caption included.
    double const scale = kCell / span;
    double const innerW = std::max(kMinInner, maxW * scale);
    double const innerH = std::max(kMinInner, maxH * scale);
    double const cellW = innerW + 2 * kPad;
    double const cellH = innerH + 2 * kPad + kCaption;
    int const n = int(pieces.size());
    // Rounding the root up gives at least as many columns as rows: 5 pieces make 3 columns and (5
    // + 2) / 3 = 2 rows. Without pieces, one cell's worth of page is left for the message.
    int const cols = n > 0 ? int(std::ceil(std::sqrt(double(n)))) : 1;
    int const rows = n > 0 ? (n + cols - 1) / cols : 1;
    double const width = 2 * kMargin + cols * cellW + (cols - 1) * kGap;
    double const height = 2 * kMargin + rows * cellH + (rows - 1) * kGap;

    QByteArray out = svgStart(width, height, QStringLiteral("%1 pieces").arg(n));
    if (n == 0) {
        out += "<text x=\"" + num(width / 2) + "\" y=\"" + num(height / 2)
               + "\" font-size=\"14\" text-anchor=\"middle\" fill=\"#666\">no pieces</text>\n";
    }

    for (int index = 0; index < n; ++index) {
        Piece const& piece = *pieces[std::size_t(index)];
        Box const& box = boxes[std::size_t(index)];
        // Cells fill row by row: with 3 columns, index 4 lands in column 1 of row 1, counted from
        // 0.
        double const left = kMargin + (index % cols) * (cellW + kGap);
        double const top = kMargin + (index / cols) * (cellH + kGap);
        out += "<g class=\"piece\">\n<title>" + xmlText(piece.name()) + "</title>\n";
        out += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(cellW) + "\" height=\""
               + num(cellH) + "\" fill=\"none\" stroke=\"#d0d0d0\"/>\n";
        // The caption: number, name and the size of the cut line, in centimetres.
        QString caption = QStringLiteral("%1. %2").arg(index + 1).arg(piece.name());
        // A box of its own, from the cut contours alone, as the piece's box also takes in sewing
        // lines, holes and texts. Without cut contours the caption shows no size.
        Box cut;
        addContours(cut, piece.contours);
        if (!cut.empty())
            caption += QStringLiteral("  %1 \u00d7 %2 cm").arg(cut.width(), 0, 'f', 1).arg(cut.height(), 0, 'f', 1);
        out += "<text x=\"" + num(left + cellW / 2) + "\" y=\"" + num(top + cellH - 7)
               + "\" font-size=\"12\" text-anchor=\"middle\">" + xmlText(caption) + "</text>\n";
        // An empty box has no minimum to map from, so nothing can be drawn. This branch closes the
        // piece's group itself, because the continue skips the closing tag at the end of the loop.
        if (box.empty()) {
            out += "<text x=\"" + num(left + cellW / 2) + "\" y=\"" + num(top + kPad + innerH / 2)
                   + "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#888\">(empty)</text>\n</g>\n";
            continue;
        }
        // The piece's texts stay within its cell, above the caption.
        QByteArray const clipId = "cell-" + QByteArray::number(index + 1);
        out += "<clipPath id=\"" + clipId + "\"><rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\""
               + num(cellW) + "\" height=\"" + num(cellH - kCaption) + "\"/></clipPath>\n";
        // The origin is the lower left corner of the inner area, because piece coordinates grow
        // upwards. The last two values centre a piece smaller than that area: a width of 20 at
        // scale 6 takes 120 of 300 units, leaving 90 on each side.
        CellMap const map{left + kPad,
                          top + kPad + innerH,
                          scale,
                          box.minX,
                          box.minY,
                          (innerW - box.width() * scale) / 2,
                          (innerH - box.height() * scale) / 2};
        PieceDrawing drawing(out, piece, box, map);
        // The fill comes first so that it hides no line, and the marks and texts come last so that
        // they stay readable on top of the lines.
        drawing.cutFill();
        drawing.cutLines();
        drawing.sewingLines();
        drawing.internalLines();
        drawing.mirrorLines();
        drawing.grain();
        drawing.punchHoles();
        drawing.pointMarks();
        drawing.texts(clipId);
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}


} // namespace DocumentDump
} // namespace ZelSystem
