#include "TrelDB/marker/CallLog.h"

#include <algorithm>
#include <cstring>

namespace ZelSystem {

namespace {

// In a kind's text, where a number was taken out (digits stay out of it).
constexpr char16_t kNumber = u'0';
// Digits of one number at most: 10^18 times 4 fits in 64 bits.
constexpr int kMaxDigits = 18;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void putVarint(std::vector<unsigned char>& out, std::uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<unsigned char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
}

std::uint64_t getVarint(unsigned char const*& at)
{
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        unsigned char const b = *at++;
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
    }
}

} // namespace

CallLog::CallLog() = default;
CallLog::~CallLog() = default;

CallLog::CallLog(CallLog const& other) { *this = other; }

CallLog& CallLog::operator=(CallLog const& other)
{
    if (this == &other)
        return *this;
    m_blocks.clear();
    m_sizes = other.m_sizes;
    for (std::size_t b = 0; b < other.m_blocks.size(); ++b) {
        std::size_t const capacity = std::max(kBlock, other.m_sizes[b]);
        m_blocks.emplace_back(new unsigned char[capacity]);
        std::memcpy(m_blocks.back().get(), other.m_blocks[b].get(), other.m_sizes[b]);
    }
    m_capacity = other.m_capacity;
    m_index = other.m_index;
    m_count = other.m_count;
    m_kinds = other.m_kinds;
    m_kindIds = other.m_kindIds;
    return *this;
}

// A call: its kind's number, then each number of it as (value << 2 | z) with
// z the zeros written before the value (3: that count follows).
void CallLog::put(QStringView text)
{
    char16_t const* const s = reinterpret_cast<char16_t const*>(text.data());
    qsizetype const n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (!isDigit(s[i])) {
            m_kind += QChar(s[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < n && isDigit(s[end]))
            ++end;
        while (i < end) {
            qsizetype zeros = 0;
            while (i + zeros < end - 1 && s[i + zeros] == u'0')
                ++zeros;
            i += zeros;
            std::uint64_t value = 0;
            for (int digits = 0; i < end && digits < kMaxDigits; ++digits)
                value = value * 10 + std::uint64_t(s[i++] - u'0');
            m_kind += QChar(kNumber);
            putVarint(m_numbers, value << 2 | std::uint64_t(std::min<qsizetype>(zeros, 3)));
            if (zeros >= 3)
                putVarint(m_numbers, std::uint64_t(zeros));
        }
    }
}

void CallLog::append(QStringView call, QStringView suffix)
{
    m_kind.resize(0);
    m_numbers.clear();
    put(call);
    put(suffix);

    std::uint32_t id;
    auto const found = m_kindIds.constFind(m_kind);
    if (found != m_kindIds.constEnd()) {
        id = found.value();
    } else {
        id = std::uint32_t(m_kinds.size());
        QString const kind(m_kind.constData(), m_kind.size());  // m_kind keeps its own buffer
        m_kinds.push_back(kind);
        m_kindIds.insert(kind, id);
    }
    unsigned char idBytes[8];
    std::size_t idSize = 0;
    for (std::uint32_t v = id;; v >>= 7) {
        idBytes[idSize++] = static_cast<unsigned char>(v >= 0x80 ? (v | 0x80) : v);
        if (v < 0x80)
            break;
    }
    std::size_t const size = idSize + m_numbers.size();
    if (m_blocks.empty() || m_sizes.back() + size > m_capacity) {
        m_capacity = std::max(kBlock, size);
        m_blocks.emplace_back(new unsigned char[m_capacity]);
        m_sizes.push_back(0);
    }
    std::size_t const block = m_blocks.size() - 1;
    std::size_t& used = m_sizes.back();
    if (m_count % kIndexStep == 0)
        m_index.push_back(std::uint64_t(block) << 32 | std::uint64_t(used));
    unsigned char* const to = m_blocks.back().get() + used;
    std::memcpy(to, idBytes, idSize);
    if (!m_numbers.empty())
        std::memcpy(to + idSize, m_numbers.data(), m_numbers.size());
    used += size;
    ++m_count;
}

void CallLog::clear()
{
    m_blocks.clear();
    m_sizes.clear();
    m_capacity = 0;
    m_index.clear();
    m_count = 0;
    m_kinds.clear();
    m_kindIds.clear();
    m_kind = QString();
    m_numbers.clear();
}

void CallLog::decode(std::size_t& block, std::size_t& offset, QString& out) const
{
    if (offset >= m_sizes[block]) {
        ++block;
        offset = 0;
    }
    unsigned char const* const start = m_blocks[block].get() + offset;
    unsigned char const* at = start;
    QString const& kind = m_kinds[std::size_t(getVarint(at))];
    out.resize(0);
    out.reserve(kind.size() + 16);
    char16_t const* const k = reinterpret_cast<char16_t const*>(kind.constData());
    for (int i = 0; i < kind.size(); ++i) {
        if (k[i] != kNumber) {
            out += QChar(k[i]);
            continue;
        }
        std::uint64_t const v = getVarint(at);
        std::uint64_t zeros = v & 3;
        if (zeros == 3)
            zeros = getVarint(at);
        for (std::uint64_t z = 0; z < zeros; ++z)
            out += QLatin1Char('0');
        char digits[24];
        int d = 0;
        std::uint64_t value = v >> 2;
        do {
            digits[d++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        while (d)
            out += QLatin1Char(digits[--d]);
    }
    offset += std::size_t(at - start);
}

void CallLog::locate(int i, std::size_t& block, std::size_t& offset) const
{
    std::uint64_t const mark = m_index[std::size_t(i / kIndexStep)];
    block = std::size_t(mark >> 32);
    offset = std::size_t(mark & 0xffffffffu);
    QString skipped;
    for (int k = i - i % kIndexStep; k < i; ++k)
        decode(block, offset, skipped);
}

QString CallLog::at(int i) const
{
    Q_ASSERT(i >= 0 && i < m_count);
    std::size_t block, offset;
    locate(i, block, offset);
    QString out;
    decode(block, offset, out);
    return out;
}

bool CallLog::contains(QString const& call) const { return indexOf(call) >= 0; }

int CallLog::indexOf(QString const& call, int from) const
{
    if (from < 0)
        from = std::max(0, from + m_count);
    int i = from;
    for (const_iterator it(this, from); i < m_count; ++it, ++i)
        if (*it == call)
            return i;
    return -1;
}

QString CallLog::join(QString const& separator) const
{
    QString out;
    bool first = true;
    for (QString const& call : *this) {
        if (!first)
            out += separator;
        first = false;
        out += call;
    }
    return out;
}

QStringList CallLog::mid(int pos, int length) const
{
    if (pos < 0) {  // as QList::mid: the part before the start is cut off
        if (length >= 0)
            length = std::max(length + pos, 0);
        pos = 0;
    }
    int const from = std::min(m_count, pos);
    int const to = length < 0 ? m_count : int(std::min<qint64>(m_count, qint64(from) + length));
    QStringList out;
    out.reserve(to - from);
    const_iterator it(this, from);
    for (int i = from; i < to; ++i, ++it)
        out << *it;
    return out;
}

// ---------------------------------------------------------------- const_iterator

CallLog::const_iterator::const_iterator(CallLog const* log, int index) : m_log(log), m_index(index)
{
    if (index < log->m_count) {
        log->locate(index, m_block, m_offset);
        log->decode(m_block, m_offset, m_text);
    }
}

CallLog::const_iterator& CallLog::const_iterator::operator++()
{
    if (++m_index < m_log->m_count)
        m_log->decode(m_block, m_offset, m_text);
    return *this;
}

bool operator==(CallLog const& log, QStringList const& list)
{
    if (log.size() != list.size())
        return false;
    int i = 0;
    for (QString const& call : log)
        if (call != list.at(i++))
            return false;
    return true;
}

} // namespace ZelSystem
