#pragma once
#include "TrelDB/Export.h"
#include "ZelCore/Point2D.h"
#include <QColor>
#include <QList>
#include <QString>
#include <map>

namespace ZelSystem {

// The number of a size within a grading.
class TRELDB_API SizeNumber {
public:
    SizeNumber() = default;
    explicit SizeNumber(int value) : m_value(value) {}
    int value() const { return m_value; }
    bool operator==(SizeNumber const& o) const { return m_value == o.m_value; }
    bool operator!=(SizeNumber const& o) const { return m_value != o.m_value; }
    bool operator<(SizeNumber const& o) const { return m_value < o.m_value; }

private:
    int m_value = 0;
};

// The size class a size belongs to, with its display colour.
class TRELDB_API SizeBreak {
public:
    enum Value { xsmall, Small, medium, large, xlarge };
    SizeBreak(Value value = medium) : m_value(value) {}
    Value value() const { return m_value; }
    QColor color() const;
    bool operator==(SizeBreak const& o) const { return m_value == o.m_value; }

private:
    Value m_value;
};

// One size of a grading nest.
struct TRELDB_API GradingSize {
    GradingSize() = default;
    GradingSize(SizeNumber n, SizeBreak b, QString nm, QColor c, bool f)
        : number(n), sizeBreak(b), name(std::move(nm)), colour(c), flag(f) {}

    SizeNumber number;
    SizeBreak sizeBreak;
    QString name;
    QColor colour;
    bool flag = false;
};

// The ordered sizes of a grading.
class TRELDB_API GradingNest {
public:
    explicit GradingNest(SizeNumber number = SizeNumber(0)) : m_number(number) {}

    void setName(QString const& name) { m_name = name; }
    QString const& name() const { return m_name; }
    SizeNumber number() const { return m_number; }

    // Adds a size, or replaces the size with the same number.
    void insertSize(GradingSize const& size) { m_sizes[size.number] = size; }
    // Inserted sizes in ascending number order.
    QList<SizeNumber> sizeNumberList() const;
    GradingSize const* size(SizeNumber number) const;

private:
    SizeNumber m_number;
    QString m_name;
    std::map<SizeNumber, GradingSize> m_sizes;
};

// Offsets of one point, one per size.
class TRELDB_API PointGradingRule {
public:
    explicit PointGradingRule(bool relative = true) : m_relative(relative) {}
    void setOffset(SizeNumber size, Point2D const& offset) { m_offsets[size] = offset; }
    bool relative() const { return m_relative; }
    std::map<SizeNumber, Point2D> const& offsets() const { return m_offsets; }

private:
    bool m_relative;
    std::map<SizeNumber, Point2D> m_offsets;
};

} // namespace ZelSystem
