// Grammar of the rule-table text. It runs on the characters themselves,
// with no implicit skipping. Keywords are upper case; a line end is CR,
// LF or the letters "END".
#include "Grading/RuleTableParser.h"

#include <boost/spirit/include/classic_actor.hpp>
#include <boost/spirit/include/classic_chset.hpp>

namespace ZelSystem {
namespace DXF {

namespace {

namespace sc = boost::spirit::classic;

// Files the rule just read; the first rule of a number wins.
struct StoreRule {
    std::map<int, std::vector<Point2D>>& rules;
    int const& number;
    std::vector<Point2D> const& points;

    template <typename Iterator>
    void operator()(Iterator, Iterator) const
    {
        rules.insert(std::make_pair(number, points));
    }
};

} // namespace

template <typename ScannerT>
struct RuleTable::Parser::definition {
    explicit definition(Parser const& self)
    {
        using namespace boost::spirit::classic;
        // The grammar object is the table's own parser; its fields take
        // what is read.
        Parser& p = const_cast<Parser&>(self);

        blanks = *blank_p;
        eol = ch_p('\r') | ch_p('\n') | str_p("END");
        restOfLine = *(~chset_p("\r\n"));
        word = +(~chset_p(" \t\r\n\v\f"));
        separator = *(ch_p(',') | blank_p | eol);
        anyLine = restOfLine >> eol;

        unitsLine = blanks >> str_p("UNITS:") >> restOfLine[assign_a(p.units)] >> eol;
        tableNameLine = blanks >> str_p("GRADE RULE TABLE:") >> blanks
            >> restOfLine[assign_a(p.tableName)] >> eol;
        sizeListLine = blanks >> str_p("SIZE LIST:") >> blanks
            >> *(word[push_back_a(p.sizeList)] >> blanks) >> eol;
        sampleSizeLine = blanks >> str_p("SAMPLE SIZE:") >> blanks
            >> word[assign_a(p.sampleSize)] >> eol;
        headerLine = unitsLine | tableNameLine | sizeListLine | sampleSizeLine;

        offsetPair = (separator >> real_p[assign_a(p.currentPoint.x)]
                      >> separator >> real_p[assign_a(p.currentPoint.y)])
            [push_back_a(p.currentPoints, p.currentPoint)];
        ruleHead = (blanks >> str_p("RULE:") >> separator >> str_p("DELTA") >> separator
                    >> int_p[assign_a(ruleNumber)])[clear_a(p.currentPoints)];
        ruleEntry = (ruleHead >> *offsetPair)[StoreRule{p.rules, ruleNumber, p.currentPoints}];

        ruleFile = *(headerLine | ruleEntry | anyLine) >> !eol;
    }

    sc::rule<ScannerT> const& start() const { return ruleFile; }

    int ruleNumber = 0;
    sc::rule<ScannerT> blanks, eol, restOfLine, word, separator, anyLine;
    sc::rule<ScannerT> unitsLine, tableNameLine, sizeListLine, sampleSizeLine, headerLine;
    sc::rule<ScannerT> offsetPair, ruleHead, ruleEntry, ruleFile;
};

bool RuleTable::Parser::parseText(char const* first, char const* last)
{
    return sc::parse(first, last, *this).full;
}

} // namespace DXF
} // namespace ZelSystem
