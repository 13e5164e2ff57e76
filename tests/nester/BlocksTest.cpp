// Block templates and insert records: block names and texts, the marker's
// pieces, styles, sizes and stand-by groups they are matched with.
#include "NesterTestUtil.h"

#include "AssertionError.h"

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using namespace NesterTest;

namespace {

class NesterBlocks : public Fixture {
protected:
    // Reads the blocks and the inserts into the processor and makes its
    // templates and insert records against the drawing.
    void build(DxfText& dxf, Drawing const& d)
    {
        drawing = d;
        collect(processor, finish(dxf));
        attach(processor, drawing);
        processor.createBlockData();
        processor.createInsertData();
    }

    Record const* findTemplate(std::string const& name) const
    {
        for (auto const& t : processor.templates)
            if (t->name == name)
                return t.get();
        return nullptr;
    }

    Drawing drawing;
    NesterProcessor processor;
};

} // namespace

TEST_F(NesterBlocks, StandByRegionByName)
{
    struct Case {
        char const* name;
        int region;
    } const cases[] = {{"POLYSTANDBY", 1},   {"POLYSTANDBY1", 1}, {"POLYSTANDBYXYZ", 1}, {"POLYSTANDB", 0},
                       {"ABCDEFGHIJ", 0},    {"XPOLYSTANDBY1", 0}, {"polystandby1", 0},  {"", 0},
                       {"POLY STANDBY1", 0}, {"\xe9POLYSTANDBY", 0}};
    for (Case const& c : cases)
        EXPECT_EQ(NesterProcessor::Retourner_Region_Block_Par_Nom(c.name), c.region) << c.name;
}

TEST_F(NesterBlocks, BlockTextTable)
{
    struct Case {
        std::vector<std::string> texts;
        bool made;  // the block gives a template
        short size;
        short sizeIndex;
        bool notPreflipped;
    } const cases[] = {
        {{"NAME:X", "SIZE:1"}, true, 1, 1, true},
        {{"name:X", "size:2"}, true, 2, 2, true},        // keys are upper-cased
        {{" NAME:X", "SIZE:1"}, false, 1, 0, true},      // but not trimmed: no NAME
        {{"NAME:X:Y", "SIZE:1"}, false, 1, 0, true},     // three parts: ignored
        {{"NAME: X ", "SIZE: 2"}, true, 2, 2, true},     // values trimmed; SIZE read as a number
        {{"NAME:X", "SIZE:two"}, true, 0, 3, true},      // not a number: size 0
        {{"NAME:X", "SIZE:1", "SIZE:2"}, true, 2, 2, true},
        {{"NAME:X", "SIZE:1", "PREFLIP: true "}, true, 1, 1, false},
        {{"NAME:X", "SIZE:1", "PREFLIP:yes"}, true, 1, 1, true},
        {{"NAME:X"}, false, -1000, 0, true},             // no SIZE: no size fits
    };
    for (Case const& c : cases) {
        MarkerRecord::instance().clear();
        DxfText dxf;
        dxf.beginBlocks();
        std::vector<std::string> texts = c.texts;
        texts.push_back("STYLE:S1");
        block(dxf, "B", texts);
        entities(dxf);
        build(dxf, marker(markerJson({piece("X", {1, 2, 0})})));
        std::string const label = c.texts.front();
        Record const* t = findTemplate("B");
        ASSERT_EQ(t != nullptr, c.made) << label;
        if (!t)
            continue;
        EXPECT_EQ(t->size, c.size) << label;
        EXPECT_EQ(t->sizeIndex, c.sizeIndex) << label;
        EXPECT_EQ(t->pieceIndex, 1) << label;
        EXPECT_EQ(t->notPreflipped, c.notPreflipped) << label;
        EXPECT_EQ(t->region, 0);
        EXPECT_EQ(t->yScale, 1);
        EXPECT_EQ(t->x, 0.0);
        EXPECT_EQ(t->angle, 0.0);
        EXPECT_EQ(t->fold, 0);
        EXPECT_EQ(t->standByGroup, nullptr);
    }
}

// Pieces are found by trimmed name; of two of one name the one with the
// block's style, else the last, at its position in the whole chain.
TEST_F(NesterBlocks, PieceByNameAndStyleAcrossTheChain)
{
    Drawing const d = marker(markerJson({piece("P", {1}, "\"style\": 2"), piece("Q", {1}), piece(" P ", {1}, "\"style\": 1"),
                                         piece("R", {1}, "\"style\": 3")},
                                        "", "", "\"occupiedLength\": 0", "[\"S1\", \"S2\", \"S3\", \"S4\"]"));
    DxfText dxf;
    dxf.beginBlocks();
    block(dxf, "P-S1", {"NAME:P", "STYLE:S1", "SIZE:1"});
    block(dxf, "P-S2", {"NAME:P", "STYLE:S2", "SIZE:1"});
    block(dxf, "P-S3", {"NAME:P", "STYLE:S3", "SIZE:1"});
    block(dxf, "Q-S4", {"NAME: Q", "STYLE:S4", "SIZE:1"});
    block(dxf, "Z", {"NAME:Z", "STYLE:S1", "SIZE:1"});
    entities(dxf);
    build(dxf, d);
    ASSERT_NE(findTemplate("P-S1"), nullptr);
    EXPECT_EQ(findTemplate("P-S1")->pieceIndex, 3);
    EXPECT_EQ(findTemplate("P-S2")->pieceIndex, 1);
    EXPECT_EQ(findTemplate("P-S3")->pieceIndex, 3);  // neither has S3: the last
    EXPECT_EQ(findTemplate("Q-S4")->pieceIndex, 2);
    EXPECT_EQ(findTemplate("Z"), nullptr);
    // The chain is walked once, whatever the number of blocks.
    EXPECT_EQ(calls("Get_Piece_Suivante").size(), 4);
}

TEST_F(NesterBlocks, StylesAreLookedUpAndAddedOnce)
{
    DxfText dxf;
    dxf.beginBlocks();
    block(dxf, "A", {"NAME:X", "SIZE:1"});                 // no STYLE: the empty name
    block(dxf, "B", {"NAME:X", "SIZE:1"});
    block(dxf, "C", {"NAME:X", "STYLE:NEW", "SIZE:1"});
    block(dxf, "D", {"NAME:NOPIECE", "STYLE:OTHER", "SIZE:1"});  // no template, its style still added
    block(dxf, "E", {"NAME:X", "STYLE:NEW", "SIZE:1"});
    block(dxf, "POLYSTANDBY1", {"STYLE:STANDBY", "SIZE:1"});    // no style looked up
    entities(dxf);
    build(dxf, marker(markerJson({piece("X", {1}, "\"style\": 3")})));
    std::vector<QString> names;
    for (CDbStyleObject const* s : drawing->styleTable->styles)
        names.push_back(s->linkName());
    EXPECT_EQ(names, (std::vector<QString>{"S1", "", "NEW", "OTHER"}));
    for (CDbStyleObject const* s : drawing->styleTable->styles)
        EXPECT_EQ(s->kind, 1);
    EXPECT_EQ(calls("Ajoute_Un_Style").size(), 3);
    // "NEW" became style 3, the style of piece X.
    EXPECT_EQ(findTemplate("C")->pieceIndex, 1);
    EXPECT_NE(findTemplate("A"), nullptr);
    EXPECT_EQ(findTemplate("D"), nullptr);
}

TEST_F(NesterBlocks, StyleLookupWithAndWithoutItsCache)
{
    CDbStyleObjectTable table;
    for (char const* name : {"A", "B", "A"}) {
        CDbStyleObject* style = new CDbStyleObject(1);
        style->setLinkName(name);
        table.Ajoute_Un_Style(style);
    }
    StyleNames known;
    for (StyleNames* cache : {static_cast<StyleNames*>(nullptr), &known}) {
        short index = -1;
        EXPECT_TRUE(Nom_Style_Existe_Dans_Liste(&table, "A", &index, cache));
        EXPECT_EQ(index, 1);
        EXPECT_TRUE(Nom_Style_Existe_Dans_Liste(&table, "B", &index, cache));
        EXPECT_EQ(index, 2);
        EXPECT_FALSE(Nom_Style_Existe_Dans_Liste(&table, "a", &index, cache));
        EXPECT_EQ(index, 0);
    }
    // The cache follows the styles the table gains.
    CDbStyleObject* style = new CDbStyleObject(1);
    style->setLinkName("C");
    table.Ajoute_Un_Style(style);
    short index = 0;
    EXPECT_TRUE(Nom_Style_Existe_Dans_Liste(&table, "C", &index, &known));
    EXPECT_EQ(index, 4);
    EXPECT_THROW(Nom_Style_Existe_Dans_Liste(nullptr, "A", &index), AssertionError);
}

TEST_F(NesterBlocks, DrawingWithoutStyleTableFailsTheImport)
{
    Drawing const d = marker(markerJson({piece("X", {1})}));
    d->styleTable.reset();
    DxfText dxf;
    dxf.beginBlocks();
    block(dxf, "A", {"NAME:X", "SIZE:1"});
    entities(dxf).insert("A", 0, 0);
    TrelTest::ImportRun const run = import(finish(dxf), d);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.closing(), "Unexpected error while importing");
    // A file of stand-by blocks only looks up no style.
    DxfText standBy;
    standBy.beginBlocks();
    block(standBy, "POLYSTANDBY1", {"SIZE:1"});
    entities(standBy);
    EXPECT_TRUE(import(finish(standBy), d).result);
}

// A piece block without NAME gives no template; the blocks after it still do.
TEST_F(NesterBlocks, BlockWithoutNameDropsOnlyItself)
{
    DxfText dxf;
    dxf.beginBlocks();
    pieceBlock(dxf, "FIRST", "X", 1);
    block(dxf, "NONAME", {"STYLE:S1", "SIZE:1"});
    block(dxf, "EMPTYNAME", {"NAME:  ", "STYLE:S1", "SIZE:1"});
    pieceBlock(dxf, "LAST", "X", 1);
    entities(dxf).insert("NONAME", 0, 0).insert("LAST", 10, 0);
    build(dxf, marker(markerJson({piece("X", {1})})));
    ASSERT_EQ(processor.templates.size(), 2u);
    EXPECT_EQ(processor.templates[0]->name, "FIRST");
    EXPECT_EQ(processor.templates[1]->name, "LAST");
    ASSERT_EQ(processor.inserts.size(), 1u);
    EXPECT_EQ(processor.inserts[0]->name, "LAST");
    EXPECT_EQ(logLines(), QStringList{"Insert of block \"NONAME\" skipped: the block has no NAME"});
}

// A SIZE that no usable size of the piece has gives no template: the host
// never receives size index 0.
TEST_F(NesterBlocks, SizeWithoutAUsableSizeGivesNoTemplate)
{
    std::string const cut = "{\"name\": \"C\", \"sizes\": [{\"size\": 38, \"cutDown\": true, \"outline\": " + box(1, 1)
                            + "}, {\"size\": 38, \"outline\": " + box(1, 1) + "}]}";
    std::string const allCut =
        "{\"name\": \"D\", \"sizes\": [{\"size\": 38, \"cutDown\": true, \"outline\": " + box(1, 1) + "}]}";
    DxfText dxf;
    dxf.beginBlocks();
    pieceBlock(dxf, "X99", "X", 99);
    pieceBlock(dxf, "C38", "C", 38);
    pieceBlock(dxf, "D38", "D", 38);
    entities(dxf).insert("X99", 0, 0).insert("C38", 0, 0).insert("D38", 0, 0);
    build(dxf, marker(markerJson({piece("X", {38}), cut, allCut})));
    EXPECT_EQ(findTemplate("X99"), nullptr);
    EXPECT_EQ(findTemplate("D38"), nullptr);
    ASSERT_NE(findTemplate("C38"), nullptr);
    EXPECT_EQ(findTemplate("C38")->sizeIndex, 2);
    ASSERT_EQ(processor.inserts.size(), 1u);
    EXPECT_EQ(logLines(), (QStringList{"Insert of block \"X99\" skipped: piece \"X\" has no size 99 that is not cut down",
                                       "Insert of block \"D38\" skipped: piece \"D\" has no size 38 that is not cut down"}));
}

// With three stand-by groups waiting on the layer (and a group of another
// type among them), SIZE n takes the n-th stand-by group.
TEST_F(NesterBlocks, StandByOrdinals)
{
    std::string const groups = standBy("SB1", 0, -10) + ", " + standBy("OTHER", 0, -20, 5, 5, 1) + ", "
                               + standBy("SB2", 10, -10) + ", " + standBy("SB3", 20, -10);
    DxfText dxf;
    dxf.beginBlocks();
    block(dxf, "POLYSTANDBY2", {"SIZE:2"});
    block(dxf, "POLYSTANDBY3", {"SIZE:3"});
    block(dxf, "POLYSTANDBY4", {"SIZE:4"});
    block(dxf, "POLYSTANDBY", {});
    block(dxf, "POLYSTANDBY0", {"SIZE:0", "PREFLIP:TRUE"});
    entities(dxf);
    for (char const* name : {"POLYSTANDBY2", "POLYSTANDBY3", "POLYSTANDBY4", "POLYSTANDBY", "POLYSTANDBY0"})
        dxf.insert(name, 0, 0);
    build(dxf, marker(markerJson({}, groups)));
    ASSERT_EQ(processor.inserts.size(), 5u);
    auto name = [](CDbGrPolysObject const* g) { return g ? g->name : QStringLiteral("(none)"); };
    EXPECT_EQ(name(processor.inserts[0]->standByGroup), "SB2");
    EXPECT_EQ(name(processor.inserts[1]->standByGroup), "SB3");
    EXPECT_EQ(name(processor.inserts[2]->standByGroup), "(none)");
    EXPECT_EQ(name(processor.inserts[3]->standByGroup), "(none)");
    EXPECT_EQ(name(processor.inserts[4]->standByGroup), "(none)");
    Record const* t = findTemplate("POLYSTANDBY0");
    EXPECT_EQ(t->region, 1);
    EXPECT_EQ(t->pieceIndex, 0);
    EXPECT_EQ(t->sizeIndex, 0);
    EXPECT_FALSE(t->notPreflipped);
    EXPECT_EQ(findTemplate("POLYSTANDBY")->size, -1000);
    // The layer's groups are listed once for all inserts.
    EXPECT_EQ(calls("Get_Liste_Groupes_A_Placer").size(), 1);
    // Stand-by blocks look up no style.
    EXPECT_TRUE(calls("Nom_Fichier_Original_Link_Info").isEmpty());
}

// Every field of an INSERT reaches its record; the first of two templates
// of one name is taken; an insert of no template is skipped with a log line.
TEST_F(NesterBlocks, InsertRecords)
{
    DxfText dxf;
    dxf.beginBlocks();
    block(dxf, "A", {"NAME:X", "STYLE:S1", "SIZE:1"});
    block(dxf, "A", {"NAME:X", "STYLE:S1", "SIZE:2", "PREFLIP:TRUE"});
    entities(dxf);
    dxf.insert("A", 1.5, -2.25, 7)
        .group(50, 30.5)
        .group(42, -0.9999999)
        .group(999, "BUNDLE:70000")
        .group(999, "PLACEHOLDER:TRUE")
        .group(999, "FOLDABLE:DOWN");
    dxf.insert("A", 0, 0).group(42, -1.5).group(999, "BUNDLE:-3").group(999, "PLACEHOLDER:true").group(999, "FOLDABLE: UP");
    dxf.insert("MISSING", 0, 0);
    build(dxf, marker(markerJson({piece("X", {1, 2})})));

    ASSERT_EQ(processor.sections.size(), 3u);
    Insert const& raw = processor.sections.back().inserts.front();
    EXPECT_EQ(raw.layer, 7);
    EXPECT_EQ(raw.rotation, 30.5);
    EXPECT_EQ(raw.scaleY, -0.9999999);
    EXPECT_EQ(raw.bundle, 70000);
    EXPECT_EQ(raw.placeholder, "TRUE");
    EXPECT_EQ(raw.foldable, ":DOWN");

    ASSERT_EQ(processor.inserts.size(), 2u);
    Record const& a = *processor.inserts[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.sizeIndex, 1);
    EXPECT_TRUE(a.notPreflipped);
    EXPECT_EQ(a.x, 1.5);
    EXPECT_EQ(a.y, -2.25);
    EXPECT_EQ(a.angle, 30.5);
    EXPECT_EQ(a.yScale, -1);
    EXPECT_EQ(a.bundle, 0);  // past 16 bits
    EXPECT_TRUE(a.placeholder);
    EXPECT_EQ(a.fold, 2);
    EXPECT_EQ(a.region, 0);
    Record const& b = *processor.inserts[1];
    EXPECT_EQ(b.yScale, -1);
    EXPECT_EQ(b.bundle, -3);
    EXPECT_FALSE(b.placeholder);
    EXPECT_EQ(b.fold, 1);
    EXPECT_EQ(logLines(), QStringList{"Insert of block \"MISSING\" skipped: no block of that name"});
}
