// The grammar's callbacks, in order and with the state each one sees, for a
// table of short DXF texts.
#include "DXFGrammar.h"
#include "RecordingProcessor.h"
#include "support/DxfText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ZelSystem::DXF;
using TrelTest::DxfText;
using TrelTest::dxfLines;

namespace {

// NoMatch expects matched to be false, Partial expects matched without complete, and Complete
// expects both.
enum Outcome { NoMatch, Partial, Complete };

// One row of the table: a DXF text, how far the grammar must get with it and the exact callbacks
// on the way.
struct Case {
    char const* name;
    std::string text;
    Outcome outcome;
    // One line per callback, with the fields set at that moment. A value that fits its field
    // appears by name, other groups as g and their code. Layer text 12abc gives both, layer=12 and
    // g8='12abc', because only its leading digits are a number, while ABC leaves just g8. When
    // groups repeat, the named field keeps the last value and the generic group the first: codes 5
    // A, 5 B, 10 1, 10 2 give x=2 g5='A'.
    std::vector<std::string> trace;
};

// GoogleTest prints the parameter of a failed test with this; the name is enough to find the row.
std::ostream& operator<<(std::ostream& os, Case const& c) { return os << c.name; }

typedef std::vector<std::string> Lines;

// Joins two traces. The first is taken by value, so the shared constants that callers pass in are
// not changed.
Lines operator+(Lines a, Lines const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Body lines inside "0 SECTION 2 ENTITIES" ... "0 ENDSEC 0 EOF".
std::string inSection(Lines const& body)
{
    // The body is a flat list in which codes and values alternate, so a missing string would shift
    // all later pairs.
    return DxfText().section("ENTITIES").raw(dxfLines(body)).endSection().eof().str();
}
// Body lines inside a block "B" of such a section.
std::string inBlock(Lines const& body)
{
    DxfText text;
    // The block header holds only the name, so groups placed at the start of the body would still
    // belong to the header.
    text.section("ENTITIES").group(0, "BLOCK").group(2, "B").raw(dxfLines(body));
    return text.endBlock().endSection().eof().str();
}
// Wraps the expected callbacks of a body passed through inSection. It suits only texts whose
// section is closed; the truncated rows write out their callbacks in full.
Lines sectionTrace(Lines const& trace)
{
    return Lines{"BeginSection name='ENTITIES'"} + trace + Lines{"EndSection"};
}
// The counterpart of inBlock. It expects EndBlock, so rows whose block is given up halfway use
// sectionTrace and list BeginBlock themselves.
Lines blockTrace(Lines const& trace)
{
    return sectionTrace(Lines{"BeginBlock name='B'"} + trace + Lines{"EndBlock"});
}

// Has to stay above the table: objects at namespace scope in one file are initialised in the order
// of their definition, and the rows copy this text and its trace.
std::string const minimal = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
Lines const minimalTrace{"BeginSection name='ENTITIES'", "EndSection"};

// Callbacks are made while reading and are not taken back. When a block cannot be matched, as with
// an INSERT inside it or a POLYLINE without SEQEND, the trace keeps its BeginBlock and shows the
// contents a second time as entities, with no EndBlock. The text as a whole can still be Complete.
// A group that cannot be read ends the section instead, so a code line with a trailing blank gives
// NoMatch in the first section, while a broken second section leaves a Partial match of the first.
std::vector<Case> const cases = {
    // Line ends and the end of the text.
    {"LineFeeds", minimal, Complete, minimalTrace},
    {"CarriageReturnLineFeeds", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n", Complete,
     minimalTrace},
    {"CarriageReturns", "  0\rSECTION\r  2\rENTITIES\r  0\rENDSEC\r  0\rEOF\r", Complete, minimalTrace},
    {"MixedLineEnds", "  0\r\nSECTION\r  2\nENTITIES\r\n  0\nENDSEC\r  0\r\nEOF", Complete, minimalTrace},
    {"EmptyLineInSection", "  0\nSECTION\n  2\nENTITIES\n\n  0\nENDSEC\n", NoMatch, {"BeginSection name='ENTITIES'"}},
    {"NoEofLines", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n", Complete, minimalTrace},
    {"NoLineEndAfterEof", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF", Complete, minimalTrace},
    {"TrailingEmptyLine", minimal + "\n", Partial, minimalTrace},
    {"EofTwice", minimal + "0\nEOF\n", Partial, minimalTrace},
    {"Empty", "", NoMatch, {}},
    {"LeadingEmptyLine", "\n" + minimal, NoMatch, {}},
    {"EndsecWithoutLineEnd", "0\nSECTION\n2\nE\n0\nENDSEC", NoMatch, {"BeginSection name='E'"}},
    {"TruncatedFirstSection", dxfLines({"0", "SECTION", "2", "ENTITIES", "0", "POINT"}), NoMatch,
     {"BeginSection name='ENTITIES'", "Entity"}},
    {"TruncatedSecondSection",
     dxfLines({"0", "SECTION", "2", "A", "0", "ENDSEC", "0", "SECTION", "2", "B", "0", "FOO", "99999999999", "x", "0",
               "ENDSEC", "0", "EOF"}),
     Partial, {"BeginSection name='A'", "EndSection", "BeginSection name='B'", "Entity"}},

    // Named and generic groups.
    {"PointLayerName", inBlock({"0", "POINT", "8", "ABC", "10", "1", "20", "2"}), Complete,
     blockTrace({"Point x=1 y=2 g8='ABC'"})},
    {"LayerWithTrailingText", inBlock({"0", "POINT", "8", "12abc", "0", "POLYLINE", "0", "VERTEX", "8", "12abc", "0",
                                        "VERTEX", "8", " 12", "0", "SEQEND"}),
     Complete,
     blockTrace({"Point layer=12 g8='12abc'", "BeginPolyline", "Vertex layer=12 name='12abc'", "Vertex name=' 12'",
                 "EndPolyline"})},
    {"RealWithTrailingBlank", inBlock({"0", "POINT", "10", "1.5 ", "0", "POINT", "10", "abc", "20", "1,5"}), Complete,
     blockTrace({"Point x=1.5 g10='1.5 '", "Point y=1 g10='abc' g20='1,5'"})},
    {"RepeatedGroups", inBlock({"0", "POINT", "5", "A", "5", "B", "10", "1", "10", "2"}), Complete,
     blockTrace({"Point x=2 g5='A'"})},
    {"RealForms",
     inBlock({"0", "POINT", "10", "1e400", "20", "nan", "30", "  -1.5E+2", "39", ".5", "40", "5.", "50", "+3", "0",
              "POINT", "10", "-1e-400", "20", "-inf"}),
     Complete, blockTrace({"Point x=inf z=-150 height=5 angle=3 thickness=0.5 g20='nan'", "Point x=-0 g20='-inf'"})},
    {"IntegerRange",
     inBlock({"0", "POLYLINE", "70", "2147483648", "0", "SEQEND", "0", "POLYLINE", "70", "-2147483648", "66", " 1",
              "0", "SEQEND", "0", "POLYLINE", "70", "  +7", "0", "SEQEND", "0", "POLYLINE", "70", " 1.0", "0",
              "SEQEND"}),
     Complete,
     blockTrace({"BeginPolyline g70='2147483648'", "EndPolyline", "BeginPolyline flags=-2147483648", "EndPolyline",
                 "BeginPolyline flags=7", "EndPolyline", "BeginPolyline flags=1 g70=' 1.0'", "EndPolyline"})},
    {"GenericCodes", inSection({"0", "FOO", "00", "a", "+0", "b", "-5", "c", "1000", "d", "0999", "e"}), Complete,
     sectionTrace({"Entity g-5='c' g0='a' g999='e' g1000='d'"})},
    {"CodeWithTrailingBlank", inBlock({"0", "POINT", "10 ", "1"}), NoMatch,
     {"BeginSection name='ENTITIES'", "BeginBlock name='B'", "Point", "Entity g2='B'", "Entity"}},
    {"EndtabLinesSkipped", inSection({"0", "TABLE", "2", "LAYER", "ENDTAB", "ENDTAB", "70", "1"}), Complete,
     sectionTrace({"Entity g2='LAYER' g70='1'"})},
    {"OtherEntityNames", inSection({"0", "", "8", "1", "0", "ENDSEC "}), Complete,
     sectionTrace({"Entity g8='1'", "Entity"})},

    // Entities and where they are reported.
    {"BlockHeader", inSection({"0", "BLOCK", "8", "4", "2", "B", "70", "64", "10", "1", "20", "2", "30", "3", "0",
                               "ENDBLK", "8", "4"}),
     Complete, sectionTrace({"BeginBlock layer=4 x=1 y=2 name='B' flags=64 g30='3'", "EndBlock g8='4'"})},
    {"PolylineInBlock",
     inBlock({"0", "POLYLINE", "8", "2", "66", "1", "70", "1", "10", "0", "0", "VERTEX", "8", "2", "10", "3", "20",
              "4", "30", "5", "70", "32", "0", "SEQEND", "8", "L"}),
     Complete,
     blockTrace({"BeginPolyline layer=2 flags=1 g10='0'", "Vertex layer=2 x=3 y=4 z=5 g70='32'",
                 "EndPolyline name='L'"})},
    {"LineAtSectionLevel", inSection({"0", "LINE", "8", "1", "10", "1", "20", "2", "11", "3", "21", "4"}), Complete,
     sectionTrace({"Entity g8='1' g10='1' g11='3' g20='2' g21='4'"})},
    {"LineInBlock", inBlock({"0", "LINE", "8", "1", "10", "1", "20", "2", "11", "3", "21", "4", "0", "LINE", "999",
                             "c", "30", "1"}),
     Complete, blockTrace({"Line layer=1 x=1 x2=3 y=2 y2=4", "Line name='c' g30='1'"})},
    {"CircleArcAttdef",
     inBlock({"0", "CIRCLE", "10", "1", "40", "2", "50", "3", "0", "ARC", "40", "2", "50", "3", "51", "4", "0",
              "ATTDEF", "1", "T", "11", "1", "30", "5"}),
     Complete, blockTrace({"Circle x=1 height=2 g50='3'", "Arc height=2 angle=3 angle2=4", "ATTDEF x2=1 text='T' g30='5'"})},
    {"PointAtSectionLevel", inSection({"0", "POINT", "10", "1"}), Complete, sectionTrace({"Entity g10='1'"})},

    // Texts.
    {"TextFormB", inSection({"0", "TEXT", "1", "A DETENDRE", "Hello", "SUR ZIP", "10", "1"}), Complete,
     sectionTrace({"Text x=1 text='Hello'"})},
    {"TextFormA", inSection({"0", "TEXT", "1", "A DETENDRE", "Hello", "10", "1", "0", "MTEXT", "1", "A DETENDRE", "M",
                             "SUR ZIP", "5", "1F"}),
     Complete, sectionTrace({"Text x=1 text='Hello'", "Text text='M' g5='1F'"})},
    {"TextGroupsAfterStyle",
     inSection({"0", "TEXT", "8", "3", "10", "1", "20", "2", "1", "Hi", "7", "STD", "72", "1", "11", "5", "30", "6"}),
     Complete, sectionTrace({"Text layer=3 x=1 y=2 text='Hi' style='STD' g11='5' g30='6' g72='1'"})},
    {"TextHandleFirst",
     inSection({"0", "TEXT", "5", "2A", "8", "3", "10", "1", "20", "2", "30", "0", "40", "0.5", "1", "Hello", "50",
                "90", "7", "STD", "72", "1"}),
     Complete,
     sectionTrace({"Text layer=3 x=1 y=2 height=0.5 angle=90 text='Hello' style='STD' g5='2A' g30='0' g72='1'"})},
    {"TextHandleFirstFormA", inSection({"0", "TEXT", "5", "2A", "1", "A DETENDRE", "Hello", "SUR ZIP"}), Complete,
     sectionTrace({"Text text='Hello' g5='2A'"})},
    {"TextTail", inSection({"0", "TEXT", "1", "Hello", "World", "7", "STD", "0", "TEXT", "1", "Hello", "", "World",
                            "7", "STD"}),
     Complete, sectionTrace({"Text text='Hello' style='STD'", "Text text='Hello' style='STD' name='World'"})},

    // Comments of inserts.
    {"InsertComments",
     inSection({"0", "INSERT", "2", "P1", "999", "BUNDLE:12", "999", "FOLDABLE:UP", "999", "PLACEHOLDER:abc", "10",
                "1", "42", "2", "50", "3", "0", "INSERT", "999", "BUNDLE: 12", "0", "INSERT", "999", "BUNDLE:7x"}),
     Complete,
     sectionTrace({"Insert x=1 angle=3 name='P1' placeholder='abc' foldable=':UP' bundle=12 scaleY=2",
                   "Insert g999='BUNDLE: 12'", "Insert bundle=7 g999='BUNDLE:7x'"})},

    // Sections and structure.
    {"HeaderNameFromLastVariable",
     dxfLines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "9", "$INSBASE", "10", "0.0", "0",
               "ENDSEC", "0", "EOF"}),
     Complete, {"BeginSection name='$INSBASE' g1='AC1009' g10='0.0'", "EndSection"}},
    {"InsertInBlock",
     dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "TEXT", "1", "T", "0", "POLYLINE", "0",
               "VERTEX", "10", "1", "0", "SEQEND", "0", "POINT", "0", "INSERT", "2", "X", "0", "LINE", "0", "ENDBLK",
               "0", "ENDSEC", "0", "EOF"}),
     Complete,
     {"BeginSection name='BLOCKS'", "BeginBlock name='B'", "Text text='T'", "BeginPolyline", "Vertex x=1",
      "EndPolyline", "Point", "Entity g2='B'", "Text text='T'", "BeginPolyline", "Vertex x=1", "EndPolyline",
      "Entity", "Insert name='X'", "Entity", "Entity", "EndSection"}},
    {"UnterminatedPolylineInBlock", inBlock({"0", "POLYLINE", "0", "VERTEX", "10", "1", "0", "TEXT", "1", "T"}),
     Complete,
     sectionTrace({"BeginBlock name='B'", "BeginPolyline", "Vertex x=1", "Entity g2='B'", "BeginPolyline",
                   "Vertex x=1", "Entity", "Entity g10='1'", "Text text='T'", "Entity"})},
    {"Preamble",
     dxfLines({"999", "made by hand", "9", "$X", "1", "hello", "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0",
               "EOF"}),
     Complete, minimalTrace},
    {"PreambleOfSeveralComments",
     dxfLines({"999", "made by", "999", "a library", "999", "on a day", "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC",
               "0", "EOF"}),
     Complete, minimalTrace},
    {"PreambleWithoutSection", dxfLines({"999", "made by hand", "0", "EOF"}), NoMatch, {}},
};

// Holds no state of its own; every row runs with a new processor and grammar.
class GrammarTrace : public ::testing::TestWithParam<Case> {};

TEST_P(GrammarTrace, GivesTheCallbacks)
{
    Case const& c = GetParam();
    TrelTest::RecordingProcessor processor;
    Grammar grammar(&processor);
    // The parser gets a begin and an end pointer, so the text's length decides where it stops, not
    // a terminating zero.
    Grammar::Result const r = grammar.parse(c.text.data(), c.text.data() + c.text.size());
    EXPECT_EQ(r.matched, c.outcome != NoMatch);
    EXPECT_EQ(r.complete, c.outcome == Complete);
    // Only a complete match has a length that follows from the row itself. The length of a partial
    // one is checked in PartialMatchStopsWhereNothingContinues.
    if (c.outcome == Complete) {
        EXPECT_EQ(r.length, c.text.size());
    }
    // Compared for failed matches too, since callbacks come before the outcome is known: a first
    // section cut off after POINT still reports BeginSection and Entity.
    EXPECT_EQ(processor.trace, c.trace);
}

// The row's name becomes part of the test's name, so names have to be unique and made of letters
// and digits, without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Table, GrammarTrace, ::testing::ValuesIn(cases),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

TEST(Grammar, PartialMatchStopsWhereNothingContinues)
{
    TrelTest::RecordingProcessor processor;
    Grammar grammar(&processor);
    // The end takes one line end after "EOF"; the empty line stops it.
    std::string const text = minimal + "\n0\nEOF\n";
    Grammar::Result const r = grammar.parse(text.data(), text.data() + text.size());
    EXPECT_TRUE(r.matched);
    EXPECT_FALSE(r.complete);
    // The length covers the first 44 bytes, including the line end after EOF but not the empty
    // line.
    EXPECT_EQ(r.length, minimal.size());
}

// Where the grammar could go no further: the end of the farthest token it
// read, whether or not the file matched.
TEST(Grammar, StopIsTheEndOfTheFarthestTokenRead)
{
    struct StopCase {
        char const* name;
        std::string text;
        // Expected offset in bytes from the start of the text, just after the last token that
        // could be read.
        std::size_t stop;
    };
    // Ends right after the VERTEX line, at byte 41, with the polyline, section and file all still
    // open.
    std::string const brokenVertex = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n";
    std::string const afterEof = minimal + "\n0\nEOF\n";
    // BadCodeLine and Truncated share the stop at 41: in one the next line, x, is no group code,
    // in the other the text is over. In PreambleOnly the comment is read, 4 + 13 = 17 bytes, but
    // the pair 0 EOF is not the section that has to follow, so the stop lies before its code line.
    // TrailingLines stops at the same place as its partial match.
    StopCase const cases[] = {
        {"Complete", minimal, minimal.size()},
        {"Empty", "", 0},
        {"TrailingLines", afterEof, minimal.size()},
        {"BadCodeLine", brokenVertex + "x\n1\n0\nSEQEND\n0\nENDSEC\n", brokenVertex.size()},
        {"Truncated", brokenVertex, brokenVertex.size()},
        {"PreambleOnly", dxfLines({"999", "made by hand", "0", "EOF"}), std::strlen("999\nmade by hand\n")},
    };
    for (StopCase const& c : cases) {
        // A new processor and grammar for each text keep the farthest position of one case out of
        // the next.
        TrelTest::RecordingProcessor processor;
        Grammar grammar(&processor);
        Grammar::Result const r = grammar.parse(c.text.data(), c.text.data() + c.text.size());
        // Not fatal, so one wrong stop does not hide the cases after it; the name tells which one
        // failed.
        EXPECT_EQ(r.stop, c.stop) << c.name;
    }
}

} // namespace
