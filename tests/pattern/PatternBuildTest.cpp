// The records the pattern builds hand to the piece builder: layers into the
// cut line, sewing and internal sets, mirror line and grain angle; texts into
// the size name, information and piece texts; blocks without a cut line left
// out.
#include "PatternRead.h"

#include <cmath>

using namespace PatternTest;
using ZelSystem::DXF::AAMAProcessor;
using ZelSystem::DXF::TIIPProcessor;

namespace {

using XYs = std::vector<std::pair<double, double>>;

// The layer, as the group 8 of an AAMA file or the code of a TIIP file
// gives it: TIIP codes reach only some layers, the others stay numeric.
std::string tiipLayer(int layer)
{
    // The comma matters beyond the file format: sort looks for it to tell a code from a plain
    // number. Layer 14 becomes 2,0 and goes into group 999 of a LINE, while layer 8 stays 8 and
    // goes into group 8.
    switch (layer) {
    case 1: return "1,0";
    case 14: return "2,0";
    case 7: return "3,0";
    case 6: return "4,0";
    case 5: return "7,0";
    case 3: return "5,0";
    default: return std::to_string(layer);
    }
}

template <class P>
std::vector<DxfPieces> both(std::function<std::string(std::function<std::string(int)>)> const& text)
{
    return records<P>(text(std::is_same<P, TIIPProcessor>::value ? tiipLayer : [](int l) { return std::to_string(l); }));
}

// The first three hold the keys found in each set of the piece. A key is the entity's place in its
// block, counting LINEs and polylines together from 0. mirror is the index of the mirror line, or
// -1 if the piece has none.
struct Sorted {
    std::vector<int> outline, sewing, internal;
    int mirror;
};

// Where the entity of each layer goes, from one block that holds one of each
// after a cut line of key 0.
template <class P>
Sorted sort(bool lines, std::vector<int> const& layers)
{
    DxfText t;
    // Without a cut line the block would give no piece at all, and every later key counts on this
    // polyline being 0.
    t.polyline(1, {{0, 0}, {100, 0}, {100, 100}, {0, 0}});
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Each entity gets its own height, so none lies over another or shares its ends. Otherwise
        // an internal line could be dropped as a copy, or a refinement on layers 84 to 87 could
        // find something to replace.
        double const y = 10.0 + double(i);
        std::string const layer = std::is_same<P, TIIPProcessor>::value ? tiipLayer(layers[i]) : std::to_string(layers[i]);
        if (lines) {
            // The LINE is first written on layer 0, and the group added below gives the layer
            // under test.
            t.line(0, 10, y, 20, y + 5);
            // A TIIP LINE takes its code from group 999 alone.
            if (std::is_same<P, TIIPProcessor>::value && layer.find(',') != std::string::npos)
                t.group(999, layer);
            else
                t.group(8, layer);
        } else {
            t.polyline(layer, {{10, y}, {20, y + 5}});
        }
    }
    std::vector<DxfPieces> const pieces = records<P>(oneBlock("P", t));
    EXPECT_EQ(pieces.size(), 1u);
    Sorted s{keys(pieces[0].outline), keys(pieces[0].sewingLines), keys(pieces[0].internalLines),
             pieces[0].mirrorLine.index};
    return s;
}

template <class P>
void expectLayerTables()
{
    // Keys: the cut line is 0, the entity of layers[i] is i + 1.
    std::vector<int> const layers = {1, 14, 6, 7, 8, 5, 84, 85, 86, 87, 100, 2, 3};
    // As LINEs, layers 8, 2 and 3 sit at positions 4, 11 and 12 of the list and so have keys 5, 12
    // and 13. Layer 6 has key 3 and becomes the mirror line. Layers 5, 84 to 87 and 100, with keys
    // 6 to 11, turn up in no set.
    Sorted const l = sort<P>(true, layers);
    EXPECT_EQ(l.outline, (std::vector<int>{0, 1}));
    EXPECT_EQ(l.sewing, (std::vector<int>{2}));
    EXPECT_EQ(l.internal, (std::vector<int>{5, 12, 13}));  // 7 sets the grain: not an internal line
    EXPECT_EQ(l.mirror, 3);
    Sorted const p = sort<P>(false, layers);
    EXPECT_EQ(p.outline, (std::vector<int>{0, 1}));
    EXPECT_EQ(p.sewing, (std::vector<int>{2}));
    // 6 and 8 are internal lines, 84-87 refine nothing here, 5, 7 and 100 are dropped.
    EXPECT_EQ(p.internal, (std::vector<int>{3, 5, 12, 13}));
    // Only a LINE on layer 6 makes a mirror line; the polyline on that layer was counted among the
    // internal lines above.
    EXPECT_EQ(p.mirror, -1);
}

} // namespace

TEST(PatternBuild, AamaLayerTables) { expectLayerTables<AAMAProcessor>(); }
// The expected keys are the same as for AAMA, so a TIIP code must lead to the same set as the
// layer number it stands for.
TEST(PatternBuild, TiipLayerTables) { expectLayerTables<TIIPProcessor>(); }

TEST(PatternBuild, LineOfTheSetIsATwoVertexPolylineUnderItsIndex)
{
    std::vector<DxfPieces> const pieces =
        records<AAMAProcessor>(oneBlock("P", DxfText().polyline(1, {{0, 0}, {9, 0}}).line(1, 9, 0, 0, 0)));
    ASSERT_EQ(pieces.size(), 1u);
    Polyline const& line = pieces[0].outline.at(1);
    EXPECT_EQ(line.index, 1);
    EXPECT_EQ(line.flags, -1);
    // The LINE lies on layer 1, but the polyline made from it does not take the layer over.
    EXPECT_EQ(line.layer, 0);
    EXPECT_EQ(line.rule, 0);
    EXPECT_EQ(xy(line), (XYs{{9, 0}, {0, 0}}));
}

TEST(PatternBuild, GrainAndMirrorLines)
{
    // The cut line comes first and has key 0, so the entities of body are numbered from 1.
    auto piece = [](DxfText const& body) {
        std::vector<DxfPieces> const pieces =
            records<AAMAProcessor>(oneBlock("P", DxfText().polyline(1, {{0, 0}, {9, 0}, {9, 9}}).raw(body.str())));
        EXPECT_EQ(pieces.size(), 1u);
        return pieces.empty() ? DxfPieces() : pieces[0];
    };
    double const c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    // The lines point 30 and 60 degrees up. The first sets the rotation; once that is not zero, a
    // further line on layer 7 becomes an internal line, here under key 2.
    DxfPieces a = piece(DxfText().line(7, 0, 0, c30, s30).line(7, 0, 0, s30, c30));
    EXPECT_DOUBLE_EQ(a.rotation, M_PI / 6);
    EXPECT_EQ(keys(a.internalLines), (std::vector<int>{2}));

    // A horizontal grain line gives the angle 0, which is the same as having none yet. The next
    // one therefore still sets the rotation, to -90 degrees, and neither ends up among the
    // internal lines.
    DxfPieces b = piece(DxfText().line(7, 0, 0, 5, 0).line(7, 0, 0, 0, -5));
    EXPECT_DOUBLE_EQ(b.rotation, -M_PI / 2);
    EXPECT_TRUE(b.internalLines.empty());

    // With two mirror lines, keys 1 and 2, the later one replaces the earlier.
    DxfPieces c = piece(DxfText().line(6, 0, 0, 0, 5).line(6, 1, 1, 1, 5));
    EXPECT_EQ(c.mirrorLine.index, 2);
    EXPECT_EQ(c.mirrorLine.start.x, 1.0);
    EXPECT_EQ(c.mirrorLine.layer, 6);

    DxfPieces d = piece(DxfText());
    EXPECT_EQ(d.mirrorLine.index, -1);
    EXPECT_EQ(d.rotation, 0.0);

    // A grain line whose direction is not a number (its ends at one infinite
    // place) gives the piece none: the next grain line gives it.
    DxfPieces e = piece(DxfText()
                            .raw("0\nLINE\n8\n7\n10\n1e400\n20\n0\n11\n1e400\n21\n5\n")
                            .line(7, 0, 0, 0, 5));
    // 1e400 reads as infinity, and infinity minus infinity is not a number, so the first line has
    // no angle to give.
    EXPECT_DOUBLE_EQ(e.rotation, M_PI / 2);
    EXPECT_TRUE(e.internalLines.empty());
}

TEST(PatternBuild, InternalLineOverTheCutLineGathered)
{
    // An internal line is dropped when it has as many vertices as a cut line read before it and
    // each vertex lies within 0.01 of its counterpart. The entities have keys 0 to 6 in the order
    // written: 3 and 5 are dropped, 1 and 2 are the cut line. Key 0 would match too, but it comes
    // before the cut line.
    std::vector<DxfPieces> const pieces = records<AAMAProcessor>(oneBlock(
        "P", DxfText()
                 .polyline(8, {{0, 0}, {10, 0.005}, {10, 10}})       // before the cut line: kept
                 .polyline(1, {{0, 0}, {10, 0}, {10, 10}})
                 .line(1, 10, 10, 0, 0)
                 .polyline(8, {{0.005, 0}, {10, 0.009}, {5, 5}})     // over it within 0.01: dropped
                 .polyline(8, {{0, 0}, {10, 0}, {10, 10}, {5, 5}})   // one vertex more: kept
                 .polyline(8, {{10, 10}, {0, 0}})                    // over the cut line's LINE: dropped
                 .polyline(8, {{0, 0}, {10, 0.02}, {10, 10}})));     // second vertex too far: kept
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(keys(pieces[0].internalLines), (std::vector<int>{0, 4, 6}));
}

TEST(PatternBuild, RefinementsTakeThePlaceOfWhatTheyRefine)
{
    // A refinement finds its line by the two end points, so the vertices between them may differ.
    // Here 84 refines the cut line, 85 the internal line and 87 the sewing line. Both ends must
    // fit: the second 84 shares only (0,0) with key 1 and is dropped. The ends need not be
    // identical, as 10.000005 still matches 10.
    std::vector<DxfPieces> const pieces = records<AAMAProcessor>(oneBlock(
        "P", DxfText()
                 .polyline(1, {{0, 0}, {10, 0}})
                 .polyline(1, {{10, 0}, {10, 10}, {0, 0}})
                 .polyline(8, {{2, 2}, {4, 4}})
                 .polyline(14, {{1, 1}, {9, 1}})
                 .polyline(84, {{10.000005, 0}, {11, 5}, {10, 10}, {5, 5}, {0, 0}})  // ends of key 1
                 .polyline(84, {{3, 3}, {0, 0}})                                      // no match: dropped
                 .polyline(85, {{2, 2}, {3, 3.1}, {4, 4}})
                 .polyline(87, {{1, 1}, {5, 0.9}, {9, 1}})
                 .polyline(86, {{50, 50}, {60, 60}})));
    ASSERT_EQ(pieces.size(), 1u);
    DxfPieces const& p = pieces[0];
    EXPECT_EQ(keys(p.outline), (std::vector<int>{0, 1}));
    // The refinement is the fifth entity, but it takes over the key and index of the line it
    // replaces. Its own layer, 84, stays.
    EXPECT_EQ(p.outline.at(1).index, 1);
    EXPECT_EQ(p.outline.at(1).layer, 84);
    EXPECT_EQ(p.outline.at(1).vertices.size(), 5u);
    EXPECT_EQ(keys(p.internalLines), (std::vector<int>{2}));
    EXPECT_EQ(p.internalLines.at(2).vertices.size(), 3u);
    EXPECT_EQ(p.sewingLines.at(3).vertices.size(), 3u);

    // Only a refinement: no cut line, no piece.
    EXPECT_TRUE(records<AAMAProcessor>(oneBlock("Q", DxfText().polyline(84, {{0, 0}, {10, 0}, {10, 10}}))).empty());
}

// A refinement takes the place of the run with its ends only when it passes
// through every vertex of that run, within the notch tolerance of the file's
// units; CLO's layer 84 holds the control polygon of the cut line instead.
TEST(PatternBuild, RefinementReplacesOnlyARunItPassesThrough)
{
    struct Case {
        char const* name;
        ZelSystem::DXF::ImportOptions::Unit unit;
        XYs refinement;
        bool replaces;
    };
    // The cut line's curved run from (0, 0) to (10, 0), through (5, 5).
    XYs const run{{0, 0}, {2, 4}, {5, 5}, {8, 4}, {10, 0}};
    auto const cm = ZelSystem::DXF::ImportOptions::UnitCentimeter;
    auto const inch = ZelSystem::DXF::ImportOptions::UnitInch;
    Case const cases[] = {
        {"control polygon", cm, {{0, 0}, {0, 6}, {10, 6}, {10, 0}}, false},
        {"denser, through every vertex", cm, {{0, 0}, {1, 2}, {2, 4}, {3.5, 4.5}, {5, 5}, {8, 4}, {9, 2}, {10, 0}},
         true},
        {"a smoothed curve beside the vertices", cm, {{0, 0}, {3, 5.5}, {7, 5.5}, {10, 0}}, false},
        {"a vertex 0.0009 off", cm, {{0, 0}, {2, 4}, {5, 5.0009}, {8, 4}, {10, 0}}, true},
        {"a vertex 0.002 off", cm, {{0, 0}, {2, 4}, {5, 5.002}, {8, 4}, {10, 0}}, false},
        {"a vertex 0.0009 inch off", inch, {{0, 0}, {2, 4}, {5, 5.0009}, {8, 4}, {10, 0}}, true},
        {"a vertex at the foot on a segment", cm, {{0, 0}, {2, 4}, {4, 4.5}, {6, 5.5}, {8, 4}, {10, 0}}, true},
        {"a segment passing 0.0011 off a vertex", cm, {{0, 0}, {2, 4}, {4, 5.0011}, {6, 5.0011}, {8, 4}, {10, 0}},
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DxfText t;
        t.polyline(1, run).polyline(1, {{10, 0}, {0, 0}}).polyline(84, c.refinement);
        std::unique_ptr<AAMAProcessor> p = fresh<AAMAProcessor>(c.unit);
        read(*p, oneBlock("P", t));
        std::vector<DxfPieces> const pieces = p->collectPieces();
        ASSERT_EQ(pieces.size(), 1u);
        ASSERT_EQ(keys(pieces[0].outline), (std::vector<int>{0, 1}));
        Polyline const& first = pieces[0].outline.at(0);
        EXPECT_EQ(first.layer, c.replaces ? 84 : 1);
        EXPECT_EQ(first.vertices.size(), c.replaces ? c.refinement.size() : run.size());
    }
}

// Of two runs with the same ends, a refinement takes the place of the one it
// passes through, the second in key order here.
TEST(PatternBuild, RefinementFindsTheRunItPassesThroughAmongThoseWithItsEnds)
{
    for (bool tiip : {false, true}) {
        DxfText t;
        t.polyline(tiip ? TrelTest::Layer("1,0") : TrelTest::Layer(1), {{0, 0}, {5, -5}, {10, 0}})
            .polyline(tiip ? TrelTest::Layer("1,0") : TrelTest::Layer(1), {{0, 0}, {5, 5}, {10, 0}})
            .polyline(84, {{0, 0}, {2.5, 4}, {5, 5}, {7.5, 4}, {10, 0}});
        std::vector<DxfPieces> const pieces =
            tiip ? records<TIIPProcessor>(oneBlock("P", t)) : records<AAMAProcessor>(oneBlock("P", t));
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].outline.at(0).layer, 1);
        EXPECT_EQ(pieces[0].outline.at(1).layer, 84);
        EXPECT_EQ(pieces[0].outline.at(1).vertices.size(), 5u);
    }
}

TEST(PatternBuild, BlocksWithACutLineInFileOrderNamedAfterTheBlock)
{
    // A single LINE on layer 1 is enough of a cut line for BACK. The polyline and the size text
    // under ENTITIES belong to no block, so they must neither add a third piece nor change a size.
    std::string const text = DxfText()
                                 .beginBlocks()
                                 .block("FRONT")
                                 .polyline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}})
                                 .endBlock()
                                 .block("NO CUT LINE")
                                 .polyline(14, {{0, 0}, {10, 0}})
                                 .line(8, 0, 0, 5, 5)
                                 .endBlock()
                                 .block("BACK")
                                 .line(1, 0, 0, 10, 0)
                                 .endBlock()
                                 .endSection()
                                 .section("ENTITIES")
                                 .polyline(1, {{0, 0}, {1, 1}})
                                 .text(1, 0, 0, 1, "SIZE:M")
                                 .endSection()
                                 .eof()
                                 .str();
    // Both processors read the same text with plain layer numbers, so TIIP has to accept these as
    // well as its codes.
    for (bool tiip : {false, true}) {
        std::vector<DxfPieces> const pieces = tiip ? records<TIIPProcessor>(text) : records<AAMAProcessor>(text);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].name, "FRONT");
        EXPECT_EQ(pieces[1].name, "BACK");
        // A piece without a size text has the size name 0, not an empty one and not the M given
        // outside the blocks.
        EXPECT_EQ(pieces[1].size, "0");
    }
}

namespace {

// Null and empty differ for size: null leaves the default 0, while an empty string means that the
// text set an empty name. For one format a row expects an info text or a piece text, not both.
struct TextCase {
    int layer;
    char const* text;
    char const* size;         // the size name after it, or null: unchanged
    char const* aamaInfo;     // the info text the AAMA build makes, or null
    char const* tiipInfo;
    char const* aamaPiece;    // the piece text, or null
    char const* tiipPiece;
};

} // namespace

TEST(PatternBuild, TextsByLayerAndKey)
{
    // On layers 1 to 3 the text is split at the colon, and the key matches in any case: size gives
    // the trimmed value M. No colon, or a second one, makes the text vanish. On layers 9 and 0
    // even SIZE:S is an ordinary piece text, kept whole. TIIP differs in two rows: it rewrites the
    // key piece to PIECE NAME, and turns the value of COMMENT, trimmed, into a piece text.
    TextCase const cases[] = {
        {2, "size: M ", "M", nullptr, nullptr, nullptr, nullptr},
        {1, "SIZE:", "", nullptr, nullptr, nullptr, nullptr},
        {1, "SIZE", nullptr, nullptr, nullptr, nullptr, nullptr},
        {3, "SIZE:L:XL", nullptr, nullptr, nullptr, nullptr, nullptr},
        {1, "SIZE :M", nullptr, "SIZE :M", "SIZE :M", nullptr, nullptr},  // the key is not trimmed
        {1, "Piece Name: FRONT", nullptr, "Piece Name: FRONT", "Piece Name: FRONT", nullptr, nullptr},
        {1, "piece:A12", nullptr, "piece:A12", "PIECE NAME:A12", nullptr, nullptr},
        {3, "COMMENT:  hello ", nullptr, "COMMENT:  hello ", nullptr, nullptr, "hello"},
        {9, "SIZE:S", nullptr, nullptr, nullptr, "SIZE:S", "SIZE:S"},
        {0, "any: thing", nullptr, nullptr, nullptr, "any: thing", "any: thing"},
    };
    for (TextCase const& c : cases) {
        std::string const text =
            oneBlock("P", DxfText().polyline(1, {{0, 0}, {9, 0}, {9, 9}}).text(c.layer, 1, 2, 0.5, c.text));
        for (bool tiip : {false, true}) {
            std::vector<DxfPieces> const pieces = tiip ? records<TIIPProcessor>(text) : records<AAMAProcessor>(text);
            ASSERT_EQ(pieces.size(), 1u);
            DxfPieces const& p = pieces[0];
            char const* info = tiip ? c.tiipInfo : c.aamaInfo;
            char const* piece = tiip ? c.tiipPiece : c.aamaPiece;
            EXPECT_EQ(p.size, c.size ? c.size : "0") << c.text << (tiip ? " TIIP" : " AAMA");
            ASSERT_EQ(p.infoTexts.size(), info ? 1 : 0) << c.text << (tiip ? " TIIP" : " AAMA");
            ASSERT_EQ(p.pieceTexts.size(), piece ? 1 : 0) << c.text << (tiip ? " TIIP" : " AAMA");
            // Points to the one text the row expects, or to nothing when the text only set the
            // size or was dropped. The size checks above guard the index 0.
            ZelSystem::ZelText const* t = info ? &p.infoTexts[0] : piece ? &p.pieceTexts[0] : nullptr;
            if (!t)
                continue;
            EXPECT_EQ(t->text, QString::fromLatin1(info ? info : piece));
            // Position and height must survive even where the build rewrote the text.
            EXPECT_EQ(t->x, 1.0);
            EXPECT_EQ(t->y, 2.0);
            EXPECT_EQ(t->height, 0.5);
            EXPECT_EQ(t->style, "");
        }
    }
}

TEST(PatternBuild, LastSizeTextWinsAndTextsAreDecodedWithTheCompatCodec)
{
    // The byte E9 is an e with an acute accent in the codec used here. The second size text is on
    // another layer and in other case, yet replaces the first.
    std::string const text = oneBlock("P", DxfText()
                                               .polyline(1, {{0, 0}, {9, 0}, {9, 9}})
                                               .text(1, 0, 0, 1, "SIZE:S")
                                               .text(2, 0, 0, 1, "Size:\xe9t\xe9")
                                               .text(5, 0, 0, 1, "caf\xe9"));
    std::vector<DxfPieces> const pieces = records<AAMAProcessor>(text);
    ASSERT_EQ(pieces.size(), 1u);
    // The size name keeps the bytes of the file, while the piece text below is decoded.
    EXPECT_EQ(pieces[0].size, "\xe9t\xe9");
    ASSERT_EQ(pieces[0].pieceTexts.size(), 1);
    EXPECT_EQ(pieces[0].pieceTexts[0].text, QString::fromUtf8("caf\xc3\xa9"));
}

TEST(PatternBuild, InchUnitScalesNotchesBetweenVerticesToo)
{
    std::unique_ptr<AAMAProcessor> p = fresh<AAMAProcessor>(ZelSystem::DXF::ImportOptions::UnitInch);
    // The point lies between the ends of the first LINE, so it is inserted as a new vertex and
    // does not mark an existing one.
    read(*p, oneBlock("P", DxfText().line(1, 0, 0, 10, 0).point(4, 4, 0).line(1, 10, 0, 0, 5)));
    std::vector<DxfPieces> const pieces = p->collectPieces();
    ASSERT_EQ(pieces.size(), 1u);
    double const f = 2.5396825396825;
    // The comparison is exact, so the notch must be scaled once and by the same factor as the
    // ends: 4 becomes about 10.16 and 10 about 25.40. An unscaled notch would stay at 4, and one
    // scaled twice would land near 25.8, beyond the end of the line.
    EXPECT_EQ(xy(pieces[0].outline.at(0)), (XYs{{0, 0}, {4 * f, 0}, {10 * f, 0}}));
    EXPECT_EQ(xy(pieces[0].outline.at(1)), (XYs{{10 * f, 0}, {0, 5 * f}}));
}
