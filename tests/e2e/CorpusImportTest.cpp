// The real files of the shared corpus imported through the loaded module, as
// the host does it: "DXF-Basic" gives one piece per block that holds a
// polyline of two distinct vertices, plus "ENTITIES" when that section has one.
#include "support/Corpus.h"
#include "support/TestSupport.h"

#include "TrelDB/Document.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/Importer.h"
#include "ZelCore/MessageBoxCloser.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using TrelTest::moduleFactory;

// The names of the pieces a plain import should make, read from the file
// with a line scanner of its own (group code line, value line).
QStringList expectedPieces(QByteArray const& data)
{
    // Only '\n' splits and one trailing '\r' is cut, so LF and CRLF files give the same values for
    // the exact comparisons below.
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    QStringList names;
    QString section, blockName;
    bool inBlock = false, inPolyline = false, hasPiece = false, entitiesPiece = false;
    double fx = 0, fy = 0;
    // Not a count: 0 is no vertex yet, 1 a first one, 2 that some vertex differs from the first.
    // (0,0), (0,0), (5,0) gives 1, 1, 2; going back to (0,0) leaves it at 2.
    int distinct = 0;
    bool haveFirst = false;
    double vx = 0, vy = 0;
    bool inVertex = false;
    // A vertex's coordinates follow its "0" line, so it is complete only when the next "0" group
    // begins.
    auto endVertex = [&]() {
        if (!inVertex)
            return;
        inVertex = false;
        if (!haveFirst) {
            fx = vx, fy = vy, haveFirst = true, distinct = 1;
        } else if (vx != fx || vy != fy) {
            distinct = 2;
        }
    };
    // A last line without a partner, such as the empty one after a final newline, is ignored.
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        QByteArray const code = lines[i].trimmed();
        QByteArray const value = lines[i + 1];
        if (code == "0") {
            // Has to run before the branches: VERTEX resets vx and vy, and SEQEND reads distinct,
            // which must already include the last vertex.
            endVertex();
            if (value == "SECTION") {
                // An empty name lets the next code 2 outside a block set it; later code 2 groups
                // leave it alone until another SECTION.
                section.clear();
            } else if (value == "BLOCK") {
                inBlock = true, hasPiece = false, blockName.clear();
            } else if (value == "ENDBLK") {
                if (hasPiece)
                    names << blockName;
                inBlock = false;
            } else if (value == "POLYLINE") {
                // Starting afresh keeps two polylines of one vertex each from adding up to a
                // piece.
                inPolyline = true, haveFirst = false, distinct = 0;
            } else if (value == "VERTEX" && inPolyline) {
                // A coordinate the vertex does not give counts as 0.
                inVertex = true, vx = vy = 0;
            } else if (value == "SEQEND") {
                if (inPolyline && distinct >= 2) {
                    // A polyline inside a block counts for that block only, never for "ENTITIES"
                    // as well.
                    if (inBlock)
                        hasPiece = true;
                    else if (section == "ENTITIES")
                        entitiesPiece = true;
                }
                inPolyline = false;
            } else if (value == "ENDSEC") {
                // Added at the section's end, so the name stands after those of all blocks closed
                // before it; the test compares order too.
                if (section == "ENTITIES" && entitiesPiece)
                    names << "ENTITIES";
                entitiesPiece = false;
            }
        } else if (code == "2" && section.isEmpty() && !inBlock) {
            section = QString::fromLatin1(value);
        } else if (code == "2" && inBlock && blockName.isEmpty()) {
            blockName = QString::fromLocal8Bit(value);
        } else if (inVertex && code == "10") {
            vx = value.toDouble();
        } else if (inVertex && code == "20") {
            vy = value.toDouble();
        }
    }
    return names;
}

class CorpusImport : public ::testing::TestWithParam<char const*> {};

} // namespace

TEST_P(CorpusImport, PlainImportGivesOnePiecePerBlockWithAPolyline)
{
    QString const path = TrelTest::corpusFile(GetParam());
    if (path.isEmpty())
        GTEST_SKIP() << "corpus file not found: " << GetParam();
    ZelSystem::ImporterFactory* factory = moduleFactory();
    ASSERT_NE(factory, nullptr);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList const expected = expectedPieces(file.readAll());
    // readAll() left the position at the end, and the importer reads from this same open file.
    file.seek(0);

    ZelSystem::Document document;
    ZelSystem::MessageBoxCloser closer;
    boost::shared_ptr<ZelSystem::Importer> importer = factory->createImporter("DXF-Basic");
    ASSERT_TRUE(importer->canImport(document));
    bool const result = importer->importDocument(document, &file, path);

    QStringList got;
    for (auto const& piece : document.pieces()) {
        got << piece->name();
        EXPECT_FALSE(piece->contours.empty()) << piece->name().toStdString();
    }
    // List equality also catches a wrong order and a repeated or additional piece.
    EXPECT_EQ(got, expected);
    auto const& messages = ZelSystem::HostRecord::instance().messages;
    // Must stop the test here, as back() on an empty container is undefined.
    ASSERT_FALSE(messages.empty()) << "no closing message";
    QString const closing = messages.back().text;
    if (expected.isEmpty()) {
        EXPECT_FALSE(result);
        EXPECT_EQ(closing, "Error processing DXF file");
    } else {
        EXPECT_TRUE(result);
        // The reader finds names only and cannot tell a full import from a partial one, so both
        // messages pass.
        EXPECT_TRUE(closing == "Import done successfully" || closing == "Import done partially");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusImport, ::testing::ValuesIn(TrelTest::corpusDxfFiles()), TrelTest::corpusTestName);

TEST(PluginModule, EntryReturnsTheSameFactoryEveryCall)
{
    ZelSystem::ImporterFactory* factory = moduleFactory();
    ASSERT_NE(factory, nullptr);
    // Compares addresses: a second factory that behaves alike would still fail.
    EXPECT_EQ(factory, moduleFactory());
}
