// The marker parameters of a nester file's section texts, and what a file
// its marker refuses leaves in the marker.
#include "NesterTestUtil.h"

#include "AssertionError.h"

#include <functional>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using namespace NesterTest;

namespace {

class NesterParameters : public Fixture {
protected:
    // A processor that has read the section texts (and one block whose
    // texts must not count), attached to a marker of fabric "M1".
    void read(std::vector<std::string> const& texts)
    {
        DxfText dxf;
        dxf.beginBlocks();
        block(dxf, "B", {"UNIT:cm", "ROT:30", "MARKER:other"});
        entities(dxf);
        for (std::string const& t : texts)
            dxf.text(0, 0, 0, 1, t);
        collect(processor, finish(dxf));
        attach(processor, drawing);
    }

    Drawing drawing = marker(markerJson({}));
    NesterProcessor processor;
};

} // namespace

TEST_F(NesterParameters, SectionKeyTable)
{
    using Check = std::function<void(NesterProcessor const&)>;
    struct Case {
        std::vector<std::string> texts;
        bool throws;
        Check check;
    } const cases[] = {
        // nothing read: every parameter keeps its reset value
        {{}, false,
         [](NesterProcessor const& p) {
             EXPECT_EQ(p.piecesNb, 0);
             EXPECT_EQ(p.piecesInstNb, 0);
             EXPECT_EQ(p.units, 0.0);
             EXPECT_EQ(p.scale, 0.0);
             EXPECT_EQ(p.rotPref, 0);
             EXPECT_FALSE(p.napActive || p.flipActive || p.flipHPref || p.flipVPref);
         }},
        // keys trimmed and upper-cased, values trimmed
        {{" unit : CM "}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.units, 1.0); }},
        {{"Unit:INCH"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.units, 0.39375000000000615); }},
        {{"UNIT:cm"}, true, nullptr},
        {{"UNIT:"}, true, nullptr},
        // an empty number keeps the field, a later text overwrites it
        {{"SCALE:2.5", "SCALE:"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.scale, 2.5); }},
        {{"SCALE:2.5", "SCALE:abc"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.scale, 0.0); }},
        {{"WIDTH:150", "GAP:0.5", "TSALV:1", "BSALV:2", "LSALV:3", "LTILT:4", "RTILT:-5"}, false,
         [](NesterProcessor const& p) {
             EXPECT_EQ(p.width, 150.0);
             EXPECT_EQ(p.fabricGap, 0.5);
             EXPECT_EQ(p.topSpace, 1.0);
             EXPECT_EQ(p.botSpace, 2.0);
             EXPECT_EQ(p.leftSpace, 3.0);
             EXPECT_EQ(p.lTiltPref, 4.0);
             EXPECT_EQ(p.rTiltPref, -5.0);
         }},
        {{"ROT:90", "ROT:"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.rotPref, 0); }},
        {{"ROT:x"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.rotPref, 0); }},
        {{"ROT:180"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.rotPref, 180); }},
        {{"ROT:30"}, true, nullptr},
        {{"HFLIP:true"}, true, nullptr},
        {{"HFLIP: TRUE ", "VFLIP:FALSE", "NAPACTIVE:TRUE", "FLIPACTIVE:TRUE"}, false,
         [](NesterProcessor const& p) {
             EXPECT_TRUE(p.flipHPref);
             EXPECT_FALSE(p.flipVPref);
             EXPECT_TRUE(p.napActive);
             EXPECT_TRUE(p.flipActive);
         }},
        {{"VFLIP:"}, true, nullptr},
        // only the second part counts; a text without a colon is no parameter
        {{"NPIECE:7:9", "NINSTANCE 3", "NINSTANCE:12"}, false,
         [](NesterProcessor const& p) {
             EXPECT_EQ(p.piecesNb, 7);
             EXPECT_EQ(p.piecesInstNb, 12);
         }},
        {{"NPIECE:4", "NPIECE:"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.piecesNb, 4); }},
        {{"NPIECE:many"}, false, [](NesterProcessor const& p) { EXPECT_EQ(p.piecesNb, 0); }},
        // the fabric's exact name
        {{"MARKER:M1"}, false, nullptr},
        {{"MARKER:  M1 "}, false, nullptr},
        {{"marker:M1"}, false, nullptr},
        {{"MARKER:m1"}, true, nullptr},
        {{"MARKER:M1", "MARKER:M2"}, true, nullptr},
        {{"MARKER:"}, true, nullptr},
        // other keys are no parameters: set beside real ones, they change
        // nothing (a key that starts like one, ROTATION or UNITS, included)
        {{"ROT:90", "UNIT:CM", "SCALE:2", "NPIECE:3", "COLOUR:red", "ROTATION:45", "ROTATE:180", ":CM", "UNITS:INCH",
          "SCALES:3", "NPIECES:9", "WIDTHS:7", "HFLIPPED:TRUE", "NAP:TRUE"},
         false,
         [](NesterProcessor const& p) {
             EXPECT_EQ(p.rotPref, 90);
             EXPECT_EQ(p.units, 1.0);
             EXPECT_EQ(p.scale, 2.0);
             EXPECT_EQ(p.piecesNb, 3);
             EXPECT_EQ(p.piecesInstNb, 0);
             EXPECT_EQ(p.width, 0.0);
             EXPECT_FALSE(p.napActive || p.flipActive || p.flipHPref || p.flipVPref);
         }},
        // a failing text stops the reading: those before it stay, those after are not read
        {{"SCALE:2", "ROT:30", "WIDTH:5"}, true,
         [](NesterProcessor const& p) {
             EXPECT_EQ(p.scale, 2.0);
             EXPECT_EQ(p.width, 0.0);
         }},
    };
    for (Case const& c : cases) {
        read(c.texts);
        std::string const name = c.texts.empty() ? "(none)" : c.texts.front();
        if (c.throws)
            EXPECT_THROW(processor.createBlockText(), AssertionError) << name;
        else
            EXPECT_NO_THROW(processor.createBlockText()) << name;
        if (c.check)
            c.check(processor);
    }
}

// A file whose marker parameters its marker refuses fails the import and
// leaves the marker as it was: no style added, nothing placed.
TEST_F(NesterParameters, RejectedFileChangesNothingInTheMarker)
{
    for (char const* refused : {"MARKER:m1", "UNIT:mm", "ROT:30", "HFLIP:yes"}) {
        MarkerRecord::instance().clear();
        drawing = marker(markerJson({piece("FRONT", {38})}));
        DxfText dxf;
        dxf.beginBlocks();
        block(dxf, "F", {"NAME:FRONT", "STYLE:NEW-STYLE", "SIZE:38"});
        entities(dxf).text(0, 0, 0, 1, refused).insert("F", 0, 0);
        TrelTest::ImportRun const run = import(finish(dxf), drawing);
        EXPECT_FALSE(run.result) << refused;
        EXPECT_EQ(run.closing(), "Unexpected error while importing") << refused;
        ASSERT_EQ(drawing->styleTable->styles.size(), 1u) << refused;
        EXPECT_EQ(drawing->styleTable->styles[0]->linkName(), "S1");
        EXPECT_TRUE(calls("Ajoute_Un_Style").isEmpty()) << refused;
        EXPECT_TRUE(placements(run).empty()) << refused;
        EXPECT_TRUE(layerOf(drawing)->placedGroups.empty()) << refused;
    }
}

TEST_F(NesterParameters, MarkerNameMustMatchTheFabricExactly)
{
    drawing = marker(markerJson({piece("FRONT", {38})}));
    for (char const* text : {"MARKER:M1", "marker : M1"}) {
        DxfText dxf;
        dxf.beginBlocks();
        pieceBlock(dxf, "F", "FRONT", 38);
        entities(dxf).text(0, 0, 0, 1, text).insert("F", 0, 0);
        TrelTest::ImportRun const run = import(finish(dxf), drawing);
        EXPECT_TRUE(run.result) << text;
        EXPECT_EQ(run.closing(), "Import done successfully") << text;
    }
}
