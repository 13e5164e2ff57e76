#include "TrelDB/JsonWriter.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ZelSystem {
namespace DocumentDump {

QByteArray jsonNumber(double v)
{
    QByteArray out;
    appendJsonNumber(out, v);
    return out;
}

QByteArray jsonString(QString const& text)
{
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

namespace {

// The shortest text of v when it is a decimal of few digits, as most
// coordinates are: m / 10^k for the smallest k that reads back to v, written
// in the fixed form (the one the shortest text takes in that range); null
// when v is not such a number.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void putPair(char* at, unsigned pair) { std::memcpy(at, kDigitPairs + 2 * pair, 2); }

// u < 10^7 in decimal; returns its end.
char* writeSmall(char* at, unsigned u)
{
    int const n = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5 : u < 1000000 ? 6 : 7;
    char* w = at + n;
    while (u >= 100) {
        w -= 2;
        putPair(w, u % 100);
        u /= 100;
    }
    if (u >= 10)
        putPair(w - 2, u);
    else
        w[-1] = char('0' + u);
    return at + n;
}

// Below 10^5, a decimal of k <= 8 places that reads back to v is also
// m / 10^8 with m = v 10^8 rounded (its digits and 8 - k zeros): the
// fraction's eight digits, the zeros at their end cut off, are the smallest
// k's. Null when there is no such decimal.
char* writeShortDecimalBelow1e5(char* at, double v, double a)
{
    double const product = a * 1e8;
    auto m = static_cast<long long>(product);
    if (product - double(m) >= 0.5)
        ++m;
    if (double(m) / 1e8 != a)
        return nullptr;
    auto const whole = static_cast<unsigned>(static_cast<unsigned long long>(m) / 100000000u);
    auto fraction = static_cast<unsigned>(static_cast<unsigned long long>(m) % 100000000u);
    if (v < 0)
        *at++ = '-';
    at = writeSmall(at, whole);
    if (fraction == 0)
        return at;
    *at++ = '.';
    unsigned const high = fraction / 10000, low = fraction % 10000;
    putPair(at, high / 100);
    putPair(at + 2, high % 100);
    putPair(at + 4, low / 100);
    putPair(at + 6, low % 100);
    at += 8;
    while (at[-1] == '0')
        --at;
    return at;
}

char* writeShortDecimal(char* at, double v)
{
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    double const a = std::fabs(v);
    if (!(a >= 1e-3 && a < 1e15))
        return nullptr;
    if (a < 1e5) {
        if (char* const end = writeShortDecimalBelow1e5(at, v, a))
            return end;
    }
    for (int k = 0; k <= 8; ++k) {
        double const product = a * kPowers[k];
        if (product >= 9007199254740992.0)  // 2^53: no longer exact
            return nullptr;
        // Rounded half up; the difference is exact below 2^53.
        auto m = static_cast<long long>(product);
        if (product - double(m) >= 0.5)
            ++m;
        double const scaled = double(m);
        // m / 10^k is a only when the product lies within two roundings of m.
        if (std::fabs(product - scaled) > scaled * 1e-15 || scaled / kPowers[k] != a)
            continue;
        if (k == 0 && m >= 100000)
            return nullptr;  // trailing zeros may make the exponent form shorter
        auto u = static_cast<unsigned long long>(m);
        int n = 1;
        for (unsigned long long p = 10; n < 16 && u >= p; p *= 10)
            ++n;
        if (v < 0)
            *at++ = '-';
        // Written from its end: the fraction's k digits (with the zeros
        // before m's digits when m has no more than k), the point, the rest.
        char* const end = at + (k == 0 ? n : n > k ? n + 1 : k + 2);
        char* w = end;
        for (int i = 0; i < k; ++i) {
            *--w = char('0' + u % 10);
            u /= 10;
        }
        if (k > 0)
            *--w = '.';
        if (n > k) {
            do {
                *--w = char('0' + u % 10);
                u /= 10;
            } while (u);
        } else {
            *--w = '0';
        }
        return end;
    }
    return nullptr;
}

} // namespace

char* writeJsonNumber(char* at, double v)
{
    if (char* const end = writeShortDecimal(at, v))
        return end;
    auto literal = [at](char const* text) {
        std::size_t const n = std::strlen(text);
        std::memcpy(at, text, n);
        return at + n;
    };
    if (std::isnan(v))
        return literal("\"NaN\"");
    if (std::isinf(v))
        return literal(v > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    return std::to_chars(at, at + kJsonNumberRoom, v).ptr;
}

char* writeJsonInteger(char* at, long long v) { return std::to_chars(at, at + kJsonNumberRoom, v).ptr; }

void appendJsonNumber(QByteArray& out, double v)
{
    char buffer[kJsonNumberRoom];
    out.append(buffer, int(writeJsonNumber(buffer, v) - buffer));
}

void appendJsonInteger(QByteArray& out, long long v)
{
    char buffer[kJsonNumberRoom];
    out.append(buffer, int(writeJsonInteger(buffer, v) - buffer));
}

namespace {

// The escape of a byte of UTF-8, or null when it stands as it is.
char const* escape(unsigned char u, char (&hex)[8])
{
    switch (u) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\b': return "\\b";
    case '\f': return "\\f";
    default:
        if (u < 0x20) {
            std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(u));
            return hex;
        }
        return nullptr;
    }
}

} // namespace

void appendJsonString(QByteArray& out, QString const& text)
{
    out += '"';
    QChar const* const s = text.constData();
    int const n = text.size();
    int i = 0;
    // ASCII, by far the most of it, as it comes; the rest through UTF-8.
    for (; i < n; ++i) {
        ushort const c = s[i].unicode();
        if (c >= 0x80)
            break;
        char hex[8];
        if (char const* e = escape(static_cast<unsigned char>(c), hex))
            out += e;
        else
            out += char(c);
    }
    if (i < n) {
        QByteArray const utf8 = QStringView(s + i, n - i).toUtf8();
        for (char c : utf8) {
            char hex[8];
            if (char const* e = escape(static_cast<unsigned char>(c), hex))
                out += e;
            else
                out += c;
        }
    }
    out += '"';
}

char* writeJsonString(char* at, QString const& text)
{
    *at++ = '"';
    QChar const* const s = text.constData();
    int const n = text.size();
    int i = 0;
    auto put = [&at](unsigned char u) {
        char hex[8];
        if (char const* e = escape(u, hex)) {
            std::size_t const length = std::strlen(e);
            std::memcpy(at, e, length);
            at += length;
        } else {
            *at++ = char(u);
        }
    };
    for (; i < n; ++i) {
        ushort const c = s[i].unicode();
        if (c >= 0x80)
            break;
        if (c >= 0x20 && c != '"' && c != '\\')
            *at++ = char(c);
        else
            put(static_cast<unsigned char>(c));
    }
    if (i < n) {
        QByteArray const utf8 = QStringView(s + i, n - i).toUtf8();
        for (char c : utf8)
            put(static_cast<unsigned char>(c));
    }
    *at++ = '"';
    return at;
}

namespace {

// The key is not escaped, so it must contain no quotes, backslashes or control characters.
QByteArray quote(char const* key)
{
    QByteArray quoted;
    quoted.reserve(int(std::strlen(key)) + 2);
    quoted += '"';
    quoted += key;
    quoted += '"';
    return quoted;
}

} // namespace

// ---------------------------------------------------------------- Json

Json Json::integer(long long v)
{
    QByteArray text;
    appendJsonInteger(text, v);
    return Json(std::move(text));
}

Json& Json::add(char const* key, Json value)
{
    m_members.emplace_back(quote(key), std::move(value));
    return *this;
}

Json& Json::push(Json value)
{
    m_items.push_back(std::move(value));
    return *this;
}

// Replaces the value by its one-line text. As a scalar it is then written as it stands, however
// long.
Json& Json::oneLine()
{
    QByteArray text;
    writeInline(text, std::numeric_limits<int>::max());
    *this = Json(std::move(text));
    return *this;
}

void Json::write(QByteArray& out, int indent, int column) const
{
    if (m_kind == Scalar) {
        out += m_text;
        return;
    }
    QByteArray line;
    if (writeInline(line, kJsonLineWidth - column)) {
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
    out.append(indent, ' ');
    out += m_kind == Array ? ']' : '}';
}

namespace {

void put(QByteArray& out, char const* text) { out += text; }
void put(QByteArray& out, QByteArray const& text) { out += text; }
void put(QByteArray& out, char c) { out += c; }
void put(ByteText& out, char const* text) { out.append(text, std::strlen(text)); }
void put(ByteText& out, QByteArray const& text) { out.append(text); }
void put(ByteText& out, char c) { out.append(c); }

} // namespace

template <typename Out>
bool Json::writeInlineTo(Out& out, int budget) const
{
    if (m_kind == Scalar) {
        put(out, m_text);
    } else if (m_kind == Array) {
        put(out, '[');
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (i)
                put(out, ", ");
            if (!m_items[i].writeInlineTo(out, budget) || out.size() > budget)
                return false;
        }
        put(out, ']');
    } else {
        put(out, '{');
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (i)
                put(out, ", ");
            put(out, m_members[i].first);
            put(out, ": ");
            if (!m_members[i].second.writeInlineTo(out, budget) || out.size() > budget)
                return false;
        }
        put(out, '}');
    }
    return out.size() <= budget;
}

bool Json::writeInline(QByteArray& out, int budget) const { return writeInlineTo(out, budget); }

bool Json::writeInline(ByteText& out, int budget) const { return writeInlineTo(out, budget); }

void ByteText::grow(std::size_t n)
{
    std::size_t capacity = std::max<std::size_t>(m_capacity * 2, 256);
    while (capacity < m_size + n)
        capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

// ---------------------------------------------------------------- JsonStream

JsonStream::JsonStream(QIODevice& device) : m_device(device) { m_buffer.reserve(kChunk + 4096); }

void JsonStream::begin(bool object)
{
    if (m_held) {
        m_events.push_back({Event::Begin, object, 0, 0});
        separate();
        m_line.append(object ? '{' : '[');
        m_levels.push_back({object, true});
        overflowCheck();
        return;
    }
    int const indent = m_frames.empty() ? 0 : m_frames.back().indent + 2;
    int const column = m_frames.empty() ? 0 : startItem();
    m_frames.push_back({object, indent, column});
    m_held = true;
    m_line.clear();
    m_line.append(object ? '{' : '[');
    m_budget = kJsonLineWidth - column;
    m_levels.assign(1, {object, true});
    overflowCheck();
}

void JsonStream::key(char const* name)
{
    std::size_t const n = std::strlen(name);
    char* const at = m_scratch.room(n + 2);
    at[0] = '"';
    std::memcpy(at + 1, name, n);
    at[n + 1] = '"';
    quotedKey(at, int(n + 2));
}

void JsonStream::quotedKey(char const* quoted, int size)
{
    if (m_held) {
        Level& level = m_levels.back();
        if (!level.first)
            m_line.append(", ");
        level.first = false;
        m_line.append(quoted, std::size_t(size));
        m_line.append(": ");
        m_events.push_back({Event::Key, true, m_eventText.size(), size});
        m_eventText.append(quoted, std::size_t(size));
        overflowCheck();
        return;
    }
    m_key.clear();
    m_key.append(quoted, std::size_t(size));
}

void JsonStream::value(Json value)
{
    if (m_held) {
        separate();
        bool const fits = value.writeInline(m_line, m_budget);
        m_events.push_back({Event::Value, false, int(m_eventValues.size()), 0});
        m_eventValues.push_back(std::move(value));
        if (!fits)
            breakHeld();
        return;
    }
    QByteArray text;
    if (m_frames.empty()) {
        value.write(text, 0, 0);
        text += '\n';
    } else {
        int const column = startItem();
        value.write(text, m_frames.back().indent + 2, column);
    }
    m_buffer.append(text);
    spill(false);
}

void JsonStream::value(char const* oneLineText, int size)
{
    if (m_held) {
        separate();
        m_line.append(oneLineText, std::size_t(size));
        m_events.push_back({Event::Text, false, m_eventText.size(), size});
        m_eventText.append(oneLineText, std::size_t(size));
        overflowCheck();
        return;
    }
    if (!m_frames.empty())
        startItem();
    m_buffer.append(oneLineText, std::size_t(size));
    if (m_frames.empty())
        m_buffer.append('\n');
    spill(false);
}

void JsonStream::end()
{
    if (m_held && m_levels.size() > 1) {
        m_events.push_back({Event::End, false, 0, 0});
        m_line.append(m_levels.back().object ? '}' : ']');
        m_levels.pop_back();
        overflowCheck();
        return;
    }
    if (m_held) {
        m_line.append(m_levels.back().object ? '}' : ']');
        if (m_line.size() <= m_budget) {
            m_buffer.append(m_line.data(), std::size_t(m_line.size()));
            m_held = false;
            m_line.clear();
            m_events.clear();
            m_eventText.clear();
            m_eventValues.clear();
            m_levels.clear();
            m_frames.pop_back();
            if (m_frames.empty())
                m_buffer.append('\n');
            spill(false);
            return;
        }
        m_line.chop(1);
        breakHeld();
    }
    Frame const frame = m_frames.back();
    m_frames.pop_back();
    if (frame.items > 0)
        m_buffer.append('\n');
    m_buffer.spaces(frame.indent);
    m_buffer.append(frame.object ? '}' : ']');
    if (m_frames.empty())
        m_buffer.append('\n');
    spill(false);
}

bool JsonStream::finish()
{
    spill(true);
    return !m_failed;
}

// The frame on top is written over several lines: the new item's line, up to
// where its value starts. Returns that column.
int JsonStream::startItem()
{
    Frame& frame = m_frames.back();
    if (frame.items > 0)
        m_buffer.append(",\n");
    m_buffer.spaces(frame.indent + 2);
    int column = frame.indent + 2;
    if (frame.object) {
        m_buffer.append(m_key.data(), std::size_t(m_key.size()));
        m_buffer.append(": ");
        column += m_key.size() + 2;
        m_key.clear();
    }
    ++frame.items;
    return column;
}

void JsonStream::breakHeld()
{
    std::vector<Event> events;
    events.swap(m_events);
    ByteText text;
    std::swap(text, m_eventText);
    std::vector<Json> values;
    values.swap(m_eventValues);
    m_held = false;
    m_line.clear();
    m_levels.clear();
    m_buffer.append(m_frames.back().object ? "{\n" : "[\n");
    for (Event const& e : events) {
        switch (e.type) {
        case Event::Begin: begin(e.object); break;
        case Event::Key: quotedKey(text.data() + e.from, e.size); break;
        case Event::Text: value(text.data() + e.from, e.size); break;
        case Event::Value: value(std::move(values[std::size_t(e.from)])); break;
        case Event::End: end(); break;
        }
    }
    // What is kept for the next one, without its allocations.
    if (m_events.empty()) {
        events.clear();
        m_events.swap(events);
        text.clear();
        std::swap(text, m_eventText);
        values.clear();
        m_eventValues.swap(values);
    }
    spill(false);
}

// Before an item in the one-line form: the comma after the one before it
// (a member's comes with its key).
void JsonStream::separate()
{
    Level& level = m_levels.back();
    if (level.object)
        return;
    if (!level.first)
        m_line.append(", ");
    level.first = false;
}

void JsonStream::overflowCheck()
{
    if (m_line.size() > m_budget)
        breakHeld();
}

void JsonStream::spill(bool all)
{
    if (m_buffer.isEmpty() || (!all && m_buffer.size() < kChunk))
        return;
    if (!m_failed && m_device.write(m_buffer.data(), m_buffer.size()) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
}

} // namespace DocumentDump
} // namespace ZelSystem
