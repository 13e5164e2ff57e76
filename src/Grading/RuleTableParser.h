#pragma once
// The rule-table text grammar and the state it fills.
#include "Grading/RuleTable.h"

#include <boost/spirit/include/classic_core.hpp>
#include <map>

namespace ZelSystem {
namespace DXF {

class RuleTable::Parser : public boost::spirit::classic::grammar<RuleTable::Parser> {
public:
    Parser();

    template <typename ScannerT>
    struct definition;

    // Runs the grammar over [first, last); true when all of it was read.
    bool parseText(char const* first, char const* last);
    // Fills the nest from tableName, sizeList and sampleSize.
    void generateGradingNest();
    // Sets unitFactor from units and the caller's factor.
    void initUnit(double factor);
    // Takes sample size, units and size names from DXF texts.
    void initParser(std::list<Section> sections);

    // Position of a size in the nest's size list, or -1.
    int sizeIndex(SizeNumber size) const;

    std::string tableName;
    std::string sampleSize;
    std::vector<std::string> sizeList;
    std::string units;
    double unitFactor = 1.0;
    Point2D currentPoint;                 // parse temporary: pair being read
    std::vector<Point2D> currentPoints;   // parse temporary: offsets of the rule being read
    std::map<int, std::vector<Point2D>> rules;
    GradingNest nest;

private:
    std::vector<SizeNumber> m_nestSizes;  // nest.sizeNumberList(), kept with the nest
};

} // namespace DXF
} // namespace ZelSystem
