#pragma once
#include "Processor.h"

#include <boost/spirit/include/classic_grammar.hpp>
#include <cstddef>

namespace ZelSystem {
namespace DXF {

// The DXF text grammar. Reads group-code and value lines, fills a ParseState
// per entity and calls the processor's callbacks in file order.
struct Grammar : public boost::spirit::classic::grammar<Grammar> {
    explicit Grammar(Processor* p) : processor(p) {}

    template <typename ScannerT>
    struct definition;

    struct Result {
        bool matched = false;   // the file production matched
        bool complete = false;  // the match ended exactly at last
        std::size_t length = 0; // characters matched
        std::size_t stop = 0;   // characters read before the grammar could go no further
    };
    // Parses [first, last) with the file production, without a skipper.
    Result parse(char const* first, char const* last) const;
    // Spirit's own entry, used by the one above.
    using boost::spirit::classic::grammar<Grammar>::parse;

    Processor* processor;  // not owned
    // End of the farthest token read by the current parse.
    mutable char const* farthest = nullptr;
};

} // namespace DXF
} // namespace ZelSystem
