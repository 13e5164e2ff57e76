#pragma once
// The JSON text of the dumps: ordered values, and a writer that streams a
// document of them into a device as it is produced.
#include "TrelDB/Export.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

namespace ZelSystem {
namespace DocumentDump {

// Shortest text that reads back to the same double; NaN and the infinities,
// which JSON cannot carry as numbers, become "NaN", "Infinity", "-Infinity".
TRELDB_API QByteArray jsonNumber(double v);
TRELDB_API QByteArray jsonString(QString const& text);
// The same texts appended to out, with no text of their own made.
TRELDB_API void appendJsonNumber(QByteArray& out, double v);
TRELDB_API void appendJsonInteger(QByteArray& out, long long v);
TRELDB_API void appendJsonString(QByteArray& out, QString const& text);
// The number's text (as jsonNumber) written at `at`, which has room for
// kJsonNumberRoom characters; returns its end.
constexpr int kJsonNumberRoom = 32;
TRELDB_API char* writeJsonNumber(char* at, double v);
TRELDB_API char* writeJsonInteger(char* at, long long v);
// The text's JSON string (as jsonString) written at `at`, which has room for
// jsonStringRoom(text) characters; returns its end.
inline std::size_t jsonStringRoom(QString const& text) { return 6 * std::size_t(text.size()) + 2; }
TRELDB_API char* writeJsonString(char* at, QString const& text);

// Containers stay on one line when that line fits this width.
constexpr int kJsonLineWidth = 100;

// Bytes appended in place, with no checks but for room.
class TRELDB_API ByteText {
public:
    void append(char const* text, std::size_t n)
    {
        std::memcpy(room(n), text, n);
        m_size += n;
    }
    void append(QByteArray const& text) { append(text.constData(), std::size_t(text.size())); }
    void append(char c)
    {
        *room(1) = c;
        ++m_size;
    }
    template <std::size_t N>
    void append(char const (&text)[N])
    {
        append(text, N - 1);
    }
    // In steps of 16, into the room past them.
    void spaces(int n)
    {
        static constexpr char kSpaces[17] = "                ";
        char* const at = room(std::size_t(n) + 16);
        for (int i = 0; i < n; i += 16)
            std::memcpy(at + i, kSpaces, 16);
        m_size += std::size_t(n);
    }
    // Room for n more bytes at the end, which end() then takes in.
    char* room(std::size_t n)
    {
        if (m_size + n > m_capacity)
            grow(n);
        return m_data.get() + m_size;
    }
    void end(char* at) { m_size = std::size_t(at - m_data.get()); }

    char const* data() const { return m_data.get(); }
    int size() const { return int(m_size); }
    bool isEmpty() const { return m_size == 0; }
    void clear() { m_size = 0; }
    void chop(int n) { m_size -= std::size_t(n); }
    void reserve(std::size_t n)
    {
        if (n > m_capacity)
            grow(n - m_size);
    }

private:
    void grow(std::size_t n);

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// An ordered JSON value: a scalar already in its text form, an array or an
// object whose members keep the order they were added in.
class TRELDB_API Json {
public:
    enum Kind { Scalar, Array, Object };

    static Json number(double v) { return Json(jsonNumber(v)); }
    static Json integer(long long v);
    static Json string(QString const& s) { return Json(jsonString(s)); }
    static Json null() { return Json(QByteArrayLiteral("null")); }
    static Json boolean(bool v) { return Json(v ? QByteArrayLiteral("true") : QByteArrayLiteral("false")); }
    static Json array() { return Json(Array); }
    static Json object() { return Json(Object); }
    // A value already in its one-line text form, as oneLine() leaves it.
    static Json oneLineText(QByteArray text) { return Json(std::move(text)); }

    // key: a plain ASCII name, written as it is.
    Json& add(char const* key, Json value);
    Json& push(Json value);
    // Always written on one line, however long (a point, a text): the
    // value turns into its text at once.
    Json& oneLine();

    // indent: of the line the value's brackets open and close on;
    // column: where the value starts on its first line.
    void write(QByteArray& out, int indent, int column) const;
    // Appends the one-line form; false as soon as out grows past budget
    // characters (out then holds part of it).
    bool writeInline(QByteArray& out, int budget) const;
    bool writeInline(ByteText& out, int budget) const;

private:
    template <typename Out>
    bool writeInlineTo(Out& out, int budget) const;

    explicit Json(QByteArray text) : m_kind(Scalar), m_text(std::move(text)) {}
    explicit Json(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QByteArray m_text;
    std::vector<Json> m_items;
    std::vector<std::pair<QByteArray, Json>> m_members;
};

// Writes one JSON value and a line feed into a device as they come:
// containers are opened and closed one at a time, the values in them given
// whole (small trees). The text is the one Json::write gives for the whole
// tree. Every open container but the innermost is written over several lines;
// the innermost, while it may still fit on one line, is held back until its
// one-line form either ends or outgrows the line. So no more than about a
// line is held besides the text waiting to be written in chunks.
class TRELDB_API JsonStream {
public:
    explicit JsonStream(QIODevice& device);
    JsonStream(JsonStream const&) = delete;
    JsonStream& operator=(JsonStream const&) = delete;

    void beginObject() { begin(true); }
    void beginArray() { begin(false); }
    // The key of the next member of the object open (plain ASCII).
    void key(char const* name);
    void value(Json value);
    // A scalar, or a value in its one-line form (as Json::oneLineText).
    void value(QByteArray const& oneLineText) { value(oneLineText.constData(), oneLineText.size()); }
    void value(char const* oneLineText, int size);
    // A one-line value of at most room bytes, written by write(char* at),
    // which returns its end, straight into the text.
    template <typename Write>
    void value(std::size_t room, Write write)
    {
        if (m_held || m_frames.empty()) {
            char* const at = m_scratch.room(room);
            value(at, int(write(at) - at));
            return;
        }
        startItem();
        m_buffer.end(write(m_buffer.room(room)));
        if (m_buffer.size() >= kChunk)
            spill(false);
    }
    void end();

    // Writes what is left; false when the device did not take all the text.
    bool finish();

    // Text gathered before it goes to the device in one write.
    static constexpr int kChunk = 64 * 1024;

private:
    struct Frame {
        bool object;
        int indent;  // of the lines its brackets stand on
        int column;  // where it starts
        int items = 0;  // written so far, once it is written over several lines
    };
    // A key or a one-line text is kept in m_eventText (from, size); a
    // value given as a tree in m_eventValues (from).
    struct Event {
        enum Type { Begin, Key, Text, Value, End };
        Type type;
        bool object;
        int from;
        int size;
    };
    struct Level {
        bool object;
        bool first;
    };

    void begin(bool object);
    void quotedKey(char const* quoted, int size);
    int startItem();
    // The container held back outgrows its line: it opens over several
    // lines and what came since it opened is written again.
    void breakHeld();
    void separate();
    void overflowCheck();
    void spill(bool all);

    QIODevice& m_device;
    ByteText m_buffer;
    bool m_failed = false;
    std::vector<Frame> m_frames;
    ByteText m_key;  // of the next member (quoted), for a frame written over several lines
    ByteText m_scratch;

    // The innermost frame, while it may still fit on one line.
    bool m_held = false;
    ByteText m_line;  // its one-line form so far
    int m_budget = 0;
    std::vector<Event> m_events;  // what came since it opened
    ByteText m_eventText;
    std::vector<Json> m_eventValues;
    std::vector<Level> m_levels;  // it and the containers opened within it
};

} // namespace DocumentDump
} // namespace ZelSystem
