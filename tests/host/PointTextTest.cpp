// A point's text written straight into the dump against the one the value
// tree gives: notches, grading offsets, second handles and numbers of the
// longest texts.
#include "TrelDB/Document.h"
#include "TrelDB/JsonDump.h"
#include "TrelDB/JsonWriter.h"
#include "TrelDB/PieceEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ZelSystem;
using namespace ZelSystem::DocumentDump;

namespace {

using PointPtr = boost::shared_ptr<ZelPoint>;

// The fields are added in the order the dump writes them, since the comparison is by text. Only an
// element of the contour carries a type; a second handle goes without.
Json pointTree(ZelPoint const& p, int id, bool element)
{
    Json o = Json::object();
    if (element)
        o.add("type", Json::string(QStringLiteral("point")));
    o.add("id", Json::integer(id)).add("x", Json::number(p.x)).add("y", Json::number(p.y));
    o.add("category", Json::integer(int(p.category())));
    // Grading and notch are left out altogether when the point has none, not written as empty
    // values.
    if (!p.gradingOffsets.empty()) {
        Json grading = Json::array();
        for (Point2D const& d : p.gradingOffsets)
            grading.push(Json::array().push(Json::number(d.x)).push(Json::number(d.y)));
        o.add("grading", std::move(grading));
    }
    if (p.hasNotch())
        o.add("notch", Json::object()
                           .add("dx", Json::number(p.notchX()))
                           .add("dy", Json::number(p.notchY()))
                           .add("type", Json::integer(p.notchType())));
    return o;
}

TEST(PointText, WrittenAsTheTreeGivesIt)
{
    // A sign, 17 digits and a three-digit exponent make the longest texts:
    // -2.2250738585072014e-308 takes 24 characters.
    double const longest[] = {-1.7976931348623157e308, 5e-324, -2.2250738585072014e-308, -1.2345678901234567e-300,
                              std::nan(""), -HUGE_VAL, -123456.78901234567, 0.1 + 0.2, -0.0, 1e21, 12.5, -0.001};
    std::vector<PointPtr> points, seconds;
    for (int i = 0; i < 12; ++i) {
        PointPtr p(new ZelPoint(longest[i], longest[11 - i], ZelPoint::Category(i % 4)));
        // Points 1, 4, 7 and 10 stay without a notch; the others alternate between the two ends of
        // short.
        if (i % 3 != 1)
            p->setNotch(longest[(i + 4) % 12], longest[(i + 7) % 12], short(i % 2 ? -32768 : 32767));
        // The count of offsets runs through 0, 7, 14 and 21, so points of very different lengths
        // follow each other.
        for (int g = 0; g < (i % 4) * 7; ++g)
            p->gradingOffsets.push_back(Point2D(longest[(g + i) % 12], longest[(g * 5 + 1) % 12]));
        points.push_back(p);
        PointPtr q;
        // Even points get a second handle with i offsets, so that of point 0 has none; odd points
        // keep a null one.
        if (i % 2 == 0) {
            q.reset(new ZelPoint(longest[(i + 3) % 12], longest[(i + 9) % 12], ZelPoint::Corner));
            q->setNotch(longest[(i + 1) % 12], longest[(i + 2) % 12], -1);
            q->gradingOffsets.assign(std::size_t(i), Point2D(longest[0], longest[3]));
        }
        seconds.push_back(q);
    }
    Document document;
    boost::shared_ptr<Piece> piece = document.createPiece(QStringLiteral("P"));
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        for (std::size_t i = 0; i < points.size(); ++i)
            contour->addPoint(points[i], seconds[i]);
        editor->addContour(contour);
    }
    document.addPiece(piece);
    QByteArray const json = toJson(document);
    // Ids run on through the contour, a second handle right after its point: point 0 and its
    // second take 0 and 1, point 1 takes 2, point 2 and its second 3 and 4.
    int id = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Json element = pointTree(*points[i], id++, true);
        if (seconds[i])
            element.add("second", pointTree(*seconds[i], id++, false));
        QByteArray text;
        element.oneLine().write(text, 0, 0);
        // The text must stand on one line at its indent, with a comma after all but the last. As
        // each text holds its own id, a point numbered out of turn would not be found.
        EXPECT_TRUE(json.contains("            " + text + (i + 1 < points.size() ? ",\n" : "\n"))) << i << " " << text.toStdString();
    }
}

} // namespace
