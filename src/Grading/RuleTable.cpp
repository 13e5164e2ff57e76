/*
 * Holds a grade rule table and answers per-size offsets from it. The parser object keeps the whole
 * state: a rule file or DXF sections fill its raw fields, then the nest is built from the sizes
 * and the unit factor from the unit text. Offsets stay in file units inside the table, are scaled
 * on the way out and scaled back on the way in. They are matched to sizes by position, so the nest
 * has to be built before offsets are looked up.
 */
#include "Grading/RuleTableParser.h"

#include "ImportMessages.h"

#include <QByteArray>
#include <QIODevice>
#include <QRegExp>
#include <QStringList>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <algorithm>
#include <climits>

namespace ZelSystem {
namespace DXF {

namespace {

constexpr int kLogLevel = 2;

ComposedLine<char> logLine() { return ComposedLine<char>(DefaultLogger(kLogLevel)); }

// Reverses QString::fromLatin1, so bytes above 127 survive the way through QString and back.
std::string asciiBytes(QString const& text) { return text.toLatin1().toStdString(); }

// The device's bytes before the first NUL. Reading stops there, so an
// endless device of zeros is not read without end.
QByteArray readUpToNul(QIODevice& device)
{
    QByteArray text;
    char chunk[65536];
    for (;;) {
        qint64 const count = device.read(chunk, qint64(sizeof chunk));
        // Zero means the end of the data and a negative count a read error; both end the text here
        // and keep what was read so far.
        if (count <= 0)
            break;
        auto const end = chunk + count;
        auto const nul = std::find(chunk, end, '\0');
        text.append(chunk, int(nul - chunk));
        if (nul != end)
            break;
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------- Parser

RuleTable::Parser::Parser() : nest(SizeNumber(0)) {}

void RuleTable::Parser::generateGradingNest()
{
    nest.setName(QString::fromLatin1(tableName.c_str()));
    int const n = int(std::min<std::size_t>(sizeList.size(), INT_MAX));
    if (n > 0) {
        // Without the sample size in the list, the first size takes its place,
        // so that every size enters the nest in list order.
        int s = 0;
        auto found = std::find(sizeList.begin(), sizeList.begin() + n, sampleSize);
        if (found != sizeList.begin() + n)
            s = int(found - sizeList.begin());
        // Size numbers rise with the list position and centre on zero: five sizes get -2 to 2,
        // four sizes get -1 to 2.
        int const half = (n - 1) / 2;

        auto insert = [&](int j, SizeBreak b) {
            nest.insertSize(GradingSize(SizeNumber(j - half), b,
                                        QString::fromLatin1(sizeList[std::size_t(j)].c_str()),
                                        b.color(), true));
        };
        insert(s, SizeBreak::medium);
        for (int j = 0; j < n; ++j) {
            if (j == s)
                continue;
            // With five sizes and the sample at index 2, index 0 becomes xsmall, 1 Small, 3 large
            // (3 <= 7 / 2) and 4 xlarge.
            SizeBreak::Value b;
            if (j < s / 2)
                b = SizeBreak::xsmall;
            else if (j < s)
                b = SizeBreak::Small;
            else if (j <= (s + n) / 2)
                b = SizeBreak::large;
            else
                b = SizeBreak::xlarge;
            insert(j, b);
        }
    }
    // sizeIndex searches this copy, so it has to be renewed whenever the nest changes.
    QList<SizeNumber> const list = nest.sizeNumberList();
    m_nestSizes.assign(list.begin(), list.end());
}

// An empty or unknown unit counts as 1. METRIC with a caller's factor of 10 gives a unit factor of
// 1.
void RuleTable::Parser::initUnit(double factor)
{
    std::string u = boost::algorithm::trim_copy(units);
    boost::algorithm::to_upper(u);
    double unit = 1.0;
    if (u == "METRIC")
        unit = 0.1;
    else if (u == "ENGLISH" || u == "IMPERIAL")
        unit = 2.5396825396825;
    unitFactor = unit * factor;
}

void RuleTable::Parser::initParser(std::list<Section> sections)
{
    QRegExp const colon(":");
    for (Section const& section : sections) {
        for (Text const& text : section.texts) {
            QStringList const parts = QString::fromLatin1(text.text.c_str()).split(colon);
            // A text without a colon, or with more than one, is skipped.
            if (parts.size() != 2)
                continue;
            if (parts[0].toUpper() == QLatin1String("SAMPLE SIZE"))
                sampleSize = asciiBytes(parts[1].trimmed());
            else if (parts[0] == QLatin1String("UNITS"))
                units = asciiBytes(parts[1].trimmed());
        }
    }
    // Sizes keep the order of their first appearance and repeats are dropped: 38, 40, 38 gives 38,
    // 40.
    std::vector<std::string> sizes;
    for (Section const& section : sections) {
        for (Block const& block : section.blocks) {
            for (Text const& text : block.texts) {
                QStringList const parts = QString::fromLatin1(text.text.c_str()).split(colon);
                if (parts.size() != 2 || parts[0].toUpper() != QLatin1String("SIZE"))
                    continue;
                std::string const size = asciiBytes(parts[1].trimmed());
                if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                    sizes.push_back(size);
            }
        }
    }
    sizeList.insert(sizeList.end(), sizes.begin(), sizes.end());
}

int RuleTable::Parser::sizeIndex(SizeNumber size) const
{
    // A binary search, so m_nestSizes has to be in ascending order.
    auto it = std::lower_bound(m_nestSizes.begin(), m_nestSizes.end(), size);
    if (it == m_nestSizes.end() || *it != size)
        return -1;
    return int(it - m_nestSizes.begin());
}

// ---------------------------------------------------------------- RuleTable

RuleTable::RuleTable() : m_parser(new Parser) {}

// Defaulted here, where Parser is a complete type; the unique_ptr could not delete it from the
// header alone.
RuleTable::~RuleTable() = default;

bool RuleTable::parse(QIODevice& device, double factor)
{
    // A device that does not open leaves the table as it was.
    if (!device.open(QIODevice::ReadOnly))
        return false;
    try {
        QByteArray const data = readUpToNul(device);
        bool const complete = m_parser->parseText(data.constData(), data.constData() + data.size());
        m_parser->generateGradingNest();
        m_parser->initUnit(factor);
        return complete;
    } catch (...) {
        logLine() << "Error while parsing rule table";
        return false;
    }
}

void RuleTable::initRuleTable(std::list<Section> sections, double factor)
{
    m_parser->initParser(std::move(sections));
    m_parser->generateGradingNest();
    m_parser->initUnit(factor);
}

void RuleTable::clear()
{
    // The new parser exists before the old one goes, so a failed allocation leaves the table
    // intact. References obtained from parser() dangle after the swap.
    std::unique_ptr<Parser> fresh(new Parser);
    m_parser.swap(fresh);
}

bool RuleTable::ruleExist(int rule) const { return m_parser->rules.count(rule) != 0; }

Point2D RuleTable::offset(int rule, SizeNumber size) const
{
    auto it = m_parser->rules.find(rule);
    if (it == m_parser->rules.end()) {
        logLine() << "Rule" << rule << "doesn't exist";
        return Point2D(0.0, 0.0);
    }
    int const i = m_parser->sizeIndex(size);
    // A rule can hold fewer offsets than the nest has sizes: with two pairs read, index 2 has
    // none.
    if (i < 0 || std::size_t(i) >= it->second.size()) {
        logLine() << "Rule" << rule << "has no offset for size" << size.value();
        return Point2D(0.0, 0.0);
    }
    Point2D const& o = it->second[std::size_t(i)];
    double const f = m_parser->unitFactor;
    // A stored (20, 10) with a unit factor of 0.1 comes out as (2, 1).
    return Point2D(o.x * f, o.y * f);
}

// The new number is one above the highest in use and gaps are not refilled: rules 1, 2 and 7 give
// 8. The offsets have to come in nest order, because offset() picks them by position.
short RuleTable::setOffset(std::vector<Point2D> offsets)
{
    std::map<int, std::vector<Point2D>>& rules = m_parser->rules;
    // 0 means "no rule", so new numbers start at 1 whatever is stored.
    long long number = rules.empty() ? 1 : (long long)rules.rbegin()->first + 1;
    if (number < 1)
        number = 1;
    // The sum above is made in long long, so even a stored INT_MAX does not overflow before this
    // test.
    if (number > SHRT_MAX) {
        logLine() << "Rule number" << number << "is out of range";
        return 0;
    }
    // Undoes the scaling of offset(), so a rule reads back as it was given, up to rounding. The
    // unit factor must not be zero.
    double const inverse = 1.0 / m_parser->unitFactor;
    for (Point2D& o : offsets) {
        o.x *= inverse;
        o.y *= inverse;
    }
    rules[int(number)] = std::move(offsets);
    return short(number);
}

std::vector<std::string> RuleTable::getSizeList() const { return m_parser->sizeList; }

std::string RuleTable::name() const { return m_parser->tableName; }

GradingNest RuleTable::gradingNest() const { return m_parser->nest; }

} // namespace DXF
} // namespace ZelSystem
