// Every DXF file of the shared corpus through the grammar and the collector.
#include "DXFGrammar.h"
#include "BasicProcessor.h"
#include "support/Corpus.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ZelSystem::DXF;

namespace {

// NoMatch means the grammar did not match, Partial that it matched without reaching the end of the
// data, and Complete that it took everything.
enum Outcome { NoMatch, Partial, Complete };

struct CorpusCase {
    char const* file;
    Outcome outcome;
    int blocks;              // blocks filed over all sections
    int looseSeqends;        // polylines completed outside any block
};

// Counts the polylines that end while no block is open.
struct CountingCollector : BasicProcessor {
    int looseSeqends = 0;
    int failedBlocks = 0;
    // The block state is read before the base handler runs, so it is the state at the moment the
    // polyline ends.
    void onEndPolyline(ParseState const& s) override
    {
        if (!currentPolylines)
            ++looseSeqends;
        BasicProcessor::onEndPolyline(s);
    }
    // A plain entity arriving while a block is open means the block was given up: the grammar then
    // reports the block's contents again as entities, without an end of block in between.
    void onNewEntity(ParseState const& s) override
    {
        if (currentPolylines)
            ++failedBlocks;
        BasicProcessor::onNewEntity(s);
    }
};

// What each file of the corpus gives.
CorpusCase const corpus[] = {
    {"amelia_azul_prova.dxf", Complete, 4, 0},
    // Three 999 comments before the first section.
    {"cc_dxflib.dxf", Complete, 3, 1},
    {"clo-box.dxf", Complete, 1, 0},
    {"clo-pattern.dxf", Complete, 9, 0},
    {"drill-holes.dxf", Complete, 120, 0},
    {"gmx1016s18_aama.dxf", Complete, 150, 0},
    {"gmx1016s18_astm.dxf", Complete, 150, 0},
    {"minimal_dxf_ac1009.dxf", Complete, 0, 0},
    {"mirrored.dxf", Complete, 255, 0},
    {"poli-all210_12.dxf", Complete, 2, 30},
    {"r12_with_trash_beyond_eof.dxf", Partial, 0, 0},
    {"simple.dxf", Complete, 56, 0},
    {"w_ss_graded.dxf", Complete, 5, 0},
    {"wm_slim_tank.dxf", Complete, 28, 0},
};

// Compares the text of the names, not the pointers. Null means that the table has no row for the
// file.
CorpusCase const* expectationsOf(std::string const& file)
{
    for (CorpusCase const& c : corpus)
        if (file == c.file)
            return &c;
    return nullptr;
}

class Corpus : public ::testing::TestWithParam<char const*> {};

// The files found on disk drive the test. A file without a row in the table fails, so a new corpus
// file needs its counts added there.
TEST_P(Corpus, ParsesAndCollects)
{
    CorpusCase const* expected = expectationsOf(GetParam());
    ASSERT_NE(expected, nullptr) << "no expectations for " << GetParam();
    CorpusCase const& c = *expected;
    QString const path = TrelTest::corpusFile(c.file);
    if (path.isEmpty())
        GTEST_SKIP() << "corpus file " << c.file << " not found";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The parser reads straight from this buffer, so it has to outlive the call.
    QByteArray const data = file.readAll();

    CountingCollector collector;
    Grammar grammar(&collector);
    Grammar::Result const r = grammar.parse(data.constData(), data.constData() + data.size());
    EXPECT_EQ(r.matched, c.outcome != NoMatch);
    EXPECT_EQ(r.complete, c.outcome == Complete);
    if (c.outcome == Partial) {
        // The match ends after the first EOF line.
        int const eof = data.indexOf("\nEOF\n");
        ASSERT_GE(eof, 0);
        // The searched text is five bytes, a line end, EOF and a line end. Found at 100, it puts
        // the end of the match at 105.
        EXPECT_EQ(r.length, std::size_t(eof + 5));
    }
    int blocks = 0;
    for (Section const& s : collector.sections)
        blocks += int(s.blocks.size());
    EXPECT_EQ(blocks, c.blocks);
    EXPECT_EQ(collector.looseSeqends, c.looseSeqends);
    // Even a complete match could hide a block that was given up and read as loose entities, so
    // this is checked separately.
    EXPECT_EQ(collector.failedBlocks, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(TrelTest::corpusDxfFiles()), TrelTest::corpusTestName);

} // namespace
