#include "DXFGrammar.h"

#include <boost/spirit/include/classic_core.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace ZelSystem {
namespace DXF {

namespace {

namespace sp = boost::spirit::classic;

typedef char const* Iter;

// ---------------------------------------------------------------------------
// Lexical pieces. Each scans forward from `it`; on success it moves `it`
// past what it read, on failure the caller drops the position. Values are
// stored as soon as they are read, even when the rest of the group fails.

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline void skipBlanks(Iter& it, Iter end)
{
    while (it != end && isBlank(*it))
        ++it;
}

// CR LF, CR or LF.
inline bool lineEnd(Iter& it, Iter end)
{
    if (it == end)
        return false;
    if (*it == '\n') {
        ++it;
        return true;
    }
    if (*it == '\r') {
        ++it;
        if (it != end && *it == '\n')
            ++it;
        return true;
    }
    return false;
}

// End of the current line's text (the next CR or LF, or the end).
inline Iter lineStop(Iter it, Iter end)
{
    while (it != end && *it != '\n' && *it != '\r')
        ++it;
    return it;
}

inline bool literal(Iter& it, Iter end, char const* s, std::size_t n)
{
    if (std::size_t(end - it) < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)  // codes and markers are short
        if (it[i] != s[i])
            return false;
    it += n;
    return true;
}

// Blanks, the code text exactly, a line end.
inline bool codeLine(Iter& it, Iter end, char const* code, std::size_t n)
{
    skipBlanks(it, end);
    return literal(it, end, code, n) && lineEnd(it, end);
}

// Rest of line into `target` (may be empty); the line end is not read.
inline void restOfLine(Iter& it, Iter end, std::string& target)
{
    Iter const stop = lineStop(it, end);
    target.assign(it, stop);
    it = stop;
}

// An optional sign; true for a minus.
inline bool sign(Iter& p, Iter end)
{
    if (p != end && (*p == '+' || *p == '-'))
        return *p++ == '-';
    return false;
}

// Optional sign and decimal digits; fails when the value does not fit an int.
bool integer(Iter& it, Iter end, int& target)
{
    Iter p = it;
    bool const negative = sign(p, end);
    if (p == end || !isDigit(*p))
        return false;
    long long value = 0;
    bool overflow = false;
    for (; p != end && isDigit(*p); ++p) {
        if (!overflow) {
            value = value * 10 + (*p - '0');
            overflow = value > 2147483648LL;
        }
    }
    if (overflow || (!negative && value > INT_MAX))
        return false;
    target = negative ? int(-value) : int(value);
    it = p;
    return true;
}

// Optional sign, digits with an optional point and fraction (a leading or
// trailing point allowed), optional exponent. Always a point, whatever the
// locale. Out of range gives an infinity or a zero of the right sign.
bool real(Iter& it, Iter end, double& target)
{
    Iter p = it;
    bool const negative = sign(p, end);
    Iter const mantissa = p;
    Iter const intBegin = p;
    while (p != end && isDigit(*p))
        ++p;
    Iter const intEnd = p;
    Iter fracBegin = p;
    Iter fracEnd = p;
    if (p != end && *p == '.') {
        ++p;
        fracBegin = p;
        while (p != end && isDigit(*p))
            ++p;
        fracEnd = p;
    }
    if (intBegin == intEnd && fracBegin == fracEnd)
        return false;
    long long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        Iter q = p + 1;
        bool expNegative = false;
        if (q != end && (*q == '+' || *q == '-')) {
            expNegative = *q == '-';
            ++q;
        }
        if (q != end && isDigit(*q)) {
            for (; q != end && isDigit(*q); ++q)
                if (exponent < 1000000000LL)
                    exponent = exponent * 10 + (*q - '0');
            if (expNegative)
                exponent = -exponent;
            p = q;
        }
    }

    double value = 0.0;
    std::from_chars_result const r = std::from_chars(mantissa, p, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Decimal exponent of the leading non-zero digit decides between
        // overflow and underflow.
        long long magnitude = -1;
        Iter d = intBegin;
        while (d != intEnd && *d == '0')
            ++d;
        if (d != intEnd) {
            magnitude = exponent + (intEnd - d) - 1;
        } else {
            d = fracBegin;
            while (d != fracEnd && *d == '0')
                ++d;
            magnitude = exponent - (d - fracBegin) - 1;
        }
        value = magnitude >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (r.ec != std::errc() || r.ptr != p) {
        return false;
    }
    target = negative ? -value : value;
    it = p;
    return true;
}

// ---------------------------------------------------------------------------
// Spirit primitives built on the pieces above. `Lex<F>` runs F over the
// scanner's range and makes a match of what F read; it moves `farthest` up
// to the end of every match, so a failed parse still tells where it broke.

template <typename F>
struct Lex : public sp::parser<Lex<F>> {
    typedef Lex<F> self_t;
    Lex(F const& f, Iter* farthest) : scan_(f), farthest_(farthest) {}

    template <typename ScannerT>
    typename sp::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        static_assert(std::is_same<typename ScannerT::iterator_t, Iter>::value,
                      "the DXF grammar reads a char buffer");
        Iter it = scan.first;
        Iter const save = it;
        if (!scan_(it, scan.last))
            return scan.no_match();
        scan.first = it;
        if (it > *farthest_)
            *farthest_ = it;
        return scan.create_match(std::size_t(it - save), sp::nil_t(), save, it);
    }

    F scan_;
    Iter* farthest_;
};

// Code line, then the rest of line into a string field.
struct StringGroup {
    char const* code;
    std::size_t n;
    std::string* target;
    bool operator()(Iter& it, Iter end) const
    {
        if (!codeLine(it, end, code, n))
            return false;
        restOfLine(it, end, *target);
        return lineEnd(it, end);
    }
};

// Code line, blanks, a real.
struct RealGroup {
    char const* code;
    std::size_t n;
    double* target;
    bool operator()(Iter& it, Iter end) const
    {
        if (!codeLine(it, end, code, n))
            return false;
        skipBlanks(it, end);
        return real(it, end, *target) && lineEnd(it, end);
    }
};

// Code line, blanks (when allowed), an integer; a null target drops it.
struct IntGroup {
    char const* code;
    std::size_t n;
    int* target;
    bool blanks;
    bool operator()(Iter& it, Iter end) const
    {
        if (!codeLine(it, end, code, n))
            return false;
        if (blanks)
            skipBlanks(it, end);
        int dropped = 0;
        return integer(it, end, target ? *target : dropped) && lineEnd(it, end);
    }
};

// A line that is exactly `text`.
struct ExactLine {
    char const* text;
    std::size_t n;
    bool operator()(Iter& it, Iter end) const { return literal(it, end, text, n) && lineEnd(it, end); }
};

// Any line, its text into `target`.
struct AnyLine {
    std::string* target;
    bool operator()(Iter& it, Iter end) const
    {
        restOfLine(it, end, *target);
        return lineEnd(it, end);
    }
};

struct LineEnd {
    bool operator()(Iter& it, Iter end) const { return lineEnd(it, end); }
};

// Code 1, "A DETENDRE", then the text line.
struct TextFormA {
    std::string* text;
    bool operator()(Iter& it, Iter end) const
    {
        if (!codeLine(it, end, "1", 1) || !literal(it, end, "A DETENDRE", 10) || !lineEnd(it, end))
            return false;
        restOfLine(it, end, *text);
        return lineEnd(it, end);
    }
};

// Code 999, "BUNDLE:" and an integer, no blanks.
struct BundleComment {
    int* bundle;
    bool operator()(Iter& it, Iter end) const
    {
        return codeLine(it, end, "999", 3) && literal(it, end, "BUNDLE:", 7) && integer(it, end, *bundle) &&
               lineEnd(it, end);
    }
};

// Code 999, a line beginning with `prefix`; what follows it into `target`.
struct PrefixComment {
    char const* prefix;
    std::size_t n;
    std::string* target;
    bool operator()(Iter& it, Iter end) const
    {
        if (!codeLine(it, end, "999", 3) || !literal(it, end, prefix, n))
            return false;
        restOfLine(it, end, *target);
        return lineEnd(it, end);
    }
};

// A group no named group took: any code but the single character "0".
struct GenericGroup {
    ParseState* state;
    int* groupCode;
    std::string* groupValue;
    bool operator()(Iter& it, Iter end) const
    {
        skipBlanks(it, end);
        Iter const codeBegin = it;
        if (!integer(it, end, *groupCode))
            return false;
        if (it - codeBegin == 1 && *codeBegin == '0')
            return false;
        if (!lineEnd(it, end))
            return false;
        restOfLine(it, end, *groupValue);
        if (!lineEnd(it, end))
            return false;
        for (;;) {
            Iter p = it;
            if (!literal(p, end, "ENDTAB", 6) || !lineEnd(p, end))
                break;
            it = p;
        }
        state->groups.try_emplace(*groupCode, *groupValue);
        return true;
    }
};

// Entity header: blanks, "0", the name exactly. Resets the state.
struct EntityHeader {
    char const* name;
    std::size_t n;
    ParseState* state;
    ParseState const* blank;
    bool operator()(Iter& it, Iter end) const
    {
        if (!codeLine(it, end, "0", 1) || !literal(it, end, name, n) || !lineEnd(it, end))
            return false;
        *state = *blank;
        return true;
    }
};

// Header of any other entity: any name line but exactly "ENDSEC".
struct OtherHeader {
    ParseState* state;
    ParseState const* blank;
    bool operator()(Iter& it, Iter end) const
    {
        if (!codeLine(it, end, "0", 1))
            return false;
        Iter const stop = lineStop(it, end);
        if (stop - it == 6 && std::memcmp(it, "ENDSEC", 6) == 0)
            return false;
        it = stop;
        if (!lineEnd(it, end))
            return false;
        *state = *blank;
        return true;
    }
};

// Blanks, "0", a line end, "EOF" (the line end after it is optional).
struct EofMarker {
    bool operator()(Iter& it, Iter end) const { return codeLine(it, end, "0", 1) && literal(it, end, "EOF", 3); }
};

// Semantic action: one processor callback with the live state.
struct Notify {
    Processor* processor;
    void (Processor::*callback)(ParseState const&);
    ParseState const* state;
    void operator()(Iter, Iter) const
    {
        if (processor)
            (processor->*callback)(*state);
    }
};

template <std::size_t N>
constexpr std::size_t len(char const (&)[N])
{
    return N - 1;
}

} // namespace

template <typename ScannerT>
struct Grammar::definition {
    typedef sp::rule<ScannerT> Rule;

    ParseState blankState;
    ParseState state;
    int groupCode = 0;
    std::string groupValue;
    Iter* farthest;

    // Entities.
    Rule text, mtext, point, line, circle, arc, attdef, vertex, insert, polylineHead, seqend, blockHead, endblk,
        sectionHead, endsec, other;
    // Structure.
    Rule polyline, block, section, preamble, end, file;

    Notify notify(Grammar const& self, void (Processor::*callback)(ParseState const&)) const
    {
        return Notify{self.processor, callback, &state};
    }
    template <typename F>
    Lex<F> lex(F const& f) const
    {
        return Lex<F>(f, farthest);
    }
    Lex<EntityHeader> header(char const* name)
    {
        return lex(EntityHeader{name, std::strlen(name), &state, &blankState});
    }

    explicit definition(Grammar const& self) : farthest(&self.farthest)
    {
        ParseState& s = state;
#define ZEL_STR(code, field) lex(StringGroup{code, len(code), &s.field})
#define ZEL_REAL(code, field) lex(RealGroup{code, len(code), &s.field})
        auto const g1 = ZEL_STR("1", text);
        auto const g2 = ZEL_STR("2", name);
        auto const g7 = ZEL_STR("7", style);
        auto const g8int = lex(IntGroup{"8", 1, &s.layer, false});
        auto const g8text = ZEL_STR("8", name);
        auto const g9 = ZEL_STR("9", name);
        auto const g10 = ZEL_REAL("10", x);
        auto const g11 = ZEL_REAL("11", x2);
        auto const g20 = ZEL_REAL("20", y);
        auto const g21 = ZEL_REAL("21", y2);
        auto const g30 = ZEL_REAL("30", z);
        auto const g31 = ZEL_REAL("31", z2);
        auto const g39 = ZEL_REAL("39", thickness);
        auto const g40 = ZEL_REAL("40", height);
        auto const g42 = ZEL_REAL("42", scaleY);
        auto const g50 = ZEL_REAL("50", angle);
        auto const g51 = ZEL_REAL("51", angle2);
        auto const g66 = lex(IntGroup{"66", 2, nullptr, true});
        auto const g70 = lex(IntGroup{"70", 2, &s.flags, true});
        auto const g71 = lex(IntGroup{"71", 2, nullptr, true});
        auto const g72 = lex(IntGroup{"72", 2, nullptr, true});
        auto const g73 = lex(IntGroup{"73", 2, nullptr, true});
        auto const g100 = ZEL_STR("100", name);
        auto const g999 = ZEL_STR("999", name);
#undef ZEL_STR
#undef ZEL_REAL
        auto const textA = lex(TextFormA{&s.text});
        auto const textB = textA >> lex(ExactLine{"SUR ZIP", 7});
        auto const bundle = lex(BundleComment{&s.bundle});
        auto const placeholder = lex(PrefixComment{"PLACEHOLDER:", 12, &s.placeholder});
        auto const foldable = lex(PrefixComment{"FOLDABLE", 8, &s.foldable});
        auto const generic = lex(GenericGroup{&s, &groupCode, &groupValue});
        auto const textTail = (lex(AnyLine{&groupValue}) >> g7) |
                              (lex(LineEnd()) >> lex(AnyLine{&s.name}) >> g7);

        // A TEXT whose first loop ended early (at a handle, say) still takes
        // its text, layer, position, height and angle in the second loop.
        text = (header("TEXT") >>
                *(textB | textA | g1 | g8int | g8text | g10 | g20 | g30 | g11 | g21 | g31 | g40 | g50 | g51 | g71 |
                  g72 | g73 | g100) >>
                *(g7 | textB | textA | g1 | g8int | g10 | g20 | g40 | g50 | textTail | generic))
            [notify(self, &Processor::onNewText)];
        mtext = (header("MTEXT") >> *(textB | textA | g1 | g8int | g10 | g20 | g40 | g50 | generic))
            [notify(self, &Processor::onNewText)];
        point = (header("POINT") >> *(g8int | g10 | g20 | g30 | g39 | g40 | g50 | generic))
            [notify(self, &Processor::onNewPoint)];
        line = (header("LINE") >> *(g999 | g8int | g10 | g11 | g20 | g21 | generic))
            [notify(self, &Processor::onNewLine)];
        circle = (header("CIRCLE") >> *(g8int | g10 | g20 | g40 | generic))
            [notify(self, &Processor::onNewCircle)];
        arc = (header("ARC") >> *(g8int | g10 | g20 | g40 | g50 | g51 | generic))
            [notify(self, &Processor::onNewArc)];
        attdef = (header("ATTDEF") >> *(g8int | g10 | g11 | g20 | g21 | g1 | generic))
            [notify(self, &Processor::onNewATTDEF)];
        vertex = (header("VERTEX") >> *(g999 | g8int | g8text | g10 | g20 | g30 | g40 | g50 | generic))
            [notify(self, &Processor::onNewVertex)];
        insert = (header("INSERT") >>
                  *(g2 | g8int | g10 | g20 | g30 | bundle | placeholder | foldable | g42 | g50 | generic))
            [notify(self, &Processor::onNewInsert)];
        polylineHead = (header("POLYLINE") >> *(g999 | g8int | g8text | g66 | g70 | generic))
            [notify(self, &Processor::onBeginPolyline)];
        seqend = (header("SEQEND") >> *(g8int | g8text | generic))[notify(self, &Processor::onEndPolyline)];
        blockHead = (header("BLOCK") >> *(g2 | g8int | g10 | g20 | g70 | generic))
            [notify(self, &Processor::onBeginBlock)];
        endblk = (header("ENDBLK") >> *generic)[notify(self, &Processor::onEndBlock)];
        sectionHead = (header("SECTION") >> *(g2 | g9 | g70 | g999 | generic))
            [notify(self, &Processor::onBeginSection)];
        endsec = (header("ENDSEC") >> *generic)[notify(self, &Processor::onEndSection)];
        other = (lex(OtherHeader{&s, &blankState}) >> *generic)[notify(self, &Processor::onNewEntity)];

        polyline = polylineHead >> *vertex >> seqend;
        block = blockHead >> *(point | polyline | text | mtext | line | circle | arc | attdef) >> endblk;
        section = sectionHead >> *(text | mtext | block | insert | polyline | other) >> endsec;
        // Writers put several comment lines before the first section.
        preamble = +g999 >> *g9 >> *(textB | textA | g1) >> +section;
        end = *lex(EofMarker()) >> !lex(LineEnd());
        file = (+preamble >> end) | (+section >> end);
    }

    Rule const& start() const { return file; }
};

Grammar::Result Grammar::parse(char const* first, char const* last) const
{
    Result result;
    farthest = first;
    sp::parse_info<char const*> const info = sp::parse(first, last, *this);
    result.matched = info.hit;
    if (info.hit) {
        result.complete = info.stop == last;
        result.length = std::size_t(info.stop - first);
    }
    result.stop = std::size_t(std::max(farthest, info.stop) - first);
    return result;
}

} // namespace DXF
} // namespace ZelSystem
