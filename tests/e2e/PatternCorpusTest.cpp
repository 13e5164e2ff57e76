// The real files of the shared corpus imported as garment patterns through
// the loaded module, checked against what a small DXF reader of this test's
// own finds in them: per BLOCK with a cut line (layer 1), one piece of that
// name, its cut line chained into one ring (a layer-84 run in place of the
// layer-1 run with its ends that it passes through; a polyline with the
// closed flag closed), a notch at every layer-4 point on it, a punch hole
// per layer-13 point, the grain of the first layer-7 LINE not along +x, the
// mirror line of the last layer-6 LINE.
// Internal lines: LINEs of layer 8, of any layer but 1, 5, 6, 7, 14, 84 to 87
// and 100, and of layer 7 once the grain is set; POLYLINEs of layer 6, 8 (not
// when one of the cut line gathered before it has as many vertices and the
// same first two, within 0.01), of any layer but 1, 5, 7, 14, 84, 87 and 100;
// a layer-85 or 86 POLYLINE takes the place of one as layer 84 does. Each
// with its notches, chained as the host contours are: a chain grows only at
// its end, by the first run in file order whose start (else end) lies below
// 0.001 squared of its last vertex; a joint at one place keeps one vertex.
// Texts: of layers 1 to 3 KEY:VALUE with one colon is an information text
// unless the key is SIZE (any case), else dropped; any other layer, a piece
// text; each with its place, height and angle.
// Sewing lines: one closed layer-14 run (a layer-87 one in place of one as
// layer 84 does) is the sewing contour, turned like the cut line. No shared
// file has one: pattern-sewing-fixture.dxf beside this test has two.
#include "support/Corpus.h"
#include "support/TestSupport.h"

#include "TrelDB/Document.h"
#include "TrelDB/DocumentDump.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/Importer.h"
#include "ZelCore/MessageBoxCloser.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using TrelTest::moduleFactory;

// ---------------------------------------------------------------- reader

struct XY {
    double x = 0;
    double y = 0;
};

// The tolerance holds on each axis by itself: points 0.0008 apart in both x and y are near at t =
// 0.001, though their distance is about 0.0011.
bool near(XY a, XY b, double t) { return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t; }

struct Run {
    int layer = 0;
    std::vector<XY> v;
    bool closed = false;  // group 70 bit 1 of a POLYLINE
    int order = 0;        // LINEs and POLYLINEs of a block counted together
};

// The fields z, angle (in degrees) and thickness come from groups 30, 50 and 39, and are 0 when
// the group is absent. For a layer-4 point they decide which way its notch must point.
struct DxfPoint {
    int layer = 0;
    XY at;
    double z = 0;
    double angle = 0;
    double thickness = 0;
};

struct DxfText {
    int layer = 0;
    XY at;
    double height = 0;
    double angle = 0;
    QByteArray text;  // up to a NUL byte
};

struct ReadBlock {
    std::string name;
    std::vector<Run> polylines;  // in file order
    std::vector<Run> lines;      // two vertices each, in file order
    std::vector<DxfPoint> points;
    std::vector<DxfText> texts;
    int entities = 0;            // LINEs and POLYLINEs so far
};

// A group reader: code line, value line; entities from one "0" to the next.
std::vector<ReadBlock> readBlocks(QByteArray const& data)
{
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    std::vector<ReadBlock> blocks;
    bool inBlock = false;
    QByteArray entity;
    int layer = 0;
    double g10 = 0, g20 = 0, g11 = 0, g21 = 0, g30 = 0, g39 = 0, g40 = 0, g50 = 0;
    QByteArray g1;
    bool inPolyline = false;
    Run polyline;
    auto finish = [&]() {
        if (!inBlock)
            return;
        ReadBlock& b = blocks.back();
        if (entity == "VERTEX" && inPolyline) {
            XY const p{g10, g20};
            if (polyline.v.empty() || polyline.v.back().x != p.x || polyline.v.back().y != p.y)
                polyline.v.push_back(p);
        } else if (entity == "LINE") {
            int const order = b.entities++;
            if (g10 != g11 || g20 != g21)
                b.lines.push_back(Run{layer, {XY{g10, g20}, XY{g11, g21}}, false, order});
        } else if (entity == "POINT") {
            b.points.push_back(DxfPoint{layer, XY{g10, g20}, g30, g50, g39});
        } else if (entity == "TEXT") {
            int const nul = g1.indexOf('\0');
            b.texts.push_back(DxfText{layer, XY{g10, g20}, g40, g50, nul < 0 ? g1 : g1.left(nul)});
        }
    };
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        QByteArray const code = lines[i].trimmed();
        QByteArray const value = lines[i + 1];
        if (code == "0") {
            finish();
            entity = value;
            layer = 0;
            g10 = g20 = g11 = g21 = g30 = g39 = g40 = g50 = 0;
            g1.clear();
            if (value == "BLOCK") {
                blocks.push_back(ReadBlock());
                inBlock = true;
            } else if (value == "ENDBLK") {
                inBlock = false;
            } else if (value == "POLYLINE") {
                inPolyline = true;
                polyline = Run();
                if (inBlock)
                    polyline.order = blocks.back().entities++;
            } else if (value == "SEQEND") {
                if (inBlock && inPolyline && polyline.v.size() >= 2) {
                    XY const first = polyline.v.front(), last = polyline.v.back();
                    if (polyline.closed && (first.x != last.x || first.y != last.y))
                        polyline.v.push_back(first);
                    blocks.back().polylines.push_back(polyline);
                }
                inPolyline = false;
            }
            continue;
        }
        bool ok = false;
        if (code == "8") {
            int const l = value.trimmed().toInt(&ok);
            layer = ok ? l : 0;
            if (entity == "POLYLINE")
                polyline.layer = layer;
        } else if (code == "70" && entity == "POLYLINE") {
            polyline.closed = (value.trimmed().toInt() & 1) != 0;
        } else if (code == "2" && entity == "BLOCK") {
            blocks.back().name = value.toStdString();
        } else if (code == "10") {
            g10 = value.trimmed().toDouble();
        } else if (code == "20") {
            g20 = value.trimmed().toDouble();
        } else if (code == "11") {
            g11 = value.trimmed().toDouble();
        } else if (code == "21") {
            g21 = value.trimmed().toDouble();
        } else if (code == "30") {
            g30 = value.trimmed().toDouble();
        } else if (code == "39") {
            g39 = value.trimmed().toDouble();
        } else if (code == "40") {
            g40 = value.trimmed().toDouble();
        } else if (code == "50") {
            g50 = value.trimmed().toDouble();
        } else if (code == "1" && entity == "TEXT") {
            g1 = value;
        }
    }
    // Blocks without a name are no pieces of anyone's.
    return blocks;
}

struct Expected {
    std::string name;
    bool chains = true;
    std::vector<XY> ring;      // the cut line, without a closing copy of its first vertex
    int notches = 0;           // vertices of the cut contour that carry a notch
    std::vector<XY> holes;
    double rotation = 0;
    bool mirror = false;
    XY mirrorStart, mirrorEnd;
    std::vector<DxfPoint> notchPoints;
    std::vector<std::vector<XY>> internalLines;  // one per host contour, in order
    std::vector<DxfText> infoTexts;
    std::vector<DxfText> pieceTexts;
    int sewingRuns = 0;                          // of layer 14
    std::vector<XY> sewing;                      // when it is one closed run
};

// Twice the area, above 0 counter-clockwise.
double turn(std::vector<XY> const& ring)
{
    double a = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        XY const p = ring[i], q = ring[(i + 1) % ring.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

double area(std::vector<XY> const& ring) { return std::fabs(turn(ring)) / 2; }

// The foot of p on segment ab, strictly inside it and within t on both axes.
bool onSegment(XY p, XY a, XY b, double t)
{
    double const dx = b.x - a.x, dy = b.y - a.y;
    // The share of the way from a to b at which the foot lies. For a = (0,0), b = (10,0), p = (4,
    // 0.0005) it is 0.4, the foot is (4,0), and p is on the segment at t = 0.001.
    double const s = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    // Written as a negation so that the NaN a segment of no length gives is turned away too. The
    // ends themselves are out, as ring vertices are matched separately.
    if (!(s > 0 && s < 1))
        return false;
    return near(p, XY{a.x + s * dx, a.y + s * dy}, t);
}

// The notches a layer-4 point makes between the vertices of one run: it
// goes onto the run's nearest segment it lies on when it is at none of the
// run's own vertices, whatever it marks on other runs and lines; points at
// one place make one vertex.
Run withNotches(Run const& run, std::vector<DxfPoint> const& points)
{
    struct At {
        std::size_t segment;
        double s;
        XY foot;
    };
    std::vector<At> ats;
    std::vector<XY> places;
    for (DxfPoint const& p : points) {
        if (p.layer != 4)
            continue;
        bool seen = false;
        for (XY const& q : places)
            seen = seen || (q.x == p.at.x && q.y == p.at.y);
        if (seen)
            continue;
        places.push_back(p.at);
        bool onVertex = false;
        for (XY const& v : run.v)
            onVertex = onVertex || near(v, p.at, 0.001);
        if (onVertex)
            continue;
        double best = INFINITY;
        At at{0, 0, XY()};
        for (std::size_t i = 0; i + 1 < run.v.size(); ++i) {
            XY const a = run.v[i], b = run.v[i + 1];
            if (!onSegment(p.at, a, b, 0.001))
                continue;
            double const dx = b.x - a.x, dy = b.y - a.y;
            double const t = ((p.at.x - a.x) * dx + (p.at.y - a.y) * dy) / (dx * dx + dy * dy);
            XY const foot{a.x + t * dx, a.y + t * dy};
            double const d = std::hypot(foot.x - p.at.x, foot.y - p.at.y);
            if (d < best) {
                best = d;
                at = At{i, t, foot};
            }
        }
        if (best < INFINITY)
            ats.push_back(at);
    }
    std::sort(ats.begin(), ats.end(),
              [](At const& a, At const& b) { return a.segment != b.segment ? a.segment < b.segment : a.s < b.s; });
    Run out = run;
    out.v.clear();
    std::size_t k = 0;
    for (std::size_t i = 0; i < run.v.size(); ++i) {
        out.v.push_back(run.v[i]);
        for (; k < ats.size() && ats[k].segment == i; ++k)
            out.v.push_back(ats[k].foot);
    }
    return out;
}

// Whether every vertex of run lies within 0.001 of path: of a vertex, or of
// the foot on a segment.
bool passesThrough(Run const& path, Run const& run)
{
    for (XY const& v : run.v) {
        bool found = false;
        for (std::size_t i = 0; i + 1 < path.v.size() && !found; ++i)
            found = near(v, path.v[i], 0.001) || near(v, path.v[i + 1], 0.001) ||
                    onSegment(v, path.v[i], path.v[i + 1], 0.001);
        if (!found)
            return false;
    }
    return true;
}

// The first run of set with refinement's ends (within 1e-5, same way round)
// that it passes through gives way to it, under its own place in the order.
void refine(std::map<int, Run>& set, Run const& refinement)
{
    for (auto& entry : set) {
        Run const& r = entry.second;
        if (near(r.v.front(), refinement.v.front(), 1e-5) && near(r.v.back(), refinement.v.back(), 1e-5) &&
            passesThrough(refinement, r)) {
            entry.second = refinement;
            return;
        }
    }
}

// Chains as the host contours are made of a line set.
std::vector<std::vector<XY>> chained(std::map<int, Run> set)
{
    auto joins = [](XY a, XY b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) < 0.001; };
    std::vector<std::vector<XY>> chains;
    while (!set.empty()) {
        std::vector<XY> chain = set.begin()->second.v;
        set.erase(set.begin());
        for (auto it = set.begin(); it != set.end();) {
            std::vector<XY> v = it->second.v;
            if (!joins(chain.back(), v.front()) && joins(chain.back(), v.back()))
                std::reverse(v.begin(), v.end());
            if (!joins(chain.back(), v.front())) {
                ++it;
                continue;
            }
            chain.insert(chain.end(), v.begin() + (near(chain.back(), v.front(), 1e-12) ? 1 : 0), v.end());
            set.erase(it);
            it = set.begin();
        }
        chains.push_back(chain);
    }
    return chains;
}

// Internal lines, texts and sewing lines of a block.
void expectLinesAndTexts(ReadBlock const& b, Expected& e)
{
    std::map<int, Run> outline, internal, sewing;
    double rotation = 0;
    for (Run const& l : b.lines) {
        Run const r = withNotches(l, b.points);
        if (l.layer == 1)
            outline[l.order] = r;
        else if (l.layer == 14)
            sewing[l.order] = r;
        else if (l.layer == 7 && std::fabs(rotation) <= 1e-12)
            rotation = std::atan2(l.v[1].y - l.v[0].y, l.v[1].x - l.v[0].x);
        else if (l.layer != 5 && l.layer != 6 && !(l.layer >= 84 && l.layer <= 87) && l.layer != 100)
            internal[l.order] = r;
    }
    for (Run const& p : b.polylines) {
        Run const r = withNotches(p, b.points);
        bool over = false;
        for (auto const& o : outline)
            over = over || (o.second.v.size() == r.v.size() && near(o.second.v[0], r.v[0], 0.01) &&
                            near(o.second.v[1], r.v[1], 0.01));
        if (p.layer == 1)
            outline[p.order] = r;
        else if (p.layer == 84)
            refine(outline, r);
        else if (p.layer == 85 || p.layer == 86)
            refine(internal, r);
        else if (p.layer == 14)
            sewing[p.order] = r;
        else if (p.layer == 87)
            refine(sewing, r);
        else if (p.layer != 5 && p.layer != 7 && p.layer != 100 && !(p.layer == 8 && over))
            internal[p.order] = r;
    }
    e.internalLines = chained(internal);
    e.sewingRuns = static_cast<int>(sewing.size());
    if (sewing.size() == 1 && near(sewing.begin()->second.v.front(), sewing.begin()->second.v.back(), 1e-12))
        e.sewing = sewing.begin()->second.v;

    QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    for (DxfText const& t : b.texts) {
        if (t.layer < 1 || t.layer > 3) {
            e.pieceTexts.push_back(t);
            continue;
        }
        QStringList const parts = codec->toUnicode(t.text).split(':');
        if (parts.size() == 2 && parts[0].toUpper() != "SIZE")
            e.infoTexts.push_back(t);
    }
}

Expected expect(ReadBlock const& b)
{
    Expected e;
    e.name = b.name;
    // The cut line's runs in file order: LINEs and POLYLINEs share one count.
    // Notches go in first; a layer-84 run takes the place of the layer-1 run
    // with its ends that it passes through.
    std::vector<Run> runs;
    for (Run const& l : b.lines)
        if (l.layer == 1)
            runs.push_back(withNotches(l, b.points));
    for (Run const& p : b.polylines)
        if (p.layer == 1)
            runs.push_back(withNotches(p, b.points));
    for (Run const& p : b.polylines) {
        if (p.layer != 84)
            continue;
        Run const refinement = withNotches(p, b.points);
        for (Run& r : runs) {
            if (r.layer == 1 && near(r.v.front(), p.v.front(), 1e-5) && near(r.v.back(), p.v.back(), 1e-5) &&
                passesThrough(refinement, r)) {
                r = refinement;
                break;
            }
        }
    }
    // Chained head to tail.
    std::vector<XY> chain;
    std::vector<bool> used(runs.size(), false);
    for (std::size_t n = 0; n < runs.size(); ++n) {
        bool joined = false;
        for (std::size_t i = 0; i < runs.size() && !joined; ++i) {
            if (used[i])
                continue;
            std::vector<XY> v = runs[i].v;
            if (chain.empty()) {
                chain = v;
            } else if (near(chain.back(), v.front(), 1e-6)) {
                chain.insert(chain.end(), v.begin() + 1, v.end());
            } else if (near(chain.back(), v.back(), 1e-6)) {
                chain.insert(chain.end(), v.rbegin() + 1, v.rend());
            } else if (near(chain.front(), v.back(), 1e-6)) {
                chain.insert(chain.begin(), v.begin(), v.end() - 1);
            } else if (near(chain.front(), v.front(), 1e-6)) {
                chain.insert(chain.begin(), v.rbegin(), v.rend() - 1);
            } else {
                continue;
            }
            used[i] = joined = true;
        }
        if (!joined) {
            e.chains = false;
            break;
        }
    }
    if (chain.size() >= 2 && near(chain.front(), chain.back(), 1e-6))
        chain.pop_back();
    e.ring = chain;

    // Notches: every vertex of the ring within 0.001 of a layer-4 point, those
    // inserted between two vertices among them.
    for (DxfPoint const& p : b.points)
        if (p.layer == 4)
            e.notchPoints.push_back(p);
    for (XY const& v : e.ring) {
        bool notch = false;
        for (DxfPoint const& p : e.notchPoints)
            notch = notch || near(v, p.at, 0.001);
        e.notches += notch ? 1 : 0;
    }

    for (DxfPoint const& p : b.points)
        if (p.layer == 13)
            e.holes.push_back(p.at);
    for (Run const& l : b.lines) {
        if (l.layer != 7)
            continue;
        double const a = std::atan2(l.v[1].y - l.v[0].y, l.v[1].x - l.v[0].x);
        if (std::fabs(a) > 1e-12) {
            e.rotation = a;
            break;
        }
    }
    for (Run const& l : b.lines) {
        if (l.layer == 6) {
            e.mirror = true;
            e.mirrorStart = l.v[0];
            e.mirrorEnd = l.v[1];
        }
    }
    expectLinesAndTexts(b, e);
    // A closed sewing line has no ends to snap: it is turned like the cut line.
    if (!e.sewing.empty() && (turn(e.sewing) > 0) != (turn(e.ring) > 0))
        std::reverse(e.sewing.begin(), e.sewing.end());
    return e;
}

std::vector<Expected> expectedPieces(QByteArray const& data)
{
    std::vector<Expected> pieces;
    for (ReadBlock const& b : readBlocks(data)) {
        // A layer-84 run alone does not make a cut line, since it only replaces a layer-1 run.
        bool cut = false;
        for (Run const& r : b.polylines)
            cut = cut || r.layer == 1;
        for (Run const& r : b.lines)
            cut = cut || r.layer == 1;
        if (cut)
            pieces.push_back(expect(b));
    }
    return pieces;
}

// ---------------------------------------------------------------- import

struct Imported {
    bool result = false;
    // Held by pointer, so the document stays where it is when the result is returned and outlives
    // the importer that filled it.
    std::unique_ptr<ZelSystem::Document> document{new ZelSystem::Document};
    QStringList messages;
    QStringList boxes;
};

// Imports with a new importer of the loaded module, with the unit chosen on
// its options panel (0 inch, 1 cm) and the scale at 100 %.
Imported importData(QByteArray data, char const* format, int unit)
{
    // If the factory, the panel or one of its two fields is missing, the expectation fails and
    // this comes back as it stands: result false and a document without pieces.
    Imported run;
    ZelSystem::ImporterFactory* factory = moduleFactory();
    EXPECT_NE(factory, nullptr);
    if (!factory)
        return run;
    // The record is shared by the whole process; clearing it makes the messages and boxes copied
    // below those of this import.
    ZelSystem::HostRecord::instance().clear();
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    {
        ZelSystem::MessageBoxCloser closer;
        boost::shared_ptr<ZelSystem::Importer> importer = factory->createImporter(format);
        // The options are set through the panel's own widgets, found by object name, and must be
        // set before the import reads them.
        QWidget* panel = importer->optionsPanel();
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return run;
        QComboBox* box = panel->findChild<QComboBox*>("selectUnit");
        QLineEdit* scale = panel->findChild<QLineEdit*>("editScale");
        EXPECT_TRUE(box && scale);
        if (!box || !scale)
            return run;
        // The unit is looked up by the item's data, not its position. A unit the box does not hold
        // gives index -1, which leaves nothing selected.
        box->setCurrentIndex(box->findData(unit));
        scale->setText("100 %");
        run.result = importer->importDocument(*run.document, &device, "corpus.dxf");
        // Events the import has posted are delivered while the importer still exists.
        QCoreApplication::processEvents();
    }
    for (auto const& m : ZelSystem::HostRecord::instance().messages)
        run.messages << m.text;
    for (auto const& b : ZelSystem::HostRecord::instance().messageBoxes)
        run.boxes << b.text;
    return run;
}

// A file of the corpus, else one of this test's own beside it.
QByteArray corpusData(char const* name)
{
    QString path = TrelTest::corpusFile(name);
    QString const own = QString::fromUtf8(TREL_SOURCE_DIR) + "/tests/e2e/" + QString::fromUtf8(name);
    if (path.isEmpty() && QFile::exists(own))
        path = own;
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The cut contour's points, without a closing copy of the first.
std::vector<ZelSystem::ZelPoint const*> ringOf(ZelSystem::Piece const& piece)
{
    // The pointers are borrowed from the piece, so the ring must not outlive the document.
    std::vector<ZelSystem::ZelPoint const*> ring;
    if (piece.contours.empty() || !piece.contours[0])
        return ring;
    for (auto const& p : piece.contours[0]->points())
        ring.push_back(p.get());
    // The contour may close with the very same point object or with another at the same
    // coordinates; either is dropped, to match the ring read from the file.
    if (ring.size() >= 2 &&
        (ring.front() == ring.back() || (ring.front()->x == ring.back()->x && ring.front()->y == ring.back()->y)))
        ring.pop_back();
    return ring;
}

class PatternCorpus : public ::testing::TestWithParam<char const*> {};

} // namespace

TEST_P(PatternCorpus, AamaImportGivesThePiecesAReaderFinds)
{
    QByteArray const data = corpusData(GetParam());
    if (data.isEmpty())
        GTEST_SKIP() << "corpus file not found: " << GetParam();
    std::vector<Expected> const all = expectedPieces(data);
    std::vector<Expected> expected;
    QStringList leftOut;
    for (Expected const& e : all) {
        if (e.chains)
            expected.push_back(e);
        else
            leftOut << QString::fromStdString(e.name);
    }

    Imported const run = importData(data, "DXF-AAMA", 1);
    auto const& pieces = run.document->pieces();
    ASSERT_EQ(pieces.size(), expected.size());
    if (expected.empty()) {
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.messages.back(), "Error processing DXF file");
        EXPECT_EQ(run.boxes, QStringList({"Could not import, because the file contains no valid piece.\n"}));
        return;
    }
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.messages.back() == "Import done successfully" || run.messages.back() == "Import done partially");
    EXPECT_TRUE(run.boxes.isEmpty());
    for (QString const& name : leftOut)
        EXPECT_TRUE(run.messages.filter(name).size() >= 1) << "no warning names " << name.toStdString();

    for (std::size_t i = 0; i < expected.size(); ++i) {
        Expected const& e = expected[i];
        ZelSystem::Piece const& piece = *pieces[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(piece.name().toStdString(), e.name);
        ASSERT_EQ(piece.contours.size(), 1u);
        std::vector<ZelSystem::ZelPoint const*> const ring = ringOf(piece);
        int notches = 0;
        std::vector<XY> points;
        for (ZelSystem::ZelPoint const* p : ring) {
            points.push_back(XY{p->x, p->y});
            if (!p->hasNotch())
                continue;
            ++notches;
            // Each notch stands on a layer-4 point and points the way its
            // angle says; one with a thickness carries its depth (z) instead.
            bool found = false;
            for (DxfPoint const& n : e.notchPoints) {
                double const a = M_PI * n.angle / 180.0;
                bool const angled = std::fabs(n.thickness) <= 1e-12;
                double const dx = angled ? std::cos(a) : n.z > 0 ? 1.0 : -1.0;
                double const dy = angled ? std::sin(a) : n.z;
                found = found || (near(XY{p->x, p->y}, n.at, 0.001) && std::fabs(p->notchX() - dx) < 1e-9 &&
                                  std::fabs(p->notchY() - dy) < 1e-9);
            }
            EXPECT_TRUE(found) << "notch at " << p->x << ", " << p->y;
        }
        EXPECT_EQ(ring.size(), e.ring.size());
        EXPECT_NEAR(area(points), area(e.ring), 1e-6 * std::max(1.0, area(e.ring)));
        EXPECT_EQ(notches, e.notches);
        ASSERT_EQ(piece.punchHoles.size(), e.holes.size());
        for (std::size_t k = 0; k < e.holes.size(); ++k) {
            EXPECT_EQ(piece.punchHoles[k]->x, e.holes[k].x);
            EXPECT_EQ(piece.punchHoles[k]->y, e.holes[k].y);
        }
        EXPECT_EQ(piece.rotation, e.rotation);
        ASSERT_EQ(piece.mirrorLines.size(), e.mirror ? 1u : 0u);
        if (e.mirror) {
            EXPECT_EQ(piece.mirrorLines[0].first->x, e.mirrorStart.x);
            EXPECT_EQ(piece.mirrorLines[0].first->y, e.mirrorStart.y);
            EXPECT_EQ(piece.mirrorLines[0].second->x, e.mirrorEnd.x);
            EXPECT_EQ(piece.mirrorLines[0].second->y, e.mirrorEnd.y);
        }
        // No shared file has a layer-14 or 87 run: the sewing lines are
        // checked on the fixture beside this test. Open ones are snapped onto
        // the cut line, which this reader does not follow: for them only
        // that a sewing contour comes.
        EXPECT_EQ(piece.sewingContours.empty(), e.sewingRuns == 0);
        if (!e.sewing.empty()) {
            ASSERT_EQ(piece.sewingContours.size(), 1u);
            auto const& got = piece.sewingContours[0]->points();
            ASSERT_EQ(got.size(), e.sewing.size());
            std::size_t n = 0;
            for (auto const& p : got) {
                EXPECT_TRUE(near(XY{p->x, p->y}, e.sewing[n], 1e-9)) << "sewing vertex " << n;
                ++n;
            }
        }

        ASSERT_EQ(piece.internalLines.size(), e.internalLines.size());
        for (std::size_t k = 0; k < e.internalLines.size(); ++k) {
            std::vector<XY> const& line = e.internalLines[k];
            auto const& got = piece.internalLines[k]->points();
            ASSERT_EQ(got.size(), line.size()) << "internal line " << k;
            std::size_t n = 0;
            for (auto const& p : got) {
                EXPECT_TRUE(near(XY{p->x, p->y}, line[n], 1e-9))
                    << "internal line " << k << " vertex " << n << ": " << p->x << ", " << p->y << " not "
                    << line[n].x << ", " << line[n].y;
                ++n;
            }
        }
        QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
        auto compareTexts = [codec](QList<ZelSystem::ZelText> const& got, std::vector<DxfText> const& want) {
            ASSERT_EQ(got.size(), static_cast<int>(want.size()));
            for (int k = 0; k < got.size(); ++k) {
                DxfText const& t = want[static_cast<std::size_t>(k)];
                EXPECT_EQ(got[k].text.toStdString(), codec->toUnicode(t.text).toStdString());
                EXPECT_DOUBLE_EQ(got[k].x, t.at.x);
                EXPECT_DOUBLE_EQ(got[k].y, t.at.y);
                EXPECT_DOUBLE_EQ(got[k].height, t.height);
                EXPECT_DOUBLE_EQ(got[k].angle, t.angle);
            }
        };
        {
            SCOPED_TRACE("information texts");
            compareTexts(piece.infoTexts, e.infoTexts);
        }
        {
            SCOPED_TRACE("piece texts");
            compareTexts(piece.texts, e.pieceTexts);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PatternCorpus, ::testing::ValuesIn(TrelTest::corpusDxfFiles()),
                         TrelTest::corpusTestName);
// Two pieces with a closed sewing line each, drawn either way round.
INSTANTIATE_TEST_SUITE_P(OwnFixture, PatternCorpus, ::testing::Values("pattern-sewing-fixture.dxf"),
                         TrelTest::corpusTestName);

// The default unit, inch, multiplies every coordinate by 2.5396825396825.
TEST(PatternCorpusUnits, InchIsTwoPointFiveFourCentimetresLess)
{
    QByteArray const data = corpusData("simple.dxf");
    if (data.isEmpty())
        GTEST_SKIP() << "corpus file not found: simple.dxf";
    Imported const cm = importData(data, "DXF-AAMA", 1);
    Imported const inch = importData(data, "DXF-AAMA", 0);
    // A coordinate of 100 becomes 253.96825396825 and not 254, so 2.54 here would fail the
    // comparisons below.
    double const f = 2.5396825396825;
    ASSERT_EQ(cm.document->pieces().size(), inch.document->pieces().size());
    // Two empty documents would pass the loop without comparing anything.
    ASSERT_FALSE(cm.document->pieces().empty());
    for (std::size_t i = 0; i < cm.document->pieces().size(); ++i) {
        ZelSystem::Piece const& a = *cm.document->pieces()[i];
        ZelSystem::Piece const& b = *inch.document->pieces()[i];
        std::vector<ZelSystem::ZelPoint const*> const ra = ringOf(a), rb = ringOf(b);
        ASSERT_EQ(ra.size(), rb.size()) << a.name().toStdString();
        for (std::size_t k = 0; k < ra.size(); ++k) {
            EXPECT_DOUBLE_EQ(rb[k]->x, ra[k]->x * f);
            EXPECT_DOUBLE_EQ(rb[k]->y, ra[k]->y * f);
        }
        ASSERT_EQ(a.punchHoles.size(), b.punchHoles.size());
        for (std::size_t k = 0; k < a.punchHoles.size(); ++k)
            EXPECT_DOUBLE_EQ(b.punchHoles[k]->x, a.punchHoles[k]->x * f);
        for (int t = 0; t < a.texts.size(); ++t) {
            EXPECT_DOUBLE_EQ(b.texts[t].x, a.texts[t].x * f);
            // A text's height is a length and takes the factor like its position.
            EXPECT_DOUBLE_EQ(b.texts[t].height, a.texts[t].height * f);
        }
    }
}

// ---------------------------------------------------------------- TIIP

namespace {

// An AAMA file written again in the TIIP convention: line types as codes
// (group 8 texts on POLYLINE and VERTEX, group 999 on LINE), drill holes as
// LINEs of no length coded 9; other layers stay numeric.
QByteArray toTiip(QByteArray const& data)
{
    // From layer number to line type code. Layers not listed, such as 4 and 84, are copied as they
    // are; layer 13 has its own branch below.
    std::map<int, char const*> const types = {{1, "1"}, {14, "2"}, {7, "3"}, {6, "4"}, {5, "7"}};
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    QByteArray out;
    // Writes one code and value pair with plain line feeds, whatever line ending the source had.
    auto group = [&out](QByteArray const& code, QByteArray const& value) { out += code + '\n' + value + '\n'; };
    for (int i = 0; i + 1 < lines.size();) {
        QByteArray const entity = lines[i + 1];
        int end = i + 2;
        // Moves to the next "0" code, so that i to end spans one entity with its groups; the last
        // entity ends with the file.
        while (end + 1 < lines.size() && lines[end].trimmed() != "0")
            end += 2;
        // Pairs ahead of the first "0" group belong to no entity and are copied one by one.
        if (lines[i].trimmed() != "0") {
            group(lines[i], lines[i + 1]);
            i += 2;
            continue;
        }
        // Stays -1 when the entity has no group 8; that is no key of the map, so the entity is
        // copied unchanged.
        int layer = -1;
        for (int k = i + 2; k + 1 < end + 1 && k + 1 < lines.size(); k += 2)
            if (lines[k].trimmed() == "8")
                layer = lines[k + 1].trimmed().toInt();
        auto type = types.find(layer);
        // The point's place is written as both ends of the LINE, which gives it no length. The
        // POINT's other groups are not carried over.
        if (entity == "POINT" && layer == 13) {
            // A drill hole: a LINE of no length coded 9.
            QByteArray x, y;
            for (int k = i + 2; k < end; k += 2) {
                if (lines[k].trimmed() == "10")
                    x = lines[k + 1];
                else if (lines[k].trimmed() == "20")
                    y = lines[k + 1];
            }
            group("  0", "LINE");
            group("  8", "0");
            group("999", "9");
            group(" 10", x);
            group(" 20", y);
            group(" 11", x);
            group(" 21", y);
        } else if ((entity == "POLYLINE" || entity == "VERTEX" || entity == "LINE") && type != types.end()) {
            group(lines[i], lines[i + 1]);
            for (int k = i + 2; k < end; k += 2) {
                if (lines[k].trimmed() != "8") {
                    group(lines[k], lines[k + 1]);
                } else if (entity == "LINE") {
                    // On a LINE the layer becomes 0 and the code moves to group 999: layer 14
                    // turns into 8/0 and 999/2.
                    group("  8", "0");
                    group("999", type->second);
                } else {
                    // On POLYLINE and VERTEX the code stays in group 8 with ",0" after it, so
                    // layer 1 becomes "1,0", the text the test below searches for.
                    group(lines[k], QByteArray(type->second) + ",0");
                }
            }
        } else {
            for (int k = i; k < end; k += 2)
                group(lines[k], lines[k + 1]);
        }
        i = end;
    }
    return out;
}

// The pieces of a document as its JSON dump gives them.
QJsonArray piecesJson(ZelSystem::Document const& document)
{
    return QJsonDocument::fromJson(ZelSystem::DocumentDump::toJson(document)).object().value("pieces").toArray();
}

class TiipRoundTrip : public ::testing::TestWithParam<char const*> {};

} // namespace

TEST_P(TiipRoundTrip, RewrittenFileImportsIntoTheSamePieces)
{
    QByteArray const data = corpusData(GetParam());
    if (data.isEmpty())
        GTEST_SKIP() << "corpus file not found: " << GetParam();
    QByteArray const tiip = toTiip(data);
    ASSERT_NE(tiip, data);
    // Shows that a layer-1 polyline or vertex was really recoded; otherwise the test could compare
    // a file with little more than itself.
    ASSERT_TRUE(tiip.contains("\n1,0\n"));
    Imported const a = importData(data, "DXF-AAMA", 1);
    Imported const t = importData(tiip, "DXF-TIIP", 1);
    EXPECT_EQ(a.result, t.result);
    // Without a piece in the first import the comparison below would hold for two failed imports.
    ASSERT_FALSE(a.document->pieces().empty());
    QJsonArray const pa = piecesJson(*a.document), pt = piecesJson(*t.document);
    ASSERT_EQ(pa.size(), pt.size());
    for (int i = 0; i < pa.size(); ++i)
        EXPECT_EQ(pa[i], pt[i]) << pa[i].toObject().value("name").toString().toStdString();
}

// The files are named one by one because the test needs a file with at least one piece and a
// layer-1 polyline or vertex to recode.
INSTANTIATE_TEST_SUITE_P(Files, TiipRoundTrip,
                         ::testing::Values("amelia_azul_prova.dxf", "clo-box.dxf", "clo-pattern.dxf", "drill-holes.dxf",
                                           "gmx1016s18_aama.dxf", "gmx1016s18_astm.dxf", "mirrored.dxf", "simple.dxf",
                                           "w_ss_graded.dxf", "wm_slim_tank.dxf"),
                         TrelTest::corpusTestName);
