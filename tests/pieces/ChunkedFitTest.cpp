// The chunked curve method: chunks of ten points, one least-squares
// quadratic per chunk, junctions on the shared chunk ends, per-size offsets
// from the graded copies.
#include "Grading/RuleTable.h"
#include "Pieces/ChunkedFit.h"
#include "TrelDB/Grading.h"
#include "support/PointRun.h"
#include "support/SizeTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using TrelTest::PointRun;
using TrelTest::tableOfSizes;

namespace {

using PointHandle = boost::shared_ptr<ZelPoint>;

// n points on a wave, x = k, y = sin(k / 2).
std::vector<Point> wave(int n)
{
    std::vector<Point> points;
    for (int k = 0; k < n; ++k)
        points.emplace_back(double(k), std::sin(k / 2.0));
    return points;
}

// The least-squares control of the quadratic curve from the first to the
// last point, with chord-length parameters, worked out here on its own as
// C = sum b1 (P - b0 P0 - b2 Pn) / sum b1^2 (the fit itself is pinned by
// hand in GeoQuadricBezierFitting below). Segments are longer than 1e-6.
struct Control {
    double x;
    double y;
};
Control chordLengthControl(std::vector<Point*> const& chunk)
{
    Point const& first = *chunk.front();
    Point const& last = *chunk.back();
    std::vector<double> d{0.0};
    for (std::size_t i = 1; i < chunk.size(); ++i)
        d.push_back(d.back() + std::hypot(chunk[i]->x - chunk[i - 1]->x, chunk[i]->y - chunk[i - 1]->y));
    double nx = 0.0, ny = 0.0, den = 0.0;
    for (std::size_t i = 1; i + 1 < chunk.size(); ++i) {
        double const t = d[i] / d.back(), u = 1.0 - t;
        double const b0 = u * u, b1 = 2.0 * t * u, b2 = t * t;
        nx += b1 * (chunk[i]->x - b0 * first.x - b2 * last.x);
        ny += b1 * (chunk[i]->y - b0 * first.y - b2 * last.y);
        den += b1 * b1;
    }
    return Control{nx / den, ny / den};
}

// Copies of the chain per size, owned here: size s moved by offsets[s].
struct Copies {
    std::vector<std::unique_ptr<Point>> owned;
    std::map<int, std::vector<Point*>> map;

    Copies(std::vector<Point*> const& chain, std::vector<Point2D> const& offsets)
    {
        for (std::size_t i = 0; i < chain.size(); ++i)
            for (Point2D const& o : offsets) {
                owned.emplace_back(new Point(chain[i]->x + o.x, chain[i]->y + o.y));
                map[int(i)].push_back(owned.back().get());
            }
    }
};

PointHandle handle(Point const& p) { return PointHandle(new ZelPoint(p.x, p.y, ZelPoint::Corner)); }

} // namespace

TEST(VectorTomap, ChunksOfTenSharingTheirEnds)
{
    struct Case {
        int n;
        std::vector<std::size_t> sizes;
    } const cases[] = {{0, {}},           {1, {}},           {2, {2}},          {3, {3}},
                       {10, {10}},        {11, {10, 2}},     {19, {10, 10}},    {20, {10, 10, 2}},
                       {28, {10, 10, 10}}, {29, {10, 10, 10, 2}}};
    for (Case const& c : cases) {
        PointRun run(wave(c.n));
        std::map<int, std::vector<Point*>> const chunks = vectorTomap(run.ptrs());
        ASSERT_EQ(chunks.size(), c.sizes.size()) << c.n;
        int key = 0;
        std::size_t next = 0;  // chain index of the chunk's first point
        for (auto const& entry : chunks) {
            EXPECT_EQ(entry.first, key++) << c.n;
            ASSERT_EQ(entry.second.size(), c.sizes[std::size_t(entry.first)]) << c.n;
            for (std::size_t i = 0; i < entry.second.size(); ++i)
                EXPECT_EQ(entry.second[i], run.ptrs()[next + i]) << c.n;
            next += entry.second.size() - 1;
        }
        if (c.n >= 2) {
            EXPECT_EQ(next, std::size_t(c.n - 1)) << c.n;  // every point is in a chunk
        }
    }
}

// Chunk numbers are not 16-bit: a chain of more than 294,913 points keeps
// its chunks in order.
TEST(VectorTomap, ChunkNumbersGoBeyondShortRange)
{
    int const n = 300001;
    std::vector<Point> points;
    points.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k)
        points.emplace_back(double(k), 0.0);
    PointRun run(std::move(points));
    std::map<int, std::vector<Point*>> const chunks = vectorTomap(run.ptrs());
    ASSERT_EQ(chunks.size(), 33334u);  // ceil(300000 / 9)
    EXPECT_EQ(chunks.begin()->first, 0);
    EXPECT_EQ(chunks.rbegin()->first, 33333);
    EXPECT_EQ(chunks.at(32768).front(), run.ptrs()[32768 * 9]);
    EXPECT_EQ(chunks.rbegin()->second.back(), run.ptrs().back());
}

TEST(GeoQuadricBezierFitting, LeastSquaresControlWithEndsFixed)
{
    // three points: the curve passes through the middle one at its chord-length parameter
    {
        PointRun run({Point(0, 0), Point(3, 4), Point(10, 0)});
        Point const c = geoQuadricBezierFitting(run.ptrs());
        double const t = 5.0 / (5.0 + std::sqrt(49.0 + 16.0));
        double const u = 1.0 - t;
        EXPECT_NEAR(u * u * 0 + 2 * u * t * c.x + t * t * 10, 3.0, 1e-12);
        EXPECT_NEAR(2 * u * t * c.y, 4.0, 1e-12);
    }
    // evenly spaced on a line: the midpoint of the ends
    {
        std::vector<Point> line;
        for (int k = 0; k < 10; ++k)
            line.emplace_back(1.0 + k, 2.0 - 0.5 * k);
        PointRun run(line);
        Point const c = geoQuadricBezierFitting(run.ptrs());
        EXPECT_NEAR(c.x, 5.5, 1e-12);
        EXPECT_NEAR(c.y, -0.25, 1e-12);
    }
    // coinciding points each count 1e-5 of length: the same place comes back
    {
        PointRun run({Point(2, 3), Point(2, 3), Point(2, 3)});
        Point const c = geoQuadricBezierFitting(run.ptrs());
        EXPECT_EQ(c.x, 2.0);
        EXPECT_EQ(c.y, 3.0);
    }
    // the result carries nothing of the points but its position
    {
        Point a(0, 0), b(5, 5), e(10, 0);
        b.kind = 2;
        b.z = 7;
        b.grading = {Point2D(1, 1)};
        PointRun run({a, b, e});
        Point const c = geoQuadricBezierFitting(run.ptrs());
        EXPECT_EQ(c.kind, 0);
        EXPECT_EQ(c.z, 0.0);
        EXPECT_TRUE(c.grading.empty());
    }
}

TEST(GeoQuadricBezierFitting, OneAndTwoPoints)
{
    Point p(4, -2);
    p.kind = 3;
    p.thickness = 1.5;
    p.grading = {Point2D(0.5, 0), Point2D(1, 0)};
    PointRun one({p});
    Point const copy = geoQuadricBezierFitting(one.ptrs());
    EXPECT_EQ(copy.x, 4.0);
    EXPECT_EQ(copy.kind, 3);
    EXPECT_EQ(copy.thickness, 1.5);
    EXPECT_EQ(copy.grading, p.grading);

    // the interior sums are empty: the midpoint
    PointRun two({p, Point(8, 2)});
    Point const mid = geoQuadricBezierFitting(two.ptrs());
    EXPECT_EQ(mid.x, 6.0);
    EXPECT_EQ(mid.y, 0.0);
    EXPECT_EQ(mid.kind, 0);
    EXPECT_TRUE(mid.grading.empty());

    std::vector<Point*> none;
    EXPECT_THROW(geoQuadricBezierFitting(none), AssertionError);
}

TEST(GeoQuadricBezierFitting, WorksOnAnyRecordWithXAndY)
{
    struct XY {
        double x = 0.0;
        double y = 0.0;
    };
    XY a{0, 0}, b{1, 1}, c{2, 0};
    std::vector<XY*> points{&a, &b, &c};
    XY const k = geoQuadricBezierFitting(points);
    EXPECT_NEAR(k.x, 1.0, 1e-12);
    EXPECT_NEAR(k.y, 2.0, 1e-12);
}

// The curves of chains of 2 to 20 points: how many, where the junctions
// lie, which handles the ends are, and each control.
TEST(ChunkedCreateCurve, CurvesAndJunctionsByChainLength)
{
    struct Case {
        int n;
        std::vector<int> junctions;  // chain indices
    } const cases[] = {{2, {}}, {3, {}}, {10, {}}, {11, {9}}, {19, {9}}, {20, {9, 18}}, {28, {9, 18}}};
    RuleTable rules;
    for (Case const& c : cases) {
        PointRun run(wave(c.n));
        PointHandle start = handle(run[0]), end = handle(run[std::size_t(c.n - 1)]);
        PointHandle const marker = handle(Point(-1, -1));
        std::vector<PointHandle> points{marker};
        std::vector<boost::shared_ptr<ZelCurve>> const curves =
            createCurve(start, end, run.ptrs(), rules, points, false, {});

        std::map<int, std::vector<Point*>> const chunks = vectorTomap(run.ptrs());
        ASSERT_EQ(curves.size(), c.junctions.size() + 1) << c.n;
        ASSERT_EQ(points.size(), c.junctions.size() + 1) << c.n;
        EXPECT_EQ(points[0], marker);  // appended after what the list held
        EXPECT_EQ(curves.front()->p1(), start) << c.n;
        EXPECT_EQ(curves.back()->p2(), end) << c.n;
        for (std::size_t j = 0; j < c.junctions.size(); ++j) {
            PointHandle const& junction = points[j + 1];
            Point const& on = run[std::size_t(c.junctions[j])];
            EXPECT_EQ(junction->x, on.x);
            EXPECT_EQ(junction->y, on.y);
            EXPECT_EQ(junction->category(), ZelPoint::Corner);
            EXPECT_EQ(curves[j]->p2(), junction) << c.n;  // shared by the two curves
            EXPECT_EQ(curves[j + 1]->p1(), junction) << c.n;
        }
        for (std::size_t k = 0; k < curves.size(); ++k) {
            ZelPoint const& control = *curves[k]->control();
            EXPECT_EQ(control.category(), ZelPoint::ControlPoint);
            EXPECT_TRUE(control.gradingOffsets.empty());
            std::vector<Point*> const& chunk = chunks.at(int(k));
            if (chunk.size() > 2) {
                Control const fitted = chordLengthControl(chunk);
                EXPECT_NEAR(control.x, fitted.x, 1e-12) << c.n << " curve " << k;
                EXPECT_NEAR(control.y, fitted.y, 1e-12) << c.n << " curve " << k;
            } else {
                EXPECT_EQ(control.x, (curves[k]->p1()->x + curves[k]->p2()->x) * 0.5) << c.n;
                EXPECT_EQ(control.y, (curves[k]->p1()->y + curves[k]->p2()->y) * 0.5) << c.n;
            }
        }
        EXPECT_TRUE(start->gradingOffsets.empty());
    }
}

TEST(ChunkedCreateCurve, FewerThanTwoPointsGiveNothing)
{
    RuleTable rules;
    PointRun one(wave(1));
    std::vector<PointHandle> points;
    long const curves = ZelCurve::liveCount();
    EXPECT_TRUE(createCurve(handle(one[0]), handle(one[0]), one.ptrs(), rules, points, true, {}).empty());
    std::vector<Point*> none;
    EXPECT_TRUE(createCurve(handle(one[0]), handle(one[0]), none, rules, points, true, {}).empty());
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(ZelCurve::liveCount(), curves);
}

// Copies of each size moved by one offset give every control and junction
// that offset; the corners get none.
TEST(ChunkedCreateCurve, GradedCopiesGiveOffsetsPerSize)
{
    std::unique_ptr<RuleTable> rules = tableOfSizes("S M L", "M");
    ASSERT_EQ(rules->gradingNest().sizeNumberList().size(), 3);
    std::vector<Point2D> const offsets{Point2D(-0.5, 0.25), Point2D(0, 0), Point2D(1.5, -2)};
    PointRun run(wave(20));
    Copies copies(run.ptrs(), offsets);
    PointHandle start = handle(run[0]), end = handle(run[19]);
    std::vector<PointHandle> points;
    std::vector<boost::shared_ptr<ZelCurve>> const curves =
        createCurve(start, end, run.ptrs(), *rules, points, true, copies.map);
    ASSERT_EQ(curves.size(), 3u);
    std::vector<ZelPoint const*> graded;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        if (k > 0)
            graded.push_back(curves[k]->p1().get());
        graded.push_back(curves[k]->control().get());
    }
    for (ZelPoint const* p : graded) {
        ASSERT_EQ(p->gradingOffsets.size(), 3u);
        for (std::size_t s = 0; s < 3; ++s) {
            EXPECT_NEAR(p->gradingOffsets[s].x, offsets[s].x, 1e-9);
            EXPECT_NEAR(p->gradingOffsets[s].y, offsets[s].y, 1e-9);
        }
    }
    EXPECT_EQ(points[0]->gradingOffsets.size(), 3u);  // the caller's junctions are the same objects
    EXPECT_TRUE(start->gradingOffsets.empty());
    EXPECT_TRUE(end->gradingOffsets.empty());

    // not graded: nothing written
    std::vector<PointHandle> plain;
    for (auto const& curve : createCurve(start, end, run.ptrs(), *rules, plain, false, copies.map))
        EXPECT_TRUE(curve->control()->gradingOffsets.empty());
    EXPECT_TRUE(plain[0]->gradingOffsets.empty());
}

// A map whose entries hold fewer records than the nest has sizes, or that
// leaves chain positions out, is not read out of range: the run is not graded.
TEST(ChunkedCreateCurve, ShortCopiesGradeNothing)
{
    std::unique_ptr<RuleTable> rules = tableOfSizes("S M L", "M");
    PointRun run(wave(12));
    Copies full(run.ptrs(), {Point2D(1, 0), Point2D(0, 0), Point2D(-1, 0)});

    std::map<int, std::vector<Point*>> shortEntry = full.map;
    shortEntry[5].resize(1);
    std::map<int, std::vector<Point*>> missing = full.map;
    missing.erase(11);
    std::map<int, std::vector<Point*>> nullRecord = full.map;
    nullRecord[3][2] = nullptr;
    for (auto const* copies : {&shortEntry, &missing, &nullRecord}) {
        PointHandle start = handle(run[0]), end = handle(run[11]);
        std::vector<PointHandle> points;
        std::vector<boost::shared_ptr<ZelCurve>> const curves =
            createCurve(start, end, run.ptrs(), *rules, points, true, *copies);
        ASSERT_EQ(curves.size(), 2u);
        EXPECT_TRUE(curves[0]->control()->gradingOffsets.empty());
        EXPECT_TRUE(curves[1]->control()->gradingOffsets.empty());
        EXPECT_TRUE(points[0]->gradingOffsets.empty());
    }
}

// The size and position counts are not 16-bit either.
TEST(ChunkedCreateCurve, MoreThanShortRangeOfPositionsIsGraded)
{
    std::unique_ptr<RuleTable> rules = tableOfSizes("M L", "M");
    int const n = 40000;
    std::vector<Point> points;
    points.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k)
        points.emplace_back(double(k), 0.0);
    PointRun run(std::move(points));
    Copies copies(run.ptrs(), {Point2D(0, 0), Point2D(0, 1)});
    std::vector<PointHandle> junctions;
    std::vector<boost::shared_ptr<ZelCurve>> const curves =
        createCurve(handle(run[0]), handle(run[std::size_t(n - 1)]), run.ptrs(), *rules, junctions, true, copies.map);
    ASSERT_EQ(curves.size(), 4445u);  // ceil(39999 / 9)
    for (std::size_t k : {std::size_t(0), std::size_t(3641), curves.size() - 1}) {
        ASSERT_EQ(curves[k]->control()->gradingOffsets.size(), 2u) << k;
        EXPECT_NEAR(curves[k]->control()->gradingOffsets[1].y, 1.0, 1e-9);
    }
    EXPECT_EQ(junctions.back()->gradingOffsets.size(), 2u);
}

TEST(MapTomap, ControlsAndChunkStartsPerChain)
{
    PointRun a(wave(20)), b(wave(3));
    std::map<int, std::vector<Point*>> chains{{0, a.ptrs()}, {1, b.ptrs()}};
    std::map<int, std::vector<Point>> const out = mapTomap(chains);
    ASSERT_EQ(out.size(), 2u);
    std::vector<Point> const& first = out.at(0);
    ASSERT_EQ(first.size(), 5u);  // three chunks: control, start, control, start, control
    std::map<int, std::vector<Point*>> const chunks = vectorTomap(a.ptrs());
    EXPECT_NEAR(first[0].x, chordLengthControl(chunks.at(0)).x, 1e-12);
    EXPECT_NEAR(first[0].y, chordLengthControl(chunks.at(0)).y, 1e-12);
    EXPECT_EQ(first[1].x, a[9].x);
    EXPECT_NEAR(first[2].x, chordLengthControl(chunks.at(1)).x, 1e-12);
    EXPECT_NEAR(first[2].y, chordLengthControl(chunks.at(1)).y, 1e-12);
    EXPECT_EQ(first[3].x, a[18].x);
    EXPECT_EQ(first[4].x, (a[18].x + a[19].x) * 0.5);  // a two-point chunk: the midpoint
    ASSERT_EQ(out.at(1).size(), 1u);

    // keys are read as 0, 1, ...: a gap gives an empty list there
    std::map<int, std::vector<Point*>> gap{{0, b.ptrs()}, {2, a.ptrs()}};
    std::map<int, std::vector<Point>> const holes = mapTomap(gap);
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(holes.at(0).size(), 1u);
    EXPECT_TRUE(holes.at(1).empty());
}
