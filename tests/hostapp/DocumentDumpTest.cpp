/*
 * Builds small documents through the piece editor and checks the two texts that DocumentDump makes
 * of them, JSON and SVG. The tests hand addPiece a callback that fills the piece; it opens the
 * editor, releases it and only then adds the piece, so the dumps show finished pieces. JSON is
 * compared as text or read back with parseJson. SVG goes through svgError, which reads it to the
 * end and can also return the number of piece groups and the path data of the cut lines.
 */
#include "TrelDB/Document.h"
#include "TrelDB/DocumentDump.h"
#include "TrelDB/PieceEditor.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace ZelSystem;

namespace {

using PointPtr = boost::shared_ptr<ZelPoint>;

// Makes a new object on each call. Ids in the dump follow objects, so a test that needs the same
// point twice has to keep the handle.
PointPtr corner(double x, double y) { return PointPtr(new ZelPoint(x, y, ZelPoint::Corner)); }

// A piece as an import would build it: the editor is released before the
// piece enters the document.
template <typename Build>
boost::shared_ptr<Piece> addPiece(Document& document, QString const& name, Build build)
{
    boost::shared_ptr<Piece> piece = document.createPiece(name);
    {
        boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
        // The piece is passed along with the editor so that a test can set its fields directly,
        // for example a mirror line with an empty end. Such a change leaves no entry in the edit
        // log.
        build(*editor, *piece);
    }
    document.addPiece(piece);
    return piece;
}

// A parse error is reported with its text and the JSON but does not stop the test; the caller then
// gets an empty object.
QJsonObject parseJson(QByteArray const& json)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << json.constData();
    return doc.object();
}

// Parses the SVG completely; returns the error text, empty when well-formed.
// paths: the path data of the cut lines.
QString svgError(QByteArray const& svg, int* pieceGroups = nullptr, QStringList* paths = nullptr)
{
    QXmlStreamReader reader(svg);
    int groups = 0;
    bool root = false;
    // atEnd also becomes true after an error, so the loop ends on malformed input as well, and
    // hasError after it tells the two cases apart.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Only the first start element is tested, since root is true from then on.
            if (!root && reader.name() != QLatin1String("svg"))
                return QStringLiteral("root element is %1").arg(reader.name().toString());
            root = true;
            if (reader.name() == QLatin1String("g") && reader.attributes().value("class") == QLatin1String("piece"))
                ++groups;
            // Paths are appended in document order and the list is not cleared first, so the
            // caller should pass an empty one.
            if (paths && reader.name() == QLatin1String("path") && reader.attributes().value("class") == QLatin1String("cut"))
                *paths << reader.attributes().value("d").toString();
        }
    }
    // Reached only if the root element was right; otherwise the function has returned and
    // *pieceGroups is unchanged.
    if (pieceGroups)
        *pieceGroups = groups;
    return reader.hasError() ? reader.errorString() : QString();
}

} // namespace

// One small piece with every kind of content: the whole dump is fixed.
TEST(DocumentDump, JsonOfATinyPieceIsStable)
{
    Document document;
    addPiece(document, "A", [](PieceEditor& editor, Piece& piece) {
        PointPtr a = corner(0, 0), b = corner(2, 0), c = corner(1, 1.5);
        // b and c are also the ends of the curve below, so the notch and the grading appear twice
        // in the expected text: in the point's own line and inside the curve's p1 or p2.
        b->setNotch(0, -1, 2);
        c->gradingOffsets = {Point2D(0.25, 0), Point2D(-0.5, 0.125)};
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        contour->addPoint(a, PointPtr());
        contour->addPoint(b, PointPtr());
        contour->addPoint(c, PointPtr());
        // The same handle as the first point, so the closing element repeats id 0 instead of
        // getting a new one.
        contour->addPoint(a, PointPtr());
        boost::shared_ptr<ZelCurve> curve(new ZelCurve(b, c));
        // The control point gets a known place. In the dump it has id 3, after a, b and c, and
        // category 3 although nothing here sets one.
        curve->control()->x = 2;
        curve->control()->y = 1;
        contour->addCurve(curve);
        editor.addContour(contour);
        editor.addInternalSegment(corner(0.5, 0.25), corner(1.5, 0.25));
        editor.addPieceText({ZelText(0.5, 0.5, 0.2, 0, "A \"front\"", "")});
        // Set on the piece and not through rotationGroupe, so the expected edit log does not
        // mention it.
        piece.rotation = 0.1;
    });
    // A record made by hand keeps the dump independent of what other tests reported to the host.
    // The code 0x80000 is written in decimal, as 524288.
    HostRecord record;
    record.messages.push_back({3, 3, "Now importing, please wait..."});
    record.progress.push_back({0x80000, 100});
    record.compatSessions = 1;

    // Compared character by character, so key order, indentation, line breaks and the final
    // newline are fixed too. Any change to the writer's layout has to be made here as well.
    QByteArray const expected = R"json({
  "schema": "trel-document",
  "version": 1,
  "pieces": [
    {
      "name": "A",
      "createdBy": "Document::createPiece",
      "contours": [
        {
          "elements": [
            {"type": "point", "id": 0, "x": 0, "y": 0, "category": 1},
            {"type": "point", "id": 1, "x": 2, "y": 0, "category": 1, "notch": {"dx": 0, "dy": -1, "type": 2}},
            {"type": "point", "id": 2, "x": 1, "y": 1.5, "category": 1, "grading": [[0.25, 0], [-0.5, 0.125]]},
            {"type": "point", "id": 0, "x": 0, "y": 0, "category": 1},
            {
              "type": "curve",
              "p1": {"id": 1, "x": 2, "y": 0, "category": 1, "notch": {"dx": 0, "dy": -1, "type": 2}},
              "p2": {"id": 2, "x": 1, "y": 1.5, "category": 1, "grading": [[0.25, 0], [-0.5, 0.125]]},
              "control": {"id": 3, "x": 2, "y": 1, "category": 3}
            }
          ]
        }
      ],
      "sewingContours": [],
      "internalLines": [
        {
          "from": "points",
          "elements": [
            {"type": "point", "id": 4, "x": 0.5, "y": 0.25, "category": 1},
            {"type": "point", "id": 5, "x": 1.5, "y": 0.25, "category": 1}
          ]
        }
      ],
      "punchHoles": [],
      "mirrorLines": [],
      "texts": [{"x": 0.5, "y": 0.5, "height": 0.2, "angle": 0, "text": "A \"front\"", "style": ""}],
      "infoTexts": [],
      "rotation": 0.1,
      "offset": {"x": 0, "y": 0},
      "editLog": [
        "startEdition",
        "addContour(points=4, curves=1)",
        "addInternalSegment(0.5,0.25 1.5,0.25)",
        "addPieceText(1)",
        "release"
      ],
      "addPiece": {"calls": 1, "afterEditLogEntries": 5, "editorsOpen": 0},
      "callsAfterAddPiece": []
    }
  ],
  "host": {
    "messages": [{"level": 3, "kind": 3, "text": "Now importing, please wait..."}],
    "logLines": [],
    "progress": [{"code": 524288, "percent": 100}],
    "progressOutOfRange": [],
    "messageBoxes": [],
    "compatSessions": 1
  }
}
)json";
    QByteArray const json = DocumentDump::toJson(document, record);
    EXPECT_EQ(json.toStdString(), expected.toStdString());
    parseJson(json);
    // the same document dumps the same text again
    EXPECT_EQ(DocumentDump::toJson(document, record), json);
}

// Ids follow object identity within a piece, across all its lists, and
// start again at 0 in the next piece.
TEST(DocumentDump, PointIdsFollowObjectIdentity)
{
    Document document;
    // Used in both pieces. In P it is the second object met, and in Q it comes after corner(5, 5),
    // which takes id 0 there because the numbering starts again.
    PointPtr shared = corner(1, 1);
    addPiece(document, "P", [&](PieceEditor& editor, Piece& piece) {
        PointPtr start = corner(0, 0);
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        contour->addPoint(start, PointPtr());
        contour->addPoint(shared, PointPtr());
        contour->addPoint(corner(0, 0), PointPtr());  // same place, other object
        contour->addPoint(start, PointPtr());
        editor.addContour(contour);
        editor.addInternalSegment(shared, corner(2, 2));
        // Put into the list directly because addPunchHole is given a point and not a handle, and
        // this test needs the very same object.
        piece.punchHoles.push_back(shared);
        // The empty handle stands for a missing end, which the dump writes as null.
        piece.mirrorLines.push_back({start, PointPtr()});
    });
    addPiece(document, "Q", [&](PieceEditor& editor, Piece&) {
        editor.addInternalSegment(corner(5, 5), shared);
    });

    QJsonArray const pieces = parseJson(DocumentDump::toJson(document)).value("pieces").toArray();
    ASSERT_EQ(pieces.size(), 2);
    QJsonObject const p = pieces[0].toObject();
    QJsonArray const elements = p["contours"].toArray()[0].toObject()["elements"].toArray();
    ASSERT_EQ(elements.size(), 4);
    EXPECT_EQ(elements[0].toObject()["id"].toInt(), 0);
    EXPECT_EQ(elements[1].toObject()["id"].toInt(), 1);
    EXPECT_EQ(elements[2].toObject()["id"].toInt(), 2);
    EXPECT_EQ(elements[3].toObject()["id"].toInt(), 0);  // closed on its first point
    QJsonArray const line = p["internalLines"].toArray()[0].toObject()["elements"].toArray();
    // Ids are given at first appearance: start is 0, shared 1 and the second corner(0, 0) 2, so
    // the line begins with the known 1 and its new end gets 3.
    EXPECT_EQ(line[0].toObject()["id"].toInt(), 1);
    EXPECT_EQ(line[1].toObject()["id"].toInt(), 3);
    EXPECT_EQ(p["punchHoles"].toArray()[0].toObject()["id"].toInt(), 1);
    EXPECT_EQ(p["mirrorLines"].toArray()[0].toObject()["start"].toObject()["id"].toInt(), 0);
    EXPECT_TRUE(p["mirrorLines"].toArray()[0].toObject()["end"].isNull());

    QJsonArray const other = pieces[1].toObject()["internalLines"].toArray()[0].toObject()["elements"].toArray();
    EXPECT_EQ(other[0].toObject()["id"].toInt(), 0);
    EXPECT_EQ(other[1].toObject()["id"].toInt(), 1);
}


// A second handle is written inside its point's line, numbered after it; an
// empty point handle keeps its place.
TEST(DocumentDump, SecondHandlesAndEmptyPointsKeepTheirLines)
{
    Document document;
    addPiece(document, "P", [&](PieceEditor& editor, Piece&) {
        // q is met first as a second handle, where it gets id 1 after its point's 0. It keeps that
        // id when it returns as a point of its own, and its notch is written both times.
        PointPtr q = corner(9, 9.5);
        q->setNotch(1, 0, 3);
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        contour->addPoint(corner(1, 0), q);
        contour->addPoint(PointPtr(), PointPtr());
        contour->addPoint(q, PointPtr());
        editor.addContour(contour);
    });
    QByteArray const json = DocumentDump::toJson(document);
    // The expected text includes the line breaks and indentation, so it also fixes that each point
    // takes one line, with the second handle nested in it and the null entry in between.
    EXPECT_TRUE(json.contains("\n            {\"type\": \"point\", \"id\": 0, \"x\": 1, \"y\": 0, \"category\": 1, \"second\": "
                              "{\"id\": 1, \"x\": 9, \"y\": 9.5, \"category\": 1, \"notch\": {\"dx\": 1, \"dy\": 0, "
                              "\"type\": 3}}},\n            {\"type\": \"point\", \"id\": null},\n            "
                              "{\"type\": \"point\", \"id\": 1, \"x\": 9, \"y\": 9.5, \"category\": 1, \"notch\": "
                              "{\"dx\": 1, \"dy\": 0, \"type\": 3}}\n"))
        << json.constData();
}
// Every finite double reads back exactly; the others become named strings.
TEST(DocumentDump, NumbersReadBackExactly)
{
    // Includes a negative zero, the smallest positive double 5e-324 and the largest finite one,
    // where a lost sign or digit would show.
    double const values[] = {0.1, 1.0 / 3.0, -0.0, 1e-300, 5e-324, 1e21, 123456789.125, -2.5396825396825,
                             std::numeric_limits<double>::max()};
    for (double v : values) {
        Document document;
        addPiece(document, "N", [v](PieceEditor&, Piece& piece) { piece.rotation = v; });
        QByteArray const json = DocumentDump::toJson(document);
        // Takes the raw text up to the comma or line end, so the written digits are tested and not
        // a number already converted by the JSON parser.
        QRegularExpressionMatch m = QRegularExpression("\"rotation\": ([^,\\n]+)").match(QString::fromUtf8(json));
        ASSERT_TRUE(m.hasMatch()) << json.constData();
        QByteArray const text = m.captured(1).toLatin1();
        double const back = std::strtod(text.constData(), nullptr);
        // Bytes are compared because -0.0 == 0.0 holds and would hide a lost sign.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text.constData();
        parseJson(json);
    }
    // JSON has no number notation for these values. The quotes belong to the expected text, and
    // parseJson confirms that the result is still valid JSON.
    struct {
        double value;
        char const* text;
    } const special[] = {{std::nan(""), "\"NaN\""},
                         {std::numeric_limits<double>::infinity(), "\"Infinity\""},
                         {-std::numeric_limits<double>::infinity(), "\"-Infinity\""}};
    for (auto const& s : special) {
        Document document;
        addPiece(document, "N", [&s](PieceEditor&, Piece& piece) { piece.rotation = s.value; });
        QByteArray const json = DocumentDump::toJson(document);
        EXPECT_TRUE(json.contains(QByteArray("\"rotation\": ") + s.text)) << json.constData();
        parseJson(json);
    }
}

TEST(DocumentDump, StringsSurviveEscaping)
{
    // Besides quotes and backslashes the name holds control characters, which JSON allows only in
    // escaped form, and the two UTF-8 bytes of one accented letter. The space after \x01 is
    // needed: without it the e of "end" would be read as another hex digit.
    QString const name = QString::fromUtf8("quote \" backslash \\ tab \t line\nnul-free \x01 end \xc3\xa9");
    Document document;
    addPiece(document, name, [](PieceEditor&, Piece&) {});
    QJsonObject const root = parseJson(DocumentDump::toJson(document));
    EXPECT_EQ(root["pieces"].toArray()[0].toObject()["name"].toString(), name);
}

TEST(DocumentDump, SvgIsWellFormed)
{
    Document document;
    // A document without pieces must still give a complete SVG with its root element.
    EXPECT_EQ(svgError(DocumentDump::toSvg(document)), QString());

    // XML 1.0 does not allow the character \x01 even as a reference, so it may not reach the SVG
    // in any form. The check of the escaped name below stops before it.
    addPiece(document, "A <&> \"x\" \x01", [](PieceEditor& editor, Piece& piece) {
        PointPtr a = corner(0, 0), b = corner(4, 0), c = corner(4, 3), d = corner(0, 3);
        d->setNotch(1, 0, 1);
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        for (PointPtr const& p : {a, b, c, d, a})
            contour->addPoint(p, PointPtr());
        contour->addCurve(boost::shared_ptr<ZelCurve>(new ZelCurve(b, c)));
        editor.addContour(contour);
        editor.addInternalSegment(corner(1, 1), corner(3, 1));
        editor.addPieceText({ZelText(1, 2, 0.3, 0, "<size & name>", "")});
        piece.punchHoles.push_back(corner(2, 2));
        piece.mirrorLines.push_back({corner(0, 1.5), corner(4, 1.5)});
    });
    // A piece with nothing to draw still gets its group, which makes three groups in all.
    addPiece(document, "empty", [](PieceEditor&, Piece&) {});
    // Two points that cannot be drawn stand between two finite ones, so the path has to cope with
    // a gap in its middle.
    addPiece(document, "not finite", [](PieceEditor& editor, Piece&) {
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        contour->addPoint(corner(0, 0), PointPtr());
        contour->addPoint(corner(std::nan(""), 1), PointPtr());
        contour->addPoint(corner(1, std::numeric_limits<double>::infinity()), PointPtr());
        contour->addPoint(corner(1, 1), PointPtr());
        editor.addContour(contour);
    });

    QByteArray const svg = DocumentDump::toSvg(document);
    int groups = 0;
    QStringList paths;
    EXPECT_EQ(svgError(svg, &groups, &paths), QString()) << svg.constData();
    EXPECT_EQ(groups, 3);
    // Searches the whole text, names included, so no name or text used in this test may contain
    // "nan" or "inf".
    EXPECT_FALSE(svg.contains("nan")) << svg.constData();
    EXPECT_FALSE(svg.contains("inf")) << svg.constData();
    EXPECT_TRUE(svg.contains("A &lt;&amp;&gt; &quot;x&quot;"));
}

// y grows upwards in the drawing, and a curve replaces the straight edge
// between its two end points.
TEST(DocumentDump, SvgDrawsYUpAndCurvesAsQuadratics)
{
    Document document;
    addPiece(document, "A", [](PieceEditor& editor, Piece&) {
        PointPtr a = corner(0, 0), b = corner(0, 10), c = corner(5, 10);
        boost::shared_ptr<ZelContour> contour(new ZelContour);
        // The contour is left open here, without a again at the end, yet the path below is
        // expected to close with Z.
        for (PointPtr const& p : {a, b, c})
            contour->addPoint(p, PointPtr());
        boost::shared_ptr<ZelCurve> curve(new ZelCurve(b, c));
        curve->control()->x = 2;
        curve->control()->y = 14;
        contour->addCurve(curve);
        editor.addContour(contour);
    });
    QStringList paths;
    ASSERT_EQ(svgError(DocumentDump::toSvg(document), nullptr, &paths), QString());
    ASSERT_FALSE(paths.isEmpty());
    // M a L b Q control c, closed back to a: the piece's only cut contour
    QRegularExpressionMatch m = QRegularExpression("^M (\\S+) (\\S+) L (\\S+) (\\S+) Q (\\S+) (\\S+) (\\S+) (\\S+) Z$")
                                    .match(paths.first());
    ASSERT_TRUE(m.hasMatch()) << paths.first().toStdString();
    // The scale of the drawing is not assumed, so only the order is checked: heights 0, 10 and 14
    // for a, b and the control point must give falling y values.
    double const ay = m.captured(2).toDouble(), by = m.captured(4).toDouble();
    double const ky = m.captured(6).toDouble(), cx = m.captured(7).toDouble(), cy = m.captured(8).toDouble();
    EXPECT_LT(by, ay);  // b lies above a
    EXPECT_LT(ky, by);  // the control point lies above b
    EXPECT_DOUBLE_EQ(cy, by);
    // c lies at x = 5 and b at x = 0, so x must keep its direction while y is turned over.
    EXPECT_GT(cx, m.captured(3).toDouble());
}
