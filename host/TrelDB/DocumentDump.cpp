/*
 * Turns a document into two texts: JSON with the pieces and the host's record, and an SVG sheet
 * with one cell for each piece. For JSON, a fresh PieceWriter builds a Json tree for each piece,
 * and the finished tree is laid out as text at the end. For SVG, a first pass measures the pieces
 * to find one common scale and a second draws them through a CellMap. Neither keeps state between
 * calls. A null piece is written as null in the JSON but left out of the SVG.
 */
#include "TrelDB/DocumentDump.h"

#include "TrelDB/Document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace ZelSystem {
namespace DocumentDump {
namespace {

// ---------------------------------------------------------------- JSON

// Shortest text that reads back to the same double; non-finite values,
// which JSON cannot carry as numbers, become the strings "NaN", "Infinity"
// and "-Infinity".
QByteArray jsonNumber(double v)
{
    if (std::isnan(v))
        return "\"NaN\"";
    if (std::isinf(v))
        return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
    // error code needs no check. The shorter of plain and exponent notation wins: 100000 becomes
    // 1e+05.
    char buffer[64];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return QByteArray(buffer, int(r.ptr - buffer));
}

QByteArray jsonString(QString const& text)
{
    QByteArray const utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char c : utf8) {
        // char may be signed: without the cast a UTF-8 byte from 0x80 up would count as below 0x20
        // and be escaped as a control character. With it, such bytes pass through unchanged.
        unsigned char const u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (u < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(u));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// An ordered JSON value: a scalar already in its text form, an array or an
// object whose members keep the order they were added in.
class Json {
public:
    // Tells which field counts: m_text for Scalar, m_items for Array, m_members for Object.
    // Writing ignores the other two, so add belongs on an object and push on an array.
    enum Kind { Scalar, Array, Object };

    static Json number(double v) { return Json(jsonNumber(v)); }
    static Json integer(long long v) { return Json(QByteArray::number(v)); }
    static Json string(QString const& s) { return Json(jsonString(s)); }
    static Json null() { return Json(QByteArray("null")); }
    static Json array() { return Json(Array); }
    static Json object() { return Json(Object); }

    // key: a plain ASCII name, written as it is.
    Json& add(char const* key, Json value)
    {
        // The quotes are stored with the key, so write can take its printed width from the size. A
        // key added twice is written twice, as nothing looks for an earlier one.
        QByteArray quoted;
        quoted.reserve(int(std::strlen(key)) + 2);
        quoted += '"';
        quoted += key;
        quoted += '"';
        m_members.emplace_back(std::move(quoted), std::move(value));
        return *this;
    }
    Json& push(Json value)
    {
        m_items.push_back(std::move(value));
        return *this;
    }
    // Always written on one line, however long (a point, a text): the
    // value turns into its text at once.
    Json& oneLine()
    {
        // Call this last. The value is a Scalar afterwards, and members or items added to it later
        // would not be written.
        QByteArray text;
        writeInline(text, std::numeric_limits<int>::max());
        *this = Json(std::move(text));
        return *this;
    }

    // Other containers stay on one line when that line fits this width.
    static constexpr int kLineWidth = 100;

    // indent: of the line the value's brackets open and close on;
    // column: where the value starts on its first line.
    void write(QByteArray& out, int indent, int column) const
    {
        if (m_kind == Scalar) {
            out += m_text;
            return;
        }
        // A container first tries for one line within the width left after column. If that fails,
        // the partial text is thrown away and each child goes on a line of its own, where it makes
        // the same attempt. Widths are bytes of UTF-8, and a comma after the value is not counted.
        QByteArray line;
        if (writeInline(line, kLineWidth - column)) {
            out += line;
            return;
        }
        QByteArray const inner(indent + 2, ' ');
        out += m_kind == Array ? "[\n" : "{\n";
        std::size_t const n = m_kind == Array ? m_items.size() : m_members.size();
        for (std::size_t i = 0; i < n; ++i) {
            out += inner;
            if (m_kind == Array) {
                m_items[i].write(out, indent + 2, indent + 2);
            } else {
                out += m_members[i].first;
                out += ": ";
                // The value starts after the indent, the quoted key and the two characters of
                // colon and space. At indent 0 the key pieces takes 8 with its quotes, so its
                // value starts at column 12 and has 88 left.
                m_members[i].second.write(out, indent + 2, indent + 2 + m_members[i].first.size() + 2);
            }
            if (i + 1 < n)
                out += ',';
            out += '\n';
        }
        out += QByteArray(indent, ' ');
        out += m_kind == Array ? ']' : '}';
    }

private:
    explicit Json(QByteArray text) : m_kind(Scalar), m_text(std::move(text)) {}
    explicit Json(Kind kind) : m_kind(kind) {}

    // The one-line form; false as soon as it grows past budget characters.
    bool writeInline(QByteArray& out, int budget) const
    {
        if (m_kind == Scalar) {
            out += m_text;
        } else if (m_kind == Array) {
            out += '[';
            for (std::size_t i = 0; i < m_items.size(); ++i) {
                if (i)
                    out += ", ";
                if (!m_items[i].writeInline(out, budget))
                    return false;
            }
            out += ']';
        } else {
            out += '{';
            for (std::size_t i = 0; i < m_members.size(); ++i) {
                if (i)
                    out += ", ";
                out += m_members[i].first;
                out += ": ";
                if (!m_members[i].second.writeInline(out, budget))
                    return false;
            }
            out += '}';
        }
        // Nested calls append to the same buffer, so the budget limits the whole line. The test
        // follows each value, so a big container gives up early instead of rendering its whole
        // subtree. On false the buffer holds a cut-off text that the caller must discard.
        return out.size() <= budget;
    }

    Kind m_kind;
    QByteArray m_text;
    std::vector<Json> m_items;
    std::vector<std::pair<QByteArray, Json>> m_members;
};

// Writes the objects of one piece; numbers its distinct points as it meets them.
class PieceWriter {
public:
    Json piece(Piece const& piece)
    {
        Json out = Json::object();
        out.add("name", Json::string(piece.name()));
        // These calls hand out the point ids as they go, so their order is part of the output: a
        // point shared by a contour and a sewing contour gets its number from the first. Moving a
        // block that writes points can renumber the dump.
        out.add("contours", contours(piece.contours));
        out.add("sewingContours", contours(piece.sewingContours));
        out.add("internalLines", contours(piece.internalLines));
        Json holes = Json::array();
        for (auto const& p : piece.punchHoles)
            holes.push(point(p.get()));
        out.add("punchHoles", std::move(holes));
        Json mirrors = Json::array();
        for (auto const& m : piece.mirrorLines) {
            Json line = Json::object();
            line.add("start", point(m.first.get()));
            line.add("end", point(m.second.get()));
            mirrors.push(std::move(line));
        }
        out.add("mirrorLines", std::move(mirrors));
        out.add("texts", texts(piece.texts));
        out.add("infoTexts", texts(piece.infoTexts));
        out.add("rotation", Json::number(piece.rotation));
        out.add("offset", Json::object().add("x", Json::number(piece.offsetX)).add("y", Json::number(piece.offsetY)));
        Json log = Json::array();
        for (QString const& call : piece.editLog)
            log.push(Json::string(call));
        out.add("editLog", std::move(log));
        return out;
    }

private:
    Json point(ZelPoint const* p)
    {
        if (!p)
            return Json::null();
        Json out = Json::object();
        out.add("id", id(p));
        pointFields(out, *p);
        out.oneLine();
        return out;
    }

    // The number of a distinct point, in the order the dump meets them.
    Json id(ZelPoint const* p)
    {
        // Points are told apart by address, not by position: two points at the same place get two
        // ids, while one object used by a contour and a mirror line shows the same id in both. The
        // size is read before the insertion, so ids run 0, 1, 2 without gaps.
        auto found = m_ids.find(p);
        if (found == m_ids.end())
            found = m_ids.emplace(p, int(m_ids.size())).first;
        return Json::integer(found->second);
    }

    static void pointFields(Json& out, ZelPoint const& p)
    {
        out.add("x", Json::number(p.x));
        out.add("y", Json::number(p.y));
        out.add("category", Json::integer(p.category()));
        // Grading and notch are left out when the point has none, so a reader must take a missing
        // member as none.
        if (!p.gradingOffsets.empty()) {
            Json grading = Json::array();
            for (Point2D const& d : p.gradingOffsets)
                grading.push(Json::array().push(Json::number(d.x)).push(Json::number(d.y)));
            out.add("grading", std::move(grading));
        }
        if (p.hasNotch()) {
            out.add("notch", Json::object()
                                 .add("dx", Json::number(p.notchX()))
                                 .add("dy", Json::number(p.notchY()))
                                 .add("type", Json::integer(p.notchType())));
        }
    }

    Json contours(std::vector<boost::shared_ptr<ZelContour>> const& list)
    {
        Json out = Json::array();
        for (auto const& c : list) {
            if (!c) {
                // The null keeps the place, so positions in the dump match those in the list.
                out.push(Json::null());
                continue;
            }
            Json elements = Json::array();
            for (ZelContour::Element const& e : c->elements()) {
                // The curve is tested first, so an element with both a curve and a point is
                // written as a curve and its point is left out.
                if (e.curve) {
                    Json curve = Json::object();
                    curve.add("type", Json::string(QStringLiteral("curve")));
                    curve.add("p1", point(e.curve->p1().get()));
                    curve.add("p2", point(e.curve->p2().get()));
                    curve.add("control", point(e.curve->control().get()));
                    elements.push(std::move(curve));
                } else if (e.point) {
                    Json pt = Json::object();
                    pt.add("type", Json::string(QStringLiteral("point")));
                    pt.add("id", id(e.point.get()));
                    pointFields(pt, *e.point);
                    pt.oneLine();
                    elements.push(std::move(pt));
                } else {
                    elements.push(Json::object().add("type", Json::string(QStringLiteral("point"))).add("id", Json::null()));
                }
            }
            out.push(Json::object().add("elements", std::move(elements)));
        }
        return out;
    }

    static Json texts(QList<ZelText> const& list)
    {
        Json out = Json::array();
        for (ZelText const& t : list) {
            out.push(Json::object()
                         .add("x", Json::number(t.x))
                         .add("y", Json::number(t.y))
                         .add("height", Json::number(t.height))
                         .add("angle", Json::number(t.angle))
                         .add("text", Json::string(t.text))
                         .add("style", Json::string(t.style))
                         .oneLine());
        }
        return out;
    }

    std::map<ZelPoint const*, int> m_ids;
};

Json hostRecord(HostRecord const& record)
{
    Json out = Json::object();
    Json messages = Json::array();
    for (HostRecord::Message const& m : record.messages) {
        messages.push(Json::object()
                          .add("level", Json::integer(m.level))
                          .add("kind", Json::integer(m.kind))
                          .add("text", Json::string(m.text))
                          .oneLine());
    }
    out.add("messages", std::move(messages));
    Json log = Json::array();
    for (HostRecord::LogLine const& l : record.logLines)
        log.push(Json::object().add("level", Json::integer(l.level)).add("text", Json::string(l.text)).oneLine());
    out.add("logLines", std::move(log));
    Json progress = Json::array();
    // An entry is just two integers and fits the line width, so it needs no oneLine.
    for (HostRecord::Progress const& p : record.progress)
        progress.push(Json::object().add("code", Json::integer(p.code)).add("percent", Json::integer(p.percent)));
    out.add("progress", std::move(progress));
    Json boxes = Json::array();
    for (HostRecord::MessageBox const& b : record.messageBoxes) {
        boxes.push(Json::object()
                       .add("kind", Json::string(b.kind))
                       .add("title", Json::string(b.title))
                       .add("text", Json::string(b.text))
                       .oneLine());
    }
    out.add("messageBoxes", std::move(boxes));
    out.add("compatSessions", Json::integer(record.compatSessions));
    return out;
}

// ---------------------------------------------------------------- SVG

struct Box {
    // Starts inside out, with min above max, so the first point added sets all four sides and a
    // box without points can be told from one of zero size.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void add(double x, double y)
    {
        // One infinite coordinate would stretch the box without limit and ruin the common scale,
        // so the whole point is dropped.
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
    // x alone decides, as a point changes both axes or neither. A single point gives width 0 and
    // is not empty; without points width() is minus infinity, so ask this first.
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
            // A quadratic curve stays within the triangle of its ends and control point, so these
            // three bound it without solving for its extremes. The box can be larger than the
            // drawing: ends (0, 0) and (10, 0) with control (5, 10) give height 10, while the
            // curve rises to 5.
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
    // Going by code points keeps characters beyond 0xFFFF whole. A forbidden one, such as control
    // code 1, is dropped because XML 1.0 has no escape for it and a parser would refuse the entire
    // file.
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

// Fixed notation with two decimals: 12.3456 becomes 12.35. A non-finite value becomes 0, as SVG
// attributes cannot hold nan or inf.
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

    // Also the null test: at() reads the point without checking it, so ask this first.
    bool finite(ZelPoint const* p) const { return p && std::isfinite(p->x) && std::isfinite(p->y); }
    double sx(double x) const { return originX + offsetX + (x - minX) * scale; }
    // SVG's y grows downwards, hence the subtraction. With originX 32, originY 332, scale 3 and no
    // centring offset, a point 10 right of minX and 10 above minY lands at (62, 302).
    double sy(double y) const { return originY - offsetY - (y - minY) * scale; }
    QByteArray at(double x, double y) const { return num(sx(x)) + ' ' + num(sy(y)); }
    QByteArray at(ZelPoint const* p) const { return at(p->x, p->y); }
};

// The path of a contour: straight from point to point, except where a curve
// starts at a point and ends at a later one, which it replaces. Curves that
// fit nowhere in the point order are drawn on their own.
QByteArray contourPath(ZelContour const& contour, CellMap const& map)
{
    // Curves are matched to points by the address of their start, so a curve's place among the
    // elements does not matter.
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
        // An unusable point lifts the pen; the next good one starts a new subpath, so no line
        // bridges the gap.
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
            // The search starts behind i, so i grows on every pass and the loop ends. A curve
            // leading back to an earlier place is not found here and is left for the loop below.
            auto end = std::find(points.begin() + std::ptrdiff_t(i) + 1, points.end(), c->p2().get());
            if (end == points.end())
                continue;
            used[k] = true;
            d += " Q " + map.at(c->control().get()) + ' ' + map.at(c->p2().get());
            // The pen now stands on the curve's end, so drawing goes on from there and the points
            // between are skipped. With four points and a curve from the first to the third, the
            // path is M first, Q control third, L fourth; the second is not drawn.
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
    // Each curve left over gets its own M, since the pen may stand elsewhere. One case is a second
    // curve from a start that an earlier curve has already used.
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

QByteArray toJson(Document const& document, HostRecord const& record)
{
    Json root = Json::object();
    root.add("schema", Json::string(QStringLiteral("trel-document")));
    root.add("version", Json::integer(kJsonVersion));
    Json pieces = Json::array();
    for (auto const& piece : document.pieces()) {
        if (!piece) {
            pieces.push(Json::null());
            continue;
        }
        // A new writer for each piece restarts the ids at 0, so they compare only within one
        // piece.
        PieceWriter writer;
        pieces.push(writer.piece(*piece));
    }
    root.add("pieces", std::move(pieces));
    root.add("host", hostRecord(record));
    QByteArray out;
    root.write(out, 0, 0);
    out += '\n';
    return out;
}

QByteArray toSvg(Document const& document)
{
    // Cell geometry, SVG units: the largest piece extent fills kCell.
    double const kCell = 300.0, kMinInner = 60.0, kPad = 16.0, kCaption = 22.0, kGap = 12.0, kMargin = 16.0;

    // Null pieces are left out, so the numbers in the captions count the drawn cells and can
    // differ from positions in the JSON list.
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
    // When each box is empty or a single point, the extents are 0; a span of 1 then avoids
    // dividing by zero.
    if (!(span > 0.0) || !std::isfinite(span))
        span = std::isfinite(span) ? 1.0 : std::numeric_limits<double>::max();
    // One scale for all cells keeps the pieces comparable in size. For pieces of 100 by 40 and 30
    // by 60 the span is 100 and the scale 3, so the inner cell is 300 by 180 and the whole cell
    // 332 by 234.
    double const scale = kCell / span;
    double const innerW = std::max(kMinInner, maxW * scale);
    double const innerH = std::max(kMinInner, maxH * scale);
    double const cellW = innerW + 2 * kPad;
    double const cellH = innerH + 2 * kPad + kCaption;
    int const n = int(pieces.size());
    // Rounding up both numbers gives a near-square grid with room for all: 5 pieces make 3 columns
    // and 2 rows. Without pieces one cell remains, to hold the note below.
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
        // Cells fill row by row: with 3 columns of width 332, index 4 is the second cell of the
        // second row and its left edge is 16 + 344 = 360.
        double const left = kMargin + (index % cols) * (cellW + kGap);
        double const top = kMargin + (index / cols) * (cellH + kGap);
        out += "<g class=\"piece\">\n<title>" + xmlText(piece.name()) + "</title>\n";
        out += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(cellW) + "\" height=\""
               + num(cellH) + "\" fill=\"none\" stroke=\"#d0d0d0\"/>\n";
        // The name goes in with the last arg call, so a percent sign and digit inside it are not
        // replaced.
        out += "<text x=\"" + num(left + cellW / 2) + "\" y=\"" + num(top + cellH - 7)
               + "\" font-size=\"12\" text-anchor=\"middle\">"
               + xmlText(QStringLiteral("%1. %2").arg(index + 1).arg(piece.name())) + "</text>\n";
        // This branch closes the group itself before it goes on. It must come before the map,
        // which would otherwise take infinite box sides.
        if (box.empty()) {
            out += "<text x=\"" + num(left + cellW / 2) + "\" y=\"" + num(top + kPad + innerH / 2)
                   + "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#888\">(empty)</text>\n</g>\n";
            continue;
        }
        // The values follow the order of CellMap's fields; all are doubles, so a swap would still
        // compile. A piece 30 wide at scale 3 in an inner width of 300 gets (300 - 90) / 2 = 105
        // on each side.
        CellMap map{left + kPad,
                    top + kPad + innerH,
                    scale,
                    box.minX,
                    box.minY,
                    (innerW - box.width() * scale) / 2,
                    (innerH - box.height() * scale) / 2};

        // The style goes in unescaped, so pass only fixed attribute text.
        auto paths = [&](std::vector<boost::shared_ptr<ZelContour>> const& list, char const* style) {
            for (auto const& c : list) {
                if (!c)
                    continue;
                QByteArray const d = contourPath(*c, map);
                if (!d.isEmpty())
                    out += "<path d=\"" + d + "\" " + style + "/>\n";
            }
        };
        // Later shapes cover earlier ones, so the filled contours come first and the lines, marks
        // and labels stay visible on them.
        paths(piece.contours, "fill=\"#f3efe4\" fill-rule=\"evenodd\" stroke=\"black\" stroke-width=\"1.5\"");
        paths(piece.sewingContours, "fill=\"none\" stroke=\"#2a8a2a\" stroke-dasharray=\"2 3\"");
        paths(piece.internalLines, "fill=\"none\" stroke=\"#1f5fbf\" stroke-dasharray=\"6 4\"");
        for (auto const& m : piece.mirrorLines) {
            if (!map.finite(m.first.get()) || !map.finite(m.second.get()))
                continue;
            out += "<path d=\"M " + map.at(m.first.get()) + " L " + map.at(m.second.get())
                   + "\" fill=\"none\" stroke=\"#b03060\" stroke-dasharray=\"10 3 2 3\"/>\n";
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
                // A curve gets a mark for its control point only; its ends are marked when they
                // also stand as point elements.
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
                // A notch of length 0 has no direction and would divide by zero. The tick is 8
                // long whatever the notch's size, with y turned for SVG: a notch of (3, 4) gives
                // (4.8, -6.4).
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
                // Labels have one fixed size and stay level; the text's own height, angle and
                // style show only in the JSON.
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
