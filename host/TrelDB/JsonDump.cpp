#include "TrelDB/JsonDump.h"

#include "TrelDB/Document.h"
#include "TrelDB/JsonWriter.h"
#include "TrelDB/marker/MarkerDump.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ZelSystem {
namespace DocumentDump {
namespace {

// Writes a one-line text forward from a place with room for it: a large
// document holds millions of points.
class Cursor {
public:
    explicit Cursor(char* at) : m_at(at) {}
    template <int N>
    void put(char const (&text)[N])
    {
        std::memcpy(m_at, text, N - 1);
        m_at += N - 1;
    }
    void put(char c) { *m_at++ = c; }
    void number(double v) { m_at = writeJsonNumber(m_at, v); }
    void integer(long long v)
    {
        if (v >= 0 && v < 10)
            *m_at++ = char('0' + v);
        else
            m_at = writeJsonInteger(m_at, v);
    }
    void string(QString const& text) { m_at = writeJsonString(m_at, text); }
    char* at() const { return m_at; }

private:
    char* m_at;
};

// Room for a point's text: its names, id, category, five numbers (with the
// notch's), and each grading offset.
std::size_t pointRoom(ZelPoint const& p)
{
    return 128 + 5 * kJsonNumberRoom + p.gradingOffsets.size() * (2 * kJsonNumberRoom + 8);
}

// Numbers distinct objects in the order they are first met: an open-addressing
// table of their addresses, 12 bytes a slot, at most three quarters full
// (a tree map's nodes would take some 64 bytes an object).
class IdTable {
public:
    // Returns the object's number, giving it the next one, from 0 up, on first sight. The object
    // must not be null, since a null key marks a free slot.
    int id(void const* object)
    {
        // Growing before the search keeps at least a quarter of the slots free, so the probe loop
        // always meets a match or a gap. With 64 slots, 48 objects fit (48 * 4 = 64 * 3) and the
        // call after that grows the table. An empty table grows too, which makes the mask below
        // valid.
        if ((m_count + 1) * 4 > m_keys.size() * 3)
            grow();
        std::size_t const mask = m_keys.size() - 1;
        for (std::size_t i = slot(object, mask);; i = (i + 1) & mask) {
            if (m_keys[i] == object)
                return m_ids[i];
            if (!m_keys[i]) {
                m_keys[i] = object;
                m_ids[i] = int(m_count);
                return int(m_count++);
            }
        }
    }

    // Numbers from 0 again; a small table is kept for the next piece.
    void clear()
    {
        if (m_keys.size() > 4096)
            m_keys = std::vector<void const*>();
        else
            std::fill(m_keys.begin(), m_keys.end(), nullptr);
        m_ids.resize(m_keys.size());
        m_count = 0;
    }

private:
    // Addresses of aligned objects share their low zero bits, so masking them directly would crowd
    // a few slots. The shifts bring high bits down and the multiplication spreads them before the
    // mask is applied.
    static std::size_t slot(void const* object, std::size_t mask)
    {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(object);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return std::size_t(h) & mask;
    }

    void grow()
    {
        // Sizes go 64, 128, 256 and so on. They must stay powers of two, because size - 1 serves
        // as the bit mask.
        std::vector<void const*> keys(std::max<std::size_t>(64, m_keys.size() * 2), nullptr);
        std::vector<int> ids(keys.size(), 0);
        std::size_t const mask = keys.size() - 1;
        for (std::size_t k = 0; k < m_keys.size(); ++k) {
            if (!m_keys[k])
                continue;
            // The slot depends on the mask, so each key is placed anew. Its id moves along
            // unchanged, as it may already be in the output. The keys are distinct, so looking for
            // a gap is enough.
            std::size_t i = slot(m_keys[k], mask);
            while (keys[i])
                i = (i + 1) & mask;
            keys[i] = m_keys[k];
            ids[i] = m_ids[k];
        }
        m_keys.swap(keys);
        m_ids.swap(ids);
    }

    std::vector<void const*> m_keys;
    std::vector<int> m_ids;
    std::size_t m_count = 0;
};

// Writes pieces into the stream; numbers the distinct points of each as it meets them.
class PieceWriter {
public:
    explicit PieceWriter(JsonStream& out) : m_out(out) {}

    void piece(Piece const& piece)
    {
        m_ids.clear();
        m_out.beginObject();
        m_out.key("name");
        m_out.value(Json::string(piece.name()));
        m_out.key("createdBy");
        m_out.value(Json::string(piece.createdBy));
        m_out.key("contours");
        contours(piece.contours);
        m_out.key("sewingContours");
        contours(piece.sewingContours);
        m_out.key("internalLines");
        contours(piece.internalLines, &piece.internalLineSources);
        m_out.key("punchHoles");
        m_out.beginArray();
        for (auto const& p : piece.punchHoles)
            m_out.value(point(p.get()));
        m_out.end();
        m_out.key("mirrorLines");
        m_out.beginArray();
        for (auto const& m : piece.mirrorLines)
            m_out.value(Json::object().add("start", point(m.first.get())).add("end", point(m.second.get())));
        m_out.end();
        m_out.key("texts");
        texts(piece.texts);
        m_out.key("infoTexts");
        texts(piece.infoTexts);
        m_out.key("rotation");
        m_out.value(Json::number(piece.rotation));
        m_out.key("offset");
        m_out.value(Json::object().add("x", Json::number(piece.offsetX)).add("y", Json::number(piece.offsetY)));
        m_out.key("editLog");
        strings(piece.editLog);
        m_out.key("addPiece");
        if (piece.addPieceCalls > 0) {
            m_out.value(Json::object()
                            .add("calls", Json::integer(piece.addPieceCalls))
                            .add("afterEditLogEntries", Json::integer(piece.editLogAtAddPiece))
                            .add("editorsOpen", Json::integer(piece.editorsOpenAtAddPiece)));
        } else {
            m_out.value(Json::null());
        }
        m_out.key("callsAfterAddPiece");
        strings(piece.callsAfterAddPiece);
        m_out.end();
    }

private:
    // A point on one line, written straight into its text.
    Json point(ZelPoint const* p)
    {
        if (!p)
            return Json::null();
        QByteArray text(int(pointRoom(*p)), Qt::Uninitialized);
        Cursor out(text.data());
        pointText(out, *p);
        text.truncate(int(out.at() - text.constData()));
        return Json::oneLineText(text);
    }

    void pointText(Cursor& out, ZelPoint const& p)
    {
        out.put("{\"id\": ");
        out.integer(m_ids.id(&p));
        pointFields(out, p);
        out.put('}');
    }

    // The point's members after its id, each after a ", ".
    static void pointFields(Cursor& out, ZelPoint const& p)
    {
        out.put(", \"x\": ");
        out.number(p.x);
        out.put(", \"y\": ");
        out.number(p.y);
        out.put(", \"category\": ");
        out.integer(int(p.category()));
        if (!p.gradingOffsets.empty()) {
            out.put(", \"grading\": [");
            bool first = true;
            for (Point2D const& d : p.gradingOffsets) {
                if (first)
                    out.put('[');
                else
                    out.put(", [");
                first = false;
                out.number(d.x);
                out.put(", ");
                out.number(d.y);
                out.put(']');
            }
            out.put(']');
        }
        if (p.hasNotch()) {
            out.put(", \"notch\": {\"dx\": ");
            out.number(p.notchX());
            out.put(", \"dy\": ");
            out.number(p.notchY());
            out.put(", \"type\": ");
            out.integer(int(p.notchType()));
            out.put('}');
        }
    }

    Json element(ZelContour::Element const& e)
    {
        if (e.curve) {
            Json curve = Json::object();
            curve.add("type", Json::string(QStringLiteral("curve")));
            curve.add("p1", point(e.curve->p1().get()));
            curve.add("p2", point(e.curve->p2().get()));
            curve.add("control", point(e.curve->control().get()));
            return curve;
        }
        if (e.point) {
            QByteArray text(int(elementRoom(e)), Qt::Uninitialized);
            text.truncate(int(pointElement(text.data(), e) - text.constData()));
            return Json::oneLineText(text);
        }
        return Json::object().add("type", Json::string(QStringLiteral("point"))).add("id", Json::null());
    }

    static std::size_t elementRoom(ZelContour::Element const& e)
    {
        return 48 + pointRoom(*e.point) + (e.second ? 16 + pointRoom(*e.second) : 0);
    }

    // A point element's one-line text, written at `at`; returns its end.
    char* pointElement(char* at, ZelContour::Element const& e)
    {
        Cursor out(at);
        out.put("{\"type\": \"point\", \"id\": ");
        out.integer(m_ids.id(e.point.get()));
        pointFields(out, *e.point);
        if (e.second) {
            out.put(", \"second\": ");
            pointText(out, *e.second);
        }
        out.put('}');
        return out.at();
    }

    // sources: for internal lines, how each one came.
    void contours(std::vector<boost::shared_ptr<ZelContour>> const& list,
                  std::vector<Piece::InternalLineSource> const* sources = nullptr)
    {
        m_out.beginArray();
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto const& c = list[i];
            if (!c) {
                m_out.value(Json::null());
                continue;
            }
            m_out.beginObject();
            if (sources) {
                bool const fromContour = i < sources->size() && (*sources)[i] == Piece::FromContour;
                m_out.key("from");
                m_out.value(Json::string(fromContour ? QStringLiteral("contour") : QStringLiteral("points")));
            }
            m_out.key("elements");
            m_out.beginArray();
            for (ZelContour::Element const& e : c->elements()) {
                if (e.point && !e.curve) {
                    m_out.value(elementRoom(e), [&](char* at) { return pointElement(at, e); });
                } else {
                    m_out.value(element(e));
                }
            }
            m_out.end();
            m_out.end();
        }
        m_out.end();
    }

    void texts(QList<ZelText> const& list)
    {
        m_out.beginArray();
        for (ZelText const& t : list) {
            std::size_t const room = 96 + 4 * kJsonNumberRoom + jsonStringRoom(t.text) + jsonStringRoom(t.style);
            m_out.value(room, [&t](char* at) {
                Cursor out(at);
                out.put("{\"x\": ");
                out.number(t.x);
                out.put(", \"y\": ");
                out.number(t.y);
                out.put(", \"height\": ");
                out.number(t.height);
                out.put(", \"angle\": ");
                out.number(t.angle);
                out.put(", \"text\": ");
                out.string(t.text);
                out.put(", \"style\": ");
                out.string(t.style);
                out.put('}');
                return out.at();
            });
        }
        m_out.end();
    }

    // The log's texts are ASCII and need no escapes.
    void strings(EditLog const& log)
    {
        m_out.beginArray();
        for (EditLog::Entry const& e : log.entries()) {
            char text[EditLog::Entry::kTextRoom + 2];
            text[0] = '"';
            if (char* const end = e.writeText(text + 1)) {
                *end = '"';
                m_out.value(text, int(end + 1 - text));
            } else {
                m_out.value(Json::string(e.text()));
            }
        }
        m_out.end();
    }

    // A template because the lists differ in type: it takes anything that iterates as strings,
    // such as an EditLog, which builds each string as the loop reaches it.
    template <typename List>
    void strings(List const& list)
    {
        m_out.beginArray();
        for (QString const& s : list)
            m_out.value(Json::string(s));
        m_out.end();
    }

    JsonStream& m_out;
    // Belongs to one writer, so the numbering starts over with the next piece.
    IdTable m_ids;
};

void hostRecord(JsonStream& out, HostRecord const& record)
{
    out.beginObject();
    out.key("messages");
    out.beginArray();
    for (HostRecord::Message const& m : record.messages) {
        out.value(Json::object()
                      .add("level", Json::integer(m.level))
                      .add("kind", Json::integer(m.kind))
                      .add("text", Json::string(m.text))
                      .oneLine());
    }
    out.end();
    out.key("logLines");
    out.beginArray();
    for (HostRecord::LogLine const& l : record.logLines)
        out.value(Json::object().add("level", Json::integer(l.level)).add("text", Json::string(l.text)).oneLine());
    out.end();
    out.key("progress");
    out.beginArray();
    for (HostRecord::Progress const& p : record.progress) {
        // Short enough for any line: as the object's one-line form.
        out.value(64 + 2 * kJsonNumberRoom, [&p](char* at) {
            Cursor text(at);
            text.put("{\"code\": ");
            text.integer(p.code);
            text.put(", \"percent\": ");
            text.integer(p.percent);
            text.put('}');
            return text.at();
        });
    }
    out.end();
    out.key("progressOutOfRange");
    out.beginArray();
    for (std::size_t i = 0; i < record.progress.size(); ++i) {
        int const percent = record.progress[i].percent;
        if (percent < 0 || percent > 100)
            out.value(Json::object()
                          .add("index", Json::integer(static_cast<long long>(i)))
                          .add("percent", Json::integer(percent)));
    }
    out.end();
    out.key("messageBoxes");
    out.beginArray();
    for (HostRecord::MessageBox const& b : record.messageBoxes) {
        out.value(Json::object()
                      .add("kind", Json::string(b.kind))
                      .add("title", Json::string(b.title))
                      .add("text", Json::string(b.text))
                      .oneLine());
    }
    out.end();
    out.key("compatSessions");
    out.value(Json::integer(record.compatSessions));
    out.end();
}

} // namespace

bool writeJson(QIODevice& device, Document const& document, HostRecord const& record)
{
    JsonStream out(device);
    out.beginObject();
    out.key("schema");
    out.value(Json::string(QStringLiteral("trel-document")));
    out.key("version");
    out.value(Json::integer(kJsonVersion));
    out.key("pieces");
    out.beginArray();
    PieceWriter pieces(out);
    for (auto const& piece : document.pieces()) {
        if (piece)
            pieces.piece(*piece);
        else
            out.value(Json::null());
    }
    out.end();
    if (document.drawing()) {
        out.key("marker");
        writeMarkerJson(out, document);
    }
    out.key("host");
    hostRecord(out, record);
    out.end();
    return out.finish();
}

QByteArray toJson(Document const& document, HostRecord const& record)
{
    // The buffer writes into text, so text has to be declared first and outlive it.
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    writeJson(buffer, document, record);
    buffer.close();
    return text;
}

} // namespace DocumentDump
} // namespace ZelSystem
