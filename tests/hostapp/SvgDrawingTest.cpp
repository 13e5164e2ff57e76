// The SVG drawing of pieces: how contours become paths, the fill of the cut
// line, and the piece texts.
#include "TrelDB/Document.h"
#include "TrelDB/DocumentDump.h"
#include "TrelDB/PieceEditor.h"
#include "TrelDB/SvgPaths.h"
#include "support/DxfText.h"
#include "support/ImportRun.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ZelSystem;
using namespace ZelSystem::DocumentDump;
using TrelTest::DxfText;

namespace {

using PointPtr = boost::shared_ptr<ZelPoint>;

PointPtr corner(double x, double y) { return PointPtr(new ZelPoint(x, y, ZelPoint::Corner)); }

boost::shared_ptr<ZelCurve> curve(PointPtr const& p1, PointPtr const& p2, double cx, double cy)
{
    boost::shared_ptr<ZelCurve> c(new ZelCurve(p1, p2));
    c->control()->x = cx;
    c->control()->y = cy;
    return c;
}

// Drawing units are document units, y turned over.
CellMap const kFlip{0, 0, 1, 0, 0, 0, 0};

PathRun run(std::vector<Point2D> const& points)
{
    PathRun r{points.front(), {}};
    for (std::size_t i = 1; i < points.size(); ++i)
        r.steps.push_back({false, Point2D(), points[i]});
    return r;
}

// One element of an SVG, with the clip path of the group it is in.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString clip;
    QString text;
    QString attribute(char const* key) const { return attributes.value(QLatin1String(key)).toString(); }
};

std::vector<Element> elements(QByteArray const& svg)
{
    std::vector<Element> out;
    std::vector<QString> clips{QString()};
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Element e{reader.name().toString(), reader.attributes(), clips.back(), QString()};
            QString const clip = e.attribute("clip-path");
            clips.push_back(clip.isEmpty() ? clips.back() : clip);
            out.push_back(e);
        } else if (reader.isEndElement()) {
            clips.pop_back();
        } else if (reader.isCharacters() && !out.empty()) {
            out.back().text += reader.text();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

// The points of path data made of M, L and Z only.
std::vector<Point2D> polygon(QString const& d)
{
    std::vector<Point2D> points;
    QStringList const words = d.split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i + 2 < words.size(); ++i)
        if (words[i] == "M" || words[i] == "L")
            points.emplace_back(words[i + 1].toDouble(), words[i + 2].toDouble());
    return points;
}

bool inside(std::vector<Point2D> const& polygon, Point2D const& p)
{
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        Point2D const& a = polygon[i];
        Point2D const& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

} // namespace

// The path of a contour: straight from point to point, curves where they
// join two points in order, curves that fit nowhere after the rest, a point
// that cannot be drawn breaking the line.
TEST(SvgPaths, ContourRuns)
{
    double const nan = std::nan("");
    PointPtr a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
    struct Case {
        char const* name;
        std::vector<PointPtr> points;
        std::vector<boost::shared_ptr<ZelCurve>> curves;
        char const* path;
    } const cases[] = {
        {"straight", {a, b, c, a}, {}, "M 0.00 0.00 L 1.00 0.00 L 1.00 -1.00 L 0.00 0.00"},
        {"curve between two points", {a, b, c, d}, {curve(b, c, 2, 0.5)},
         "M 0.00 0.00 L 1.00 0.00 Q 2.00 -0.50 1.00 -1.00 L 0.00 -1.00"},
        {"curve over points between", {a, b, c, d}, {curve(a, c, 0.5, -1)}, "M 0.00 0.00 Q 0.50 1.00 1.00 -1.00 L 0.00 -1.00"},
        {"closing curve back to the first point", {a, b, c}, {curve(c, a, 0, 2)},
         "M 0.00 0.00 L 1.00 0.00 L 1.00 -1.00 M 1.00 -1.00 Q 0.00 -2.00 0.00 0.00"},
        {"first curve of a point that fits", {a, b, c, d}, {curve(b, a, 5, 5), curve(b, d, 2, 2)},
         "M 0.00 0.00 L 1.00 0.00 Q 2.00 -2.00 0.00 -1.00 M 1.00 0.00 Q 5.00 -5.00 0.00 0.00"},
        {"a point that cannot be drawn", {a, corner(nan, 0), b, c}, {}, "M 0.00 0.00 M 1.00 0.00 L 1.00 -1.00"},
        {"a curve that cannot be drawn", {a, b, c}, {curve(a, c, nan, 0)}, "M 0.00 0.00 L 1.00 0.00 L 1.00 -1.00"},
    };
    for (Case const& k : cases) {
        ZelContour contour;
        for (PointPtr const& p : k.points)
            contour.addPoint(p, PointPtr());
        for (auto const& cv : k.curves)
            contour.addCurve(cv);
        EXPECT_EQ(pathData(contourRuns(contour, kFlip)).toStdString(), k.path) << k.name;
    }
}

// Lines drawn head to tail are filled as the one outline they form; a line
// that stays open is closed straight; nothing without area is filled; all
// outlines run the same way round.
TEST(SvgPaths, FillOutlines)
{
    Point2D const o(0, 0), p(4, 0), q(4, 4), r(0, 4);
    struct Case {
        char const* name;
        std::vector<PathRun> runs;
        char const* path;
    } const cases[] = {
        {"one closed run", {run({o, p, q, r, o})}, "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 L 0.00 4.00 L 0.00 0.00 Z"},
        {"segments head to tail", {run({o, p}), run({p, q}), run({q, r}), run({r, o})},
         "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 L 0.00 4.00 L 0.00 0.00 Z"},
        {"the other way round", {run({o, r}), run({r, q}), run({q, p}), run({p, o})},
         "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 L 0.00 4.00 L 0.00 0.00 Z"},
        {"ends within the tolerance", {run({o, p}), run({Point2D(4.03, 0), q}), run({q, r, Point2D(0, 0.04)})},
         "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 L 0.00 4.00 L 0.00 0.04 Z"},
        {"a segment that comes before the line", {run({p, q}), run({o, p}), run({q, r, o})},
         "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 L 0.00 4.00 L 0.00 0.00 Z"},
        {"an open line, closed straight", {run({o, p, q})}, "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 Z"},
        {"gaps end the line", {run({o, p, q}), run({Point2D(4, 4.2), r, Point2D(0.2, 0)})},
         "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 Z M 4.00 4.20 L 0.00 4.00 L 0.20 0.00 Z"},
        {"a line after a ring starts anew, turned round", {run({o, p, q, o}), run({o, r, q})},
         "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 L 0.00 0.00 Z M 4.00 4.00 L 0.00 4.00 L 0.00 0.00 Z"},
        {"a closing curve, as a pattern contour has it", {run({o, p, q}), PathRun{q, {{true, Point2D(-2, 2), o}}}},
         "M 0.00 0.00 L 4.00 0.00 L 4.00 4.00 Q -2.00 2.00 0.00 0.00 Z"},
        {"no area", {run({o, p}), run({p, o}), run({r})}, ""},
    };
    for (Case const& k : cases)
        EXPECT_EQ(pathData(fillOutlines(k.runs, 0.05), true).toStdString(), k.path) << k.name;
}

// A cut line drawn segment by segment, with a hollow in it, through the
// plain import: one fill path, the ring of the whole cut line, which leaves
// the hollow out and takes the body in; the segments are lines without fill.
// Texts come at their height and angle, clipped to the cell above its caption.
TEST(SvgDrawing, CutLineBySegmentsIsFilledAsOneRing)
{
    // a square of 10 with a V-shaped hollow from the top edge down to (5, 4)
    std::vector<std::vector<DxfText::XY>> const segments = {
        {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}},      {{10, 10}, {7, 10}},
        {{7, 10}, {6, 7}, {5, 4}, {4, 7}, {3, 10}}, {{3, 10}, {0, 10}}, {{0, 10}, {0, 0}},
    };
    DxfText dxf;
    dxf.beginBlocks().block("V");
    for (auto const& points : segments)
        dxf.polyline(1, points);
    dxf.text(1, 1, 1, 0.5, "Piece Name: V").text(1, 9, 1, 0.25, "SIZE: 26").group(50, 90.0);
    dxf.endBlock().endFile();
    TrelTest::ImportRun const imported = TrelTest::importBytes(dxf.bytes());
    ASSERT_TRUE(imported.result);
    ASSERT_EQ(imported.pieceCount(), 1);

    std::vector<Element> const svg = elements(DocumentDump::toSvg(*imported.document));
    std::vector<Element> fills, lines, texts, captions;
    QString clipId;
    Element clipRect;
    for (std::size_t i = 0; i < svg.size(); ++i) {
        Element const& e = svg[i];
        if (e.name == "path" && e.attribute("class") == "cut-fill")
            fills.push_back(e);
        if (e.name == "path" && e.attribute("class") == "cut")
            lines.push_back(e);
        if (e.name == "text")
            (e.clip.isEmpty() ? captions : texts).push_back(e);
        if (e.name == "clipPath" && i + 1 < svg.size()) {
            clipId = e.attribute("id");
            clipRect = svg[i + 1];
        }
    }
    ASSERT_EQ(fills.size(), 1u);
    QString const d = fills[0].attribute("d");
    EXPECT_EQ(d.count('M'), 1) << d.toStdString();
    EXPECT_TRUE(d.endsWith(" Z")) << d.toStdString();
    EXPECT_EQ(fills[0].attribute("fill-rule"), "nonzero");
    EXPECT_NE(fills[0].attribute("fill"), "none");
    ASSERT_EQ(lines.size(), segments.size());
    for (Element const& line : lines)
        EXPECT_EQ(line.attribute("fill"), "none");

    // Where the square lies in the drawing, from the ring's extent.
    std::vector<Point2D> const ring = polygon(d);
    ASSERT_EQ(ring.size(), 10u);
    double minX = ring[0].x, maxX = ring[0].x, minY = ring[0].y, maxY = ring[0].y;
    for (Point2D const& p : ring) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    double const unit = (maxX - minX) / 10;  // drawing units for one unit of the file
    auto at = [&](double x, double y) { return Point2D(minX + x * unit, maxY - y * unit); };
    EXPECT_TRUE(inside(ring, at(5, 2)));   // the body
    EXPECT_TRUE(inside(ring, at(1, 9)));   // beside the hollow
    EXPECT_FALSE(inside(ring, at(5, 8)));  // in the hollow
    EXPECT_FALSE(inside(ring, at(5, 5)));

    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(clipRect.name, "rect");
    EXPECT_EQ(texts[0].clip, "url(#" + clipId + ")");
    EXPECT_EQ(texts[1].clip, texts[0].clip);
    EXPECT_NEAR(texts[0].attribute("font-size").toDouble(), 0.5 * unit, 0.01);
    EXPECT_NEAR(texts[1].attribute("font-size").toDouble(), 0.25 * unit, 0.01);
    EXPECT_EQ(texts[0].attribute("transform"), QString());
    Point2D const size = at(9, 1);
    EXPECT_EQ(texts[1].attribute("transform"), QStringLiteral("rotate(-90.00 %1 %2)")
                                                   .arg(size.x, 0, 'f', 2)
                                                   .arg(size.y, 0, 'f', 2));
    // the clip ends above the caption
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].text.trimmed(), QString::fromUtf8("1. V  25.4 \u00d7 25.4 cm"));  // name and size
    double const clipBottom = clipRect.attribute("y").toDouble() + clipRect.attribute("height").toDouble();
    EXPECT_LE(clipBottom, captions[0].attribute("y").toDouble() - 12);
    EXPECT_GE(clipBottom, maxY);
}

// A piece's only cut contour is its outline: drawn closed, as the piece
// builder leaves its first point unrepeated. Several cut contours, as a
// plain import makes of a cut line in runs, are drawn as they are.
TEST(SvgDrawing, OnlyCutContourIsDrawnClosed)
{
    auto cutPaths = [](std::vector<std::vector<std::pair<double, double>>> const& contours) {
        Document document;
        boost::shared_ptr<Piece> piece = document.createPiece("P");
        {
            boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
            for (auto const& points : contours) {
                boost::shared_ptr<ZelContour> contour(new ZelContour);
                for (auto const& xy : points)
                    contour->addPoint(corner(xy.first, xy.second), PointPtr());
                editor->addContour(contour);
            }
        }
        document.addPiece(piece);
        QStringList paths;
        for (Element const& e : elements(toSvg(document)))
            if (e.name == "path" && e.attribute("class") == "cut")
                paths << e.attribute("d");
        return paths;
    };
    QStringList const one = cutPaths({{{0, 0}, {10, 0}, {10, 10}}});
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].endsWith(" Z")) << one[0].toStdString();
    QStringList const runs = cutPaths({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}, {0, 0}}});
    ASSERT_EQ(runs.size(), 2);
    EXPECT_FALSE(runs[0].contains('Z'));
    EXPECT_FALSE(runs[1].contains('Z'));
}
