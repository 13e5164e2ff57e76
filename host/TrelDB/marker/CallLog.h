#pragma once
#include "TrelDB/Export.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace ZelSystem {

// The calls the marker database heard, in order. Each call is kept as its
// kind (its text with every run of digits taken out, shared by all calls of
// that form) and the numbers taken out, packed; it reads back as the very
// text given. A nester import of many inserts makes millions of calls.
class TRELDB_API CallLog {
public:
    // Reads the log call by call, as text.
    class TRELDB_API const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QString;

        const_iterator(CallLog const* log, int index);
        QString operator*() const { return m_text; }
        const_iterator& operator++();
        bool operator==(const_iterator const& other) const { return m_index == other.m_index; }
        bool operator!=(const_iterator const& other) const { return m_index != other.m_index; }

    private:
        CallLog const* m_log;
        int m_index;
        std::size_t m_block = 0;
        std::size_t m_offset = 0;
        QString m_text;  // of the call at m_index
    };
    using iterator = const_iterator;
    using value_type = QString;

    CallLog();
    ~CallLog();
    CallLog(CallLog const& other);
    CallLog& operator=(CallLog const& other);

    void append(QString const& call) { append(QStringView(call), QStringView()); }
    // The call's text followed by suffix's, as one call.
    void append(QStringView call, QStringView suffix);
    CallLog& operator<<(QString const& call)
    {
        append(call);
        return *this;
    }
    void clear();

    int size() const { return m_count; }
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    QString at(int i) const;
    QString operator[](int i) const { return at(i); }
    QString first() const { return at(0); }
    QString last() const { return at(m_count - 1); }
    bool contains(QString const& call) const;
    int indexOf(QString const& call, int from = 0) const;
    QString join(QString const& separator) const;
    QString join(QChar separator) const { return join(QString(separator)); }
    // Up to length calls from pos on (all that follow when length is -1).
    QStringList mid(int pos, int length = -1) const;
    QStringList toStringList() const { return mid(0); }
    operator QStringList() const { return toStringList(); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_count); }

private:
    friend class const_iterator;

    // Decodes the call at (block, offset) into out and moves past it.
    void decode(std::size_t& block, std::size_t& offset, QString& out) const;
    // Where call i starts.
    void locate(int i, std::size_t& block, std::size_t& offset) const;
    void put(QStringView text);

    static constexpr std::size_t kBlock = 256 * 1024;
    static constexpr int kIndexStep = 64;

    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    std::vector<std::size_t> m_sizes;  // the bytes used of each block
    std::size_t m_capacity = 0;        // of the last block
    // Where every kIndexStep-th call starts: block << 32 | offset.
    std::vector<std::uint64_t> m_index;
    int m_count = 0;

    std::vector<QString> m_kinds;
    QHash<QString, std::uint32_t> m_kindIds;

    // Scratch of the call being appended.
    QString m_kind;
    std::vector<unsigned char> m_numbers;
};

TRELDB_API bool operator==(CallLog const& log, QStringList const& list);
inline bool operator==(QStringList const& list, CallLog const& log) { return log == list; }
inline bool operator!=(CallLog const& log, QStringList const& list) { return !(log == list); }
inline bool operator!=(QStringList const& list, CallLog const& log) { return !(log == list); }

} // namespace ZelSystem
