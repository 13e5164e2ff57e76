#include "TrelDB/JsonDump.h"

#include "TrelDB/Document.h"
#include "TrelDB/marker/MarkerDump.h"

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
    enum Kind { Scalar, Array, Object };

    static Json number(double v) { return Json(jsonNumber(v)); }
    static Json integer(long long v) { return Json(QByteArray::number(v)); }
    static Json string(QString const& s) { return Json(jsonString(s)); }
    static Json null() { return Json(QByteArray("null")); }
    static Json boolean(bool v) { return Json(QByteArray(v ? "true" : "false")); }
    static Json array() { return Json(Array); }
    static Json object() { return Json(Object); }

    // key: a plain ASCII name, written as it is.
    Json& add(char const* key, Json value)
    {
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
        out.add("createdBy", Json::string(piece.createdBy));
        out.add("contours", contours(piece.contours));
        out.add("sewingContours", contours(piece.sewingContours));
        out.add("internalLines", contours(piece.internalLines, &piece.internalLineSources));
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
        if (piece.addPieceCalls > 0) {
            out.add("addPiece", Json::object()
                                    .add("calls", Json::integer(piece.addPieceCalls))
                                    .add("afterEditLogEntries", Json::integer(piece.editLogAtAddPiece))
                                    .add("editorsOpen", Json::integer(piece.editorsOpenAtAddPiece)));
        } else {
            out.add("addPiece", Json::null());
        }
        Json after = Json::array();
        for (QString const& call : piece.callsAfterAddPiece)
            after.push(Json::string(call));
        out.add("callsAfterAddPiece", std::move(after));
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

    // sources: for internal lines, how each one came.
    Json contours(std::vector<boost::shared_ptr<ZelContour>> const& list,
                  std::vector<Piece::InternalLineSource> const* sources = nullptr)
    {
        Json out = Json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto const& c = list[i];
            if (!c) {
                out.push(Json::null());
                continue;
            }
            Json elements = Json::array();
            for (ZelContour::Element const& e : c->elements()) {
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
                    if (e.second)
                        pt.add("second", point(e.second.get()));
                    pt.oneLine();
                    elements.push(std::move(pt));
                } else {
                    elements.push(Json::object().add("type", Json::string(QStringLiteral("point"))).add("id", Json::null()));
                }
            }
            Json contour = Json::object();
            if (sources) {
                bool const fromContour = i < sources->size() && (*sources)[i] == Piece::FromContour;
                contour.add("from", Json::string(fromContour ? QStringLiteral("contour") : QStringLiteral("points")));
            }
            contour.add("elements", std::move(elements));
            out.push(std::move(contour));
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
    for (HostRecord::Progress const& p : record.progress)
        progress.push(Json::object().add("code", Json::integer(p.code)).add("percent", Json::integer(p.percent)));
    out.add("progress", std::move(progress));
    Json outside = Json::array();
    for (std::size_t i = 0; i < record.progress.size(); ++i) {
        int const percent = record.progress[i].percent;
        if (percent < 0 || percent > 100)
            outside.push(Json::object()
                             .add("index", Json::integer(static_cast<long long>(i)))
                             .add("percent", Json::integer(percent)));
    }
    out.add("progressOutOfRange", std::move(outside));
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

// The marker's ordered tree in this writer's values.
Json fromTree(JsonTree const& t)
{
    Json out = Json::null();
    switch (t.kind) {
    case JsonTree::Null: break;
    case JsonTree::Boolean: out = Json::boolean(t.flag); break;
    case JsonTree::Integer: out = Json::integer(t.whole); break;
    case JsonTree::Number: out = Json::number(t.real); break;
    case JsonTree::String: out = Json::string(t.text); break;
    case JsonTree::Array:
        out = Json::array();
        for (JsonTree const& item : t.items)
            out.push(fromTree(item));
        break;
    case JsonTree::Object:
        out = Json::object();
        for (auto const& member : t.members)
            out.add(member.first.constData(), fromTree(member.second));
        break;
    }
    return t.singleLine ? out.oneLine() : out;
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
        PieceWriter writer;
        pieces.push(writer.piece(*piece));
    }
    root.add("pieces", std::move(pieces));
    if (document.drawing())
        root.add("marker", fromTree(markerJson(document)));
    root.add("host", hostRecord(record));
    QByteArray out;
    root.write(out, 0, 0);
    out += '\n';
    return out;
}


} // namespace DocumentDump
} // namespace ZelSystem
