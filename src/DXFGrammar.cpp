#include "DXFGrammar.h"

#include <boost/spirit/include/classic_core.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// Powers of ten that a double holds exactly.
double const kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Optional sign, digits with an optional point and fraction (a leading or
// trailing point allowed), optional exponent. Always a point, whatever the
// locale. Out of range gives an infinity or a zero of the right sign.
bool real(Iter& it, Iter end, double& target)
{
    Iter p = it;
    bool const negative = sign(p, end);
    Iter const mantissa = p;
    // The digits as one integer, exact while there are at most 19 of them
    // (it wraps around beyond, and is then not used).
    std::uint64_t digits = 0;
    Iter const intBegin = p;
    while (p != end && isDigit(*p))
        digits = digits * 10 + std::uint64_t(*p++ - '0');
    Iter const intEnd = p;
    Iter fracBegin = p;
    Iter fracEnd = p;
    if (p != end && *p == '.') {
        ++p;
        fracBegin = p;
        while (p != end && isDigit(*p))
            digits = digits * 10 + std::uint64_t(*p++ - '0');
        fracEnd = p;
    }
    if (intBegin == intEnd && fracBegin == fracEnd)
        return false;
    bool exact = (intEnd - intBegin) + (fracEnd - fracBegin) <= 19;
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
            exact = false;
        }
    }

    double value = 0.0;
    std::ptrdiff_t const fraction = fracEnd - fracBegin;
    if (exact && digits <= (std::uint64_t(1) << 53) && fraction <= 22) {
        // Both operands are exact, so the one rounding of the division gives
        // the nearest double, as the general conversion does.
        value = double(digits) / kExactPowers[fraction];
    } else {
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
    }
    target = negative ? -value : value;
    it = p;
    return true;
}

// ---------------------------------------------------------------------------
// Spirit primitives built on the pieces above. `Lex<F>` runs F over the
// scanner's range and makes a match of what F read; it moves `farthest` up
// to the end of every match, so a failed parse still tells where it broke.

inline void reach(Iter* farthest, Iter it)
{
    if (it > *farthest)
        *farthest = it;
}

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
        reach(farthest_, it);
        return scan.create_match(std::size_t(it - save), sp::nil_t(), save, it);
    }

    F scan_;
    Iter* farthest_;
};

// One form of group an entity takes: a named group (code line, then its
// value into a field), a special form, or the generic group.
struct GroupForm {
    enum Kind {
        String,    // rest of line into `text`
        Real,      // blanks, a real into `real`
        Integer,   // (blanks when `blanks`) an integer into `integer`, or dropped when null
        TextFormA, // "A DETENDRE", then the text line into `text`
        TextFormB, // text form A, then a line that is exactly "SUR ZIP"
        Bundle,    // "BUNDLE:" and an integer into `integer`, no blanks
        Prefix,    // a line beginning with `prefix`; what follows it into `text`
        TextTail,  // no code line: a line then group 7, or an empty line, a line into `text`, group 7
        Generic    // any code but the single character "0"
    };
    Kind kind;
    char const* code;  // the code line's text; null for the text tail and the generic group
    std::size_t codeLength;
    std::string* text;
    double* real;
    int* integer;
    bool blanks;
    char const* prefix;
    std::size_t prefixLength;
};

// Where the generic group and the text tail keep what they read.
struct GroupStore {
    ParseState* state;
    int* groupCode;
    std::string* groupValue;
    Iter* farthest;
};

// The rest of line into a string field, then the line end.
inline bool stringValue(Iter& it, Iter end, std::string& target)
{
    restOfLine(it, end, target);
    return lineEnd(it, end);
}

// The part of a form after its code line (the whole form for the two
// without one: they begin at `start`). Each piece that the grammar reads as
// a token of its own moves `farthest`, also when the form then fails.
bool formValue(GroupForm const& f, GroupStore const& store, Iter start, Iter& it, Iter end)
{
    switch (f.kind) {
    case GroupForm::String:
        return stringValue(it, end, *f.text);
    case GroupForm::Real:
        skipBlanks(it, end);
        return real(it, end, *f.real) && lineEnd(it, end);
    case GroupForm::Integer: {
        if (f.blanks)
            skipBlanks(it, end);
        int dropped = 0;
        return integer(it, end, f.integer ? *f.integer : dropped) && lineEnd(it, end);
    }
    case GroupForm::TextFormA:
        return literal(it, end, "A DETENDRE", 10) && lineEnd(it, end) && stringValue(it, end, *f.text);
    case GroupForm::TextFormB:
        if (!literal(it, end, "A DETENDRE", 10) || !lineEnd(it, end) || !stringValue(it, end, *f.text))
            return false;
        reach(store.farthest, it);
        return literal(it, end, "SUR ZIP", 7) && lineEnd(it, end);
    case GroupForm::Bundle:
        return literal(it, end, "BUNDLE:", 7) && integer(it, end, *f.integer) && lineEnd(it, end);
    case GroupForm::Prefix:
        return literal(it, end, f.prefix, f.prefixLength) && stringValue(it, end, *f.text);
    case GroupForm::TextTail: {
        // A line, then group 7.
        it = start;
        if (stringValue(it, end, *store.groupValue)) {
            reach(store.farthest, it);
            if (codeLine(it, end, "7", 1) && stringValue(it, end, store.state->style))
                return true;
        }
        // An empty line, a line into the name, then group 7.
        it = start;
        if (!lineEnd(it, end))
            return false;
        reach(store.farthest, it);
        if (!stringValue(it, end, *f.text))
            return false;
        reach(store.farthest, it);
        return codeLine(it, end, "7", 1) && stringValue(it, end, store.state->style);
    }
    case GroupForm::Generic: {
        it = start;
        skipBlanks(it, end);
        Iter const codeBegin = it;
        if (!integer(it, end, *store.groupCode))
            return false;
        if (it - codeBegin == 1 && *codeBegin == '0')
            return false;
        if (!lineEnd(it, end))
            return false;
        restOfLine(it, end, *store.groupValue);
        if (!lineEnd(it, end))
            return false;
        for (;;) {
            Iter p = it;
            if (!literal(p, end, "ENDTAB", 6) || !lineEnd(p, end))
                break;
            it = p;
        }
        store.state->groups.try_emplace(*store.groupCode, *store.groupValue);
        return true;
    }
    }
    return false;
}

// A code text of up to three characters as one number, never 0.
inline std::uint32_t codeId(char const* text, std::size_t n)
{
    std::uint32_t id = std::uint32_t(n + 1);
    for (std::size_t i = 0; i < n; ++i)
        id = id << 8 | std::uint32_t(static_cast<unsigned char>(text[i]));
    return id;
}

// The code line at `it`: the text after the blanks when it is at most three
// characters (the longest code a form names) ended by a line end, and the
// position after that line end.
struct CodeLine {
    std::uint32_t id = 0;
    Iter value = nullptr;  // null when the line is no such code line

    CodeLine(Iter it, Iter end)
    {
        skipBlanks(it, end);
        // One pass: the characters make the id as they are read (codeId).
        std::uint32_t chars = 0;
        std::uint32_t n = 0;
        Iter stop = it;
        for (;; ++stop) {
            if (stop == end)
                return;
            char const c = *stop;
            if (c == '\n' || c == '\r')
                break;
            if (++n > 3)
                return;
            chars = chars << 8 | std::uint32_t(static_cast<unsigned char>(c));
        }
        id = (n + 1) << (8 * n) | chars;
        value = stop;
        lineEnd(value, end);
    }
};

// Any number of groups (at least `minimum`), each the first of the forms
// that matches, tried in their order: the loop of an entity's groups. The
// code line is read once per group and only the forms of that code (and
// those without a code line) are tried, in their order; what each form
// stores and where the loop ends are those of trying every form in turn.
struct GroupLoop : public sp::parser<GroupLoop> {
    typedef GroupLoop self_t;
    static constexpr std::size_t kSlots = 64;  // more than twice the codes of any entity

    GroupLoop(std::vector<GroupForm> f, GroupStore const& s, int m) : forms(std::move(f)), store(s), minimum(m)
    {
        // orders[0]: the forms without a code line; orders[k]: those and the
        // forms of one code, in the order given.
        orders.emplace_back();
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (!forms[i].code) {
                for (auto& order : orders)
                    order.push_back(std::uint8_t(i));
                continue;
            }
            std::uint32_t const id = codeId(forms[i].code, forms[i].codeLength);
            std::size_t slot = find(id);
            if (slots[slot].id == 0) {
                slots[slot].id = id;
                slots[slot].order = std::uint8_t(orders.size());
                orders.push_back(orders.front());
            }
            orders[slots[slot].order].push_back(std::uint8_t(i));
        }
        // The code line "0" (the next entity, mostly) is no generic group.
        std::size_t const zero = find(codeId("0", 1));
        if (slots[zero].id == 0) {
            slots[zero].id = codeId("0", 1);
            slots[zero].order = std::uint8_t(orders.size());
            orders.emplace_back();
            for (std::size_t i = 0; i < forms.size(); ++i)
                if (!forms[i].code && forms[i].kind != GroupForm::Generic)
                    orders.back().push_back(std::uint8_t(i));
        }
    }

    std::size_t find(std::uint32_t id) const
    {
        std::size_t slot = (id * 2654435761u) >> 26;
        while (slots[slot].id != 0 && slots[slot].id != id)
            slot = (slot + 1) % kSlots;
        return slot;
    }

    bool step(Iter& it, Iter end) const
    {
        CodeLine const code(it, end);
        std::vector<std::uint8_t> const& order = orders[code.value ? slots[find(code.id)].order : 0];
        for (std::uint8_t const i : order) {
            GroupForm const& f = forms[i];
            Iter p = f.code ? code.value : it;
            if (formValue(f, store, it, p, end)) {
                reach(store.farthest, p);
                it = p;
                return true;
            }
        }
        return false;
    }

    template <typename ScannerT>
    typename sp::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        static_assert(std::is_same<typename ScannerT::iterator_t, Iter>::value,
                      "the DXF grammar reads a char buffer");
        Iter const save = scan.first;
        Iter it = save;
        int count = 0;
        while (step(it, scan.last))
            ++count;
        if (count < minimum)
            return scan.no_match();
        scan.first = it;
        return scan.create_match(std::size_t(it - save), sp::nil_t(), save, it);
    }

    struct Slot {
        std::uint32_t id = 0;  // 0: free
        std::uint8_t order = 0;
    };
    std::vector<GroupForm> forms;
    GroupStore store;
    int minimum;
    Slot slots[kSlots];
    std::vector<std::vector<std::uint8_t>> orders;
};

inline void resetState(ParseState& state, ParseState const& blank)
{
    // The blank state is never changed: its strings and map stay empty, so
    // clearing keeps the buffers of the live state for the next entity.
    state.layer = blank.layer;
    state.x = blank.x;
    state.x2 = blank.x2;
    state.y = blank.y;
    state.y2 = blank.y2;
    state.z = blank.z;
    state.z2 = blank.z2;
    state.height = blank.height;
    state.angle = blank.angle;
    state.angle2 = blank.angle2;
    state.thickness = blank.thickness;
    state.text.clear();
    state.style.clear();
    state.name.clear();
    state.placeholder.clear();
    state.foldable.clear();
    state.bundle = blank.bundle;
    state.scaleY = blank.scaleY;
    state.flags = blank.flags;
    if (!state.groups.empty())
        state.groups.clear();
}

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
        resetState(*state, *blank);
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
        resetState(*state, *blank);
        return true;
    }
};

// Blanks, "0", a line end, "EOF" (the line end after it is optional).
struct EofMarker {
    bool operator()(Iter& it, Iter end) const { return codeLine(it, end, "0", 1) && literal(it, end, "EOF", 3); }
};

struct LineEnd {
    bool operator()(Iter& it, Iter end) const { return lineEnd(it, end); }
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
    // Any number of groups of the given forms; at least `minimum`.
    GroupLoop groups(std::vector<GroupForm> forms, int minimum = 0)
    {
        return GroupLoop(std::move(forms), GroupStore{&state, &groupCode, &groupValue, farthest}, minimum);
    }

    explicit definition(Grammar const& self) : farthest(&self.farthest)
    {
        ParseState& s = state;
        typedef GroupForm F;
        auto const str = [](char const* code, std::string* target) {
            return F{F::String, code, std::strlen(code), target, nullptr, nullptr, false, nullptr, 0};
        };
        auto const num = [](char const* code, double* target) {
            return F{F::Real, code, std::strlen(code), nullptr, target, nullptr, false, nullptr, 0};
        };
        auto const whole = [](char const* code, int* target, bool blanks) {
            return F{F::Integer, code, std::strlen(code), nullptr, nullptr, target, blanks, nullptr, 0};
        };
        F const g1 = str("1", &s.text);
        F const g2 = str("2", &s.name);
        F const g7 = str("7", &s.style);
        F const g8int = whole("8", &s.layer, false);
        F const g8text = str("8", &s.name);
        F const g9 = str("9", &s.name);
        F const g10 = num("10", &s.x);
        F const g11 = num("11", &s.x2);
        F const g20 = num("20", &s.y);
        F const g21 = num("21", &s.y2);
        F const g30 = num("30", &s.z);
        F const g31 = num("31", &s.z2);
        F const g39 = num("39", &s.thickness);
        F const g40 = num("40", &s.height);
        F const g42 = num("42", &s.scaleY);
        F const g50 = num("50", &s.angle);
        F const g51 = num("51", &s.angle2);
        F const g66 = whole("66", nullptr, true);
        F const g70 = whole("70", &s.flags, true);
        F const g71 = whole("71", nullptr, true);
        F const g72 = whole("72", nullptr, true);
        F const g73 = whole("73", nullptr, true);
        F const g100 = str("100", &s.name);
        F const g999 = str("999", &s.name);
        F const textA{F::TextFormA, "1", 1, &s.text, nullptr, nullptr, false, nullptr, 0};
        F const textB{F::TextFormB, "1", 1, &s.text, nullptr, nullptr, false, nullptr, 0};
        F const bundle{F::Bundle, "999", 3, nullptr, nullptr, &s.bundle, false, nullptr, 0};
        F const placeholder{F::Prefix, "999", 3, &s.placeholder, nullptr, nullptr, false, "PLACEHOLDER:", 12};
        F const foldable{F::Prefix, "999", 3, &s.foldable, nullptr, nullptr, false, "FOLDABLE", 8};
        F const textTail{F::TextTail, nullptr, 0, &s.name, nullptr, nullptr, false, nullptr, 0};
        F const generic{F::Generic, nullptr, 0, nullptr, nullptr, nullptr, false, nullptr, 0};

        // A TEXT whose first loop ended early (at a handle, say) still takes
        // its text, layer, position, height and angle in the second loop.
        text = (header("TEXT") >>
                groups({textB, textA, g1, g8int, g8text, g10, g20, g30, g11, g21, g31, g40, g50, g51, g71, g72, g73,
                        g100}) >>
                groups({g7, textB, textA, g1, g8int, g10, g20, g40, g50, textTail, generic}))
            [notify(self, &Processor::onNewText)];
        mtext = (header("MTEXT") >> groups({textB, textA, g1, g8int, g10, g20, g40, g50, generic}))
            [notify(self, &Processor::onNewText)];
        point = (header("POINT") >> groups({g8int, g10, g20, g30, g39, g40, g50, generic}))
            [notify(self, &Processor::onNewPoint)];
        line = (header("LINE") >> groups({g999, g8int, g10, g11, g20, g21, generic}))
            [notify(self, &Processor::onNewLine)];
        circle = (header("CIRCLE") >> groups({g8int, g10, g20, g40, generic}))
            [notify(self, &Processor::onNewCircle)];
        arc = (header("ARC") >> groups({g8int, g10, g20, g40, g50, g51, generic}))
            [notify(self, &Processor::onNewArc)];
        attdef = (header("ATTDEF") >> groups({g8int, g10, g11, g20, g21, g1, generic}))
            [notify(self, &Processor::onNewATTDEF)];
        vertex = (header("VERTEX") >> groups({g999, g8int, g8text, g10, g20, g30, g39, g40, g50, generic}))
            [notify(self, &Processor::onNewVertex)];
        insert = (header("INSERT") >>
                  groups({g2, g8int, g10, g20, g30, bundle, placeholder, foldable, g42, g50, generic}))
            [notify(self, &Processor::onNewInsert)];
        polylineHead = (header("POLYLINE") >> groups({g999, g8int, g8text, g66, g70, generic}))
            [notify(self, &Processor::onBeginPolyline)];
        seqend = (header("SEQEND") >> groups({g8int, g8text, generic}))[notify(self, &Processor::onEndPolyline)];
        blockHead = (header("BLOCK") >> groups({g2, g8int, g10, g20, g70, generic}))
            [notify(self, &Processor::onBeginBlock)];
        endblk = (header("ENDBLK") >> groups({generic}))[notify(self, &Processor::onEndBlock)];
        sectionHead = (header("SECTION") >> groups({g2, g9, g70, g999, generic}))
            [notify(self, &Processor::onBeginSection)];
        endsec = (header("ENDSEC") >> groups({generic}))[notify(self, &Processor::onEndSection)];
        other = (lex(OtherHeader{&s, &blankState}) >> groups({generic}))[notify(self, &Processor::onNewEntity)];

        polyline = polylineHead >> *vertex >> seqend;
        block = blockHead >> *(point | polyline | text | mtext | line | circle | arc | attdef) >> endblk;
        section = sectionHead >> *(text | mtext | block | insert | polyline | other) >> endsec;
        // Writers put several comment lines before the first section.
        preamble = groups({g999}, 1) >> groups({g9}) >> groups({textB, textA, g1}) >> +section;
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
