#pragma once
#include "TrelDB/Export.h"
#include <QString>
#include <QStringList>
#include <cstddef>
#include <iterator>
#include <vector>

namespace ZelSystem {

// The editor calls a piece received, in order. Each call is kept as its kind
// and its numbers, and reads as the text the editor would have written,
// e.g. "addContour(points=4, curves=0)": a piece of a large import takes
// one call per line of the file.
class TRELDB_API EditLog {
public:
    enum Call : unsigned char {
        StartEdition,
        Release,
        AddContour,           // counts: points, curves
        AddContourAndSewing,  // counts: points, curves, sewing; first, second
        AddInternalSegment,   // values: start x, y, end x, y
        AddInternalContour,   // counts: points, curves
        AddPunchHole,         // values: x, y
        AddMinitor,           // values: first x, y, second x, y
        AddPieceInfo,         // counts: texts
        AddPieceText,         // counts: texts
        RotationGroupe,       // values: angle
        LayoutPiece,          // values: x, y
    };

    struct Entry {
        Call call = StartEdition;
        bool first = false;
        bool second = false;
        union {
            int counts[3];
            double values[4];
        };

        Entry(Call c, int a = 0, int b = 0, int n = 0) : call(c), counts{a, b, n} {}
        Entry(Call c, double a, double b = 0.0, double x = 0.0, double y = 0.0) : call(c), values{a, b, x, y} {}
        // The call as text.
        QString text() const;
        // The same text in ASCII written at `at`, which has room for
        // kTextRoom bytes; returns its end, or null when a number takes
        // Qt's own rules (text() then gives it).
        char* writeText(char* at) const;
        static constexpr int kTextRoom = 192;
    };

    // Reads the log entry by entry, as text.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QString;

        explicit const_iterator(std::vector<Entry>::const_iterator at) : m_at(at) {}
        QString operator*() const { return m_at->text(); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const_iterator const& other) const { return m_at == other.m_at; }
        bool operator!=(const_iterator const& other) const { return m_at != other.m_at; }

    private:
        std::vector<Entry>::const_iterator m_at;
    };
    using iterator = const_iterator;
    using value_type = QString;

    void append(Entry const& entry) { m_entries.push_back(entry); }
    void clear() { m_entries.clear(); }

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    QString at(int i) const { return m_entries.at(std::size_t(i)).text(); }
    // Up to length entries from pos on (all that follow when length is -1).
    QStringList mid(int pos, int length = -1) const;
    QStringList toStringList() const { return mid(0); }
    operator QStringList() const { return toStringList(); }

    const_iterator begin() const { return const_iterator(m_entries.begin()); }
    const_iterator end() const { return const_iterator(m_entries.end()); }

    std::vector<Entry> const& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

TRELDB_API bool operator==(EditLog const& log, QStringList const& list);
inline bool operator==(QStringList const& list, EditLog const& log) { return log == list; }
inline bool operator!=(EditLog const& log, QStringList const& list) { return !(log == list); }
inline bool operator!=(QStringList const& list, EditLog const& log) { return !(log == list); }

} // namespace ZelSystem
