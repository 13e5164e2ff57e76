// A polyline closed by its flag (group 70 bit 1), its first vertex not
// repeated at the end, imports in every format exactly as the same polyline
// drawn closed.
#include "support/DxfText.h"
#include "support/ImportRun.h"

#include "TrelDB/DocumentDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using TrelTest::DxfText;
using TrelTest::Layer;

namespace {

using XYs = std::vector<std::pair<double, double>>;

struct Format {
    char const* name;
    Layer cut, sewing, internal;
};

// A cut line with a notch on its closing edge, a sewing loop inside it and
// an internal triangle, each drawn as a closed polyline: with the flag
// alone, or with the first vertex repeated as well.
QByteArray piece(Format const& f, bool repeated)
{
    auto loop = [repeated](XYs v) {
        if (repeated)
            v.push_back(v.front());
        return v;
    };
    DxfText t;
    t.polyline(f.cut, loop({{0, 0}, {20, 0}, {20, 30}, {0, 30}}), 1)
        .polyline(f.sewing, loop({{1, 1}, {19, 1}, {19, 29}, {1, 29}}), 1)
        .polyline(f.internal, loop({{5, 5}, {10, 5}, {10, 10}}), 1)
        .point(4, 0, 12)
        .group(50, 180.0);
    return DxfText().beginBlocks().block("P").raw(t.str()).endBlock().endFile().bytes();
}

QJsonArray pieces(TrelTest::ImportRun const& run)
{
    return QJsonDocument::fromJson(ZelSystem::DocumentDump::toJson(*run.document)).object().value("pieces").toArray();
}

} // namespace

TEST(ClosedFlag, PolylineClosedByItsFlagImportsAsOneDrawnClosed)
{
    QSettings().setValue("aama_import_options", QStringList({"1", "1", "0", "0"}));
    QSettings().setValue("tiip_import_options", QStringList({"1", "1", "0", "0"}));
    QSettings().setValue("basic_import_options", QStringList({"1", "1"}));
    Format const formats[] = {
        {"DXF-AAMA", 1, 14, 8},
        {"DXF-TIIP", "1,0", "2,0", "5,0"},
        {"DXF-Basic", 1, 14, 8},
    };
    for (Format const& f : formats) {
        SCOPED_TRACE(f.name);
        TrelTest::ImportRun const flagged = TrelTest::importBytes(piece(f, false), f.name);
        TrelTest::ImportRun const drawn = TrelTest::importBytes(piece(f, true), f.name);
        ASSERT_TRUE(drawn.result);
        EXPECT_EQ(flagged.result, drawn.result);
        EXPECT_EQ(flagged.messages, drawn.messages);
        QJsonArray const a = pieces(flagged), b = pieces(drawn);
        ASSERT_EQ(a.size(), 1);
        EXPECT_EQ(a, b);
        if (std::string(f.name) == "DXF-Basic")
            continue;
        // The closing edge holds the notch; the sewing loop is one closed
        // contour, without spurs onto the cut line.
        ZelSystem::Piece const& p = *flagged.document->pieces()[0];
        ASSERT_EQ(p.contours.size(), 1u);
        XYs notches;
        for (auto const& q : p.contours[0]->points())
            if (q->hasNotch())
                notches.emplace_back(q->x, q->y);
        EXPECT_EQ(notches, (XYs{{0, 12}}));
        ASSERT_EQ(p.sewingContours.size(), 1u);
        EXPECT_EQ(p.sewingContours[0]->points().size(), 5u);
        ASSERT_EQ(p.internalLines.size(), 1u);
        EXPECT_EQ(p.internalLines[0]->points().size(), 4u);
    }
}
