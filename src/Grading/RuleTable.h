#pragma once
// The grade rule table: sizes, sample size, unit and numbered rules of
// per-size offsets.
#include "DXFRecords.h"
#include "TrelDB/Grading.h"
#include "ZelCore/Point2D.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace ZelSystem {
namespace DXF {

class RuleTable {
public:
    class Parser;  // the grammar and everything it read (Grading/RuleTableParser.h)

    RuleTable();
    ~RuleTable();
    RuleTable(RuleTable const&) = delete;
    RuleTable& operator=(RuleTable const&) = delete;

    // Reads a rule-table text file (".rul", ".grt") from the device, which
    // it opens read-only; true when the whole text was read. The nest and
    // the unit factor are built in any case.
    bool parse(QIODevice& device, double factor);
    // Takes sample size, units and sizes from the texts of DXF sections.
    void initRuleTable(std::list<Section> sections, double factor);
    // Forgets everything.
    void clear();

    bool ruleExist(int rule) const;
    // The rule's offset at a size of the nest, in the caller's unit;
    // (0, 0) with a log line when the rule or that offset is missing.
    Point2D offset(int rule, SizeNumber size) const;
    // Stores the offsets (in the caller's unit) as a new rule and returns
    // its number, which is always positive; 0 with a log line when no
    // number in short range is left.
    short setOffset(std::vector<Point2D> offsets);

    std::vector<std::string> getSizeList() const;
    std::string name() const;
    GradingNest gradingNest() const;

    Parser const& parser() const { return *m_parser; }

private:
    std::unique_ptr<Parser> m_parser;
};

} // namespace DXF
} // namespace ZelSystem
