// Curve runs: the dispatch between the two methods and the inflexion
// method's rebuilding of fitted curves on the contour's own points, against
// a scripted fitter and against the real one.
#include "AssertionError.h"
#include "Grading/RuleTable.h"
#include "Pieces/CurveRuns.h"
#include "Source/CrbeCreateurs.h"
#include "TrelDB/Grading.h"
#include "support/SizeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace ZelSystem;
using namespace ZelSystem::DXF;
using TrelTest::tableOfSizes;

namespace {

using PointHandle = boost::shared_ptr<ZelPoint>;
using CurveHandle = boost::shared_ptr<ZelCurve>;

PointHandle corner(double x, double y) { return PointHandle(new ZelPoint(x, y, ZelPoint::Corner)); }

// ---- the scripted fitter

struct XY {
    double x;
    double y;
};

// One curve the fitter makes: its ends and control.
struct RawCurve {
    XY p1;
    XY p2;
    XY control;
};

struct Script {
    std::vector<RawCurve> curves;
    int calls = 0;
    std::vector<XY> chain;  // what the last call was given
};
Script g_script;

bool scriptedFitter(std::vector<Point*>& chain, std::vector<ZelCurve*>& curves, RuleTable&)
{
    ++g_script.calls;
    g_script.chain.clear();
    for (Point const* p : chain)
        g_script.chain.push_back({p->x, p->y});
    curves.clear();
    for (RawCurve const& r : g_script.curves) {
        ZelCurve* c = new ZelCurve(corner(r.p1.x, r.p1.y), corner(r.p2.x, r.p2.y));
        c->control()->x = r.control.x;
        c->control()->y = r.control.y;
        c->control()->gradingOffsets = {Point2D(r.control.x / 10, 0), Point2D(0, r.control.y / 10)};
        curves.push_back(c);
    }
    return true;
}

// The run between S = (0,0) and E = (6,0): v0 .. v4 at x = 1 .. 5; v2
// carries offsets.
std::vector<Point> fiveVertices()
{
    std::vector<Point> run{Point(1, 1), Point(2, 1.5), Point(3, 1.6), Point(4, 1.5), Point(5, 1)};
    for (Point& v : run)
        v.kind = 2;
    run[2].grading = {Point2D(0.1, 0.2), Point2D(0.3, 0.4)};
    return run;
}

XY const S{0, 0}, E{6, 0}, v0{1, 1}, v1{2, 1.5}, v2{3, 1.6}, v3{4, 1.5}, v4{5, 1};

class CurveRunsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_flag = isoldVersion;
        isoldVersion = true;
        g_script = Script();
    }
    void TearDown() override { isoldVersion = m_flag; }

    std::vector<CurveHandle> run(std::vector<RawCurve> const& raw, std::vector<Point> const& vertices,
                                 std::vector<PointHandle>& points)
    {
        g_script.curves = raw;
        g_script.calls = 0;
        return convertToCurveList(start, end, vertices, rules, points, &scriptedFitter);
    }

    RuleTable rules;
    PointHandle start = corner(S.x, S.y);
    PointHandle end = corner(E.x, E.y);

private:
    bool m_flag = true;
};

// One end of a new curve: the caller's corner or the appended point k.
struct End {
    enum Kind { Start, EndCorner, Appended } kind;
    int index;
};
End const kStart{End::Start, 0}, kEnd{End::EndCorner, 0};
End at(int k) { return End{End::Appended, k}; }

} // namespace

// The curve method starts as the inflexion method. Under CTest each test
// runs in a process of its own, so this sees the initial value only, and
// says nothing of whether other tests restore the flag.
TEST(CurveMethodFlag, StartsSet) { EXPECT_TRUE(isoldVersion); }

// The table of the scripted fitter's curves: which curves come back, on
// which handles, and which points are appended in which order.
TEST_F(CurveRunsTest, RawCurvesRebuiltOnTheContoursPoints)
{
    struct Case {
        char const* name;
        std::vector<RawCurve> raw;
        std::vector<XY> appended;
        std::vector<std::pair<End, End>> curves;
    } const cases[] = {
        {"one spanning both corners", {{S, E, {3, 5}}}, {}, {{kStart, kEnd}}},
        {"one inner", {{v1, v3, {3, 3}}}, {v0, v1, v3, v4}, {{at(1), at(2)}}},
        {"one from the start", {{S, v2, {1, 2}}}, {v2, v3, v4}, {{kStart, at(0)}}},
        {"one to the end", {{v2, E, {5, 2}}}, {v0, v1, v2}, {{at(2), kEnd}}},
        {"two meeting", {{S, v2, {1, 2}}, {v2, E, {5, 2}}}, {v2}, {{kStart, at(0)}, {at(0), kEnd}}},
        {"two meeting within 1e-12", {{S, v2, {1, 2}}, {{3 + 5e-13, 1.6 - 5e-13}, E, {5, 2}}}, {v2},
         {{kStart, at(0)}, {at(0), kEnd}}},
        {"two given in reverse order", {{v2, E, {5, 2}}, {S, v2, {1, 2}}}, {v2}, {{kStart, at(0)}, {at(0), kEnd}}},
        {"two with a gap", {{S, v1, {1, 2}}, {v3, E, {5, 2}}}, {v1, v2, v3}, {{kStart, at(0)}, {at(2), kEnd}}},
        {"three, the middle one apart", {{S, v1, {1, 2}}, {v2, v3, {3.5, 2}}, {v3, E, {5, 2}}}, {v1, v2, v3},
         {{kStart, at(0)}, {at(1), at(2)}, {at(2), kEnd}}},
        // the later of two curves with one start index is kept, and it is the
        // last curve: the vertices after it follow
        {"a shared start index", {{S, v3, {2, 3}}, {S, v1, {1, 2}}}, {v1, v2, v3, v4}, {{kStart, at(0)}}},
        // a first end on no chain point starts no curve
        {"an unmatched first end", {{S, v2, {1, 2}}, {{99, 99}, {100, 100}, {0, 0}}, {v2, E, {5, 2}}}, {v2},
         {{kStart, at(0)}, {at(0), kEnd}}},
        // nor one on the end corner: no second point at the end corner
        {"a curve from the end corner", {{S, E, {3, 5}}, {E, {7, 0}, {6.5, 1}}}, {}, {{kStart, kEnd}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        long const livePoints = ZelPoint::liveCount(), liveCurves = ZelCurve::liveCount();
        {
            std::vector<PointHandle> points;
            std::vector<CurveHandle> const curves = run(c.raw, fiveVertices(), points);
            EXPECT_EQ(g_script.calls, 1);
            ASSERT_EQ(points.size(), c.appended.size());
            for (std::size_t k = 0; k < points.size(); ++k) {
                EXPECT_EQ(points[k]->x, c.appended[k].x) << k;
                EXPECT_EQ(points[k]->y, c.appended[k].y) << k;
            }
            ASSERT_EQ(curves.size(), c.curves.size());
            auto handleOf = [&](End const& e) {
                return e.kind == End::Start ? start : e.kind == End::EndCorner ? end : points.at(std::size_t(e.index));
            };
            for (std::size_t k = 0; k < curves.size(); ++k) {
                EXPECT_EQ(curves[k]->p1(), handleOf(c.curves[k].first)) << "curve " << k;
                EXPECT_EQ(curves[k]->p2(), handleOf(c.curves[k].second)) << "curve " << k;
                EXPECT_EQ(curves[k]->control()->category(), ZelPoint::ControlPoint);
            }
            // only the returned curves live on: every raw curve is freed
            EXPECT_EQ(ZelCurve::liveCount(), liveCurves + long(curves.size()));
        }
        EXPECT_EQ(ZelPoint::liveCount(), livePoints);
        EXPECT_EQ(ZelCurve::liveCount(), liveCurves);
    }
}

TEST_F(CurveRunsTest, TheControlIsTakenOverFromTheRawCurve)
{
    std::vector<PointHandle> points;
    std::vector<CurveHandle> const curves = run({{S, E, {3, 5}}}, fiveVertices(), points);
    ASSERT_EQ(curves.size(), 1u);
    ZelPoint const& control = *curves[0]->control();
    EXPECT_EQ(control.x, 3.0);
    EXPECT_EQ(control.y, 5.0);
    EXPECT_EQ(control.category(), ZelPoint::ControlPoint);
    ASSERT_EQ(control.gradingOffsets.size(), 2u);
    EXPECT_EQ(control.gradingOffsets[0], Point2D(0.3, 0));
    EXPECT_EQ(control.gradingOffsets[1], Point2D(0, 0.5));
}

// No curve from the fitter: the digitised vertices stay, as plain points
// with their offsets, and the corners are not among them.
TEST_F(CurveRunsTest, NoCurveLeavesTheVerticesAsPlainPoints)
{
    std::vector<PointHandle> points;
    std::vector<CurveHandle> const curves = run({}, fiveVertices(), points);
    EXPECT_TRUE(curves.empty());
    ASSERT_EQ(points.size(), 5u);
    std::vector<Point> const vertices = fiveVertices();
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(points[k]->x, vertices[k].x);
        EXPECT_EQ(points[k]->category(), ZelPoint::Corner);
        EXPECT_EQ(points[k]->gradingOffsets, vertices[k].grading);
    }
    // nor when every curve it gives starts off the run
    std::vector<PointHandle> offRun;
    EXPECT_TRUE(run({{{99, 99}, E, {0, 0}}, {E, {7, 0}, {6.5, 1}}}, fiveVertices(), offRun).empty());
    EXPECT_EQ(offRun.size(), 5u);

    // an empty run gives the fitter the two corners alone
    std::vector<PointHandle> none;
    EXPECT_TRUE(run({}, {}, none).empty());
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(g_script.chain.size(), 2u);
    EXPECT_EQ(g_script.chain[1].x, E.x);
}

// The chain the fitter sees: the start corner's and the end corner's
// positions around the run, with their offsets.
TEST_F(CurveRunsTest, TheChainHoldsTheCornersAndTheRun)
{
    struct Seen {
        std::vector<std::vector<Point2D>> grading;
    };
    static Seen seen;
    seen = Seen();
    start->gradingOffsets = {Point2D(1, 1), Point2D(2, 2)};
    InflexionFitter const fitter = [](std::vector<Point*>& chain, std::vector<ZelCurve*>&, RuleTable&) {
        for (Point const* p : chain) {
            EXPECT_EQ(p->kind, 0);
            EXPECT_EQ(p->rule, 0);
            seen.grading.push_back(p->grading);
        }
        return true;
    };
    std::vector<PointHandle> points;
    convertToCurveList(start, end, fiveVertices(), rules, points, fitter);
    ASSERT_EQ(seen.grading.size(), 7u);
    EXPECT_EQ(seen.grading[0], start->gradingOffsets);
    EXPECT_EQ(seen.grading[3], fiveVertices()[2].grading);
    EXPECT_TRUE(seen.grading[6].empty());
}

// Vertices that repeat the one before them are left out of the fit: the
// shape measures have no direction between two equal points.
TEST_F(CurveRunsTest, RepeatedVerticesAreDroppedBeforeTheFit)
{
    std::vector<Point> vertices = fiveVertices();
    vertices.insert(vertices.begin() + 2, vertices[1]);                      // v1 twice
    vertices.insert(vertices.begin() + 2, Point(2 + 1e-13, 1.5));            // and once more within 1e-12
    vertices.insert(vertices.begin(), Point(S.x, S.y));                      // on the start corner
    vertices.push_back(Point(E.x, E.y));                                     // on the end corner
    std::vector<PointHandle> points;
    run({{S, E, {3, 5}}}, vertices, points);
    ASSERT_EQ(g_script.chain.size(), 7u);
    XY const expected[] = {S, v0, v1, v2, v3, v4, E};
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(g_script.chain[k].x, expected[k].x) << k;
        EXPECT_EQ(g_script.chain[k].y, expected[k].y) << k;
    }
}

TEST_F(CurveRunsTest, RepeatedVerticesDoNotStopTheRealFitter)
{
    // a quarter circle, digitised with doubled points as real files have them
    std::vector<Point> vertices;
    for (int k = 1; k < 12; ++k) {
        double const a = M_PI / 2 * k / 12;
        vertices.emplace_back(10 * std::cos(a), 10 * std::sin(a));
        if (k % 4 == 0)
            vertices.push_back(vertices.back());
    }
    PointHandle a = corner(10, 0), b = corner(0, 10);
    std::vector<PointHandle> points;
    std::vector<CurveHandle> curves;
    ASSERT_NO_THROW(curves = convertToCurveList(a, b, vertices, rules, points));
    ASSERT_FALSE(curves.empty());
    EXPECT_EQ(curves.front()->p1(), a);
    EXPECT_EQ(curves.back()->p2(), b);
}

// Corners that coincide (a closed contour of a single corner): no curve,
// and every run vertex is kept as a plain point, whatever the method.
TEST_F(CurveRunsTest, CoincidingCornersMakeNoCurve)
{
    for (bool method : {true, false}) {
        isoldVersion = method;
        g_script = Script();
        start = corner(0, 0);
        end = corner(0, 5e-13);
        std::vector<Point> vertices{Point(1, 0), Point(1, 1), Point(0, 1)};
        std::vector<PointHandle> points;
        std::vector<CurveHandle> const curves = run({{S, v1, {1, 1}}}, vertices, points);
        EXPECT_TRUE(curves.empty()) << method;
        EXPECT_EQ(g_script.calls, 0) << method;
        ASSERT_EQ(points.size(), 3u) << method;
        EXPECT_EQ(points[2]->y, 1.0);
    }
}

TEST_F(CurveRunsTest, NullCornersAreRefused)
{
    std::vector<PointHandle> points;
    EXPECT_THROW(convertToCurveList(PointHandle(), end, fiveVertices(), rules, points), AssertionError);
    EXPECT_THROW(convertToCurveList(start, PointHandle(), fiveVertices(), rules, points), AssertionError);
    EXPECT_TRUE(points.empty());
}

// A fitter that throws after making curves: they are freed, the exception passes.
TEST_F(CurveRunsTest, CurvesOfAThrowingFitterAreFreed)
{
    long const liveCurves = ZelCurve::liveCount();
    InflexionFitter const fitter = [](std::vector<Point*>&, std::vector<ZelCurve*>& curves, RuleTable&) -> bool {
        curves.push_back(new ZelCurve(corner(0, 0), corner(6, 0)));
        throw std::runtime_error("fitter failed");
    };
    std::vector<PointHandle> points;
    EXPECT_THROW(convertToCurveList(start, end, fiveVertices(), rules, points, fitter), std::runtime_error);
    EXPECT_EQ(ZelCurve::liveCount(), liveCurves);
}

// Against the real fitter: an arc, an S curve whose curves come out of
// run order, and one whose curves leave gaps between them.
TEST_F(CurveRunsTest, RealFitterCurvesJoinTheCorners)
{
    struct Case {
        char const* name;
        std::vector<Point> all;  // corner, run ..., corner
        bool joined;             // one curve after the other without gaps
    };
    auto sampled = [](int n, double amplitude, bool arch) {
        std::vector<Point> points;
        for (int k = 0; k < n; ++k) {
            double const t = k / double(n - 1);
            points.emplace_back(20 * t, arch ? 40 * t * (1 - t) : amplitude * std::sin(2 * M_PI * t));
        }
        return points;
    };
    Case const cases[] = {{"arc", sampled(17, 0, true), true},
                          {"S curve", sampled(17, 1.0, false), true},
                          {"S curve with gaps", sampled(9, 1.0, false), false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        long const livePoints = ZelPoint::liveCount(), liveCurves = ZelCurve::liveCount();
        {
            PointHandle a = corner(c.all.front().x, c.all.front().y), b = corner(c.all.back().x, c.all.back().y);
            std::vector<Point> const vertices(c.all.begin() + 1, c.all.end() - 1);
            std::vector<PointHandle> points;
            std::vector<CurveHandle> const curves = convertToCurveList(a, b, vertices, rules, points);
            ASSERT_FALSE(curves.empty());
            EXPECT_EQ(curves.front()->p1(), a);
            if (c.joined) {
                EXPECT_EQ(curves.back()->p2(), b);
            }
            // the points strictly between the corners, in run order
            for (std::size_t k = 0; k < points.size(); ++k) {
                EXPECT_GT(points[k]->x, k == 0 ? 0.0 : points[k - 1]->x) << k;
                EXPECT_LT(points[k]->x, 20.0) << k;
            }
            auto known = [&](PointHandle const& p) {
                return p == a || p == b || std::find(points.begin(), points.end(), p) != points.end();
            };
            for (std::size_t k = 0; k < curves.size(); ++k) {
                EXPECT_TRUE(known(curves[k]->p1()) && known(curves[k]->p2())) << k;
                EXPECT_EQ(curves[k]->control()->category(), ZelPoint::ControlPoint);
                if (k + 1 < curves.size()) {
                    EXPECT_LE(curves[k]->p2()->x, curves[k + 1]->p1()->x) << k;  // in run order
                    if (c.joined) {
                        EXPECT_EQ(curves[k]->p2(), curves[k + 1]->p1()) << k;  // one shared junction
                    }
                }
            }
            if (!c.joined) {
                EXPECT_GE(curves.size(), 2u);
                EXPECT_NE(curves[0]->p2(), curves[1]->p1());
            }
            EXPECT_EQ(ZelCurve::liveCount(), liveCurves + long(curves.size()));
        }
        EXPECT_EQ(ZelPoint::liveCount(), livePoints);
        EXPECT_EQ(ZelCurve::liveCount(), liveCurves);
    }
}

// The chunked method through the dispatch, graded by the vertices' offsets.
TEST_F(CurveRunsTest, ChunkedMethodWhenTheFlagIsClear)
{
    isoldVersion = false;
    std::unique_ptr<RuleTable> sized = tableOfSizes("M L", "M");
    std::vector<Point> vertices;
    for (int k = 1; k <= 11; ++k) {
        vertices.emplace_back(double(k), std::sin(k / 3.0));
        vertices.back().grading = {Point2D(0, 0), Point2D(0.01 * k, 0)};
    }
    PointHandle a = corner(0, 0), b = corner(12, 0);
    a->gradingOffsets = {Point2D(0, 0), Point2D(0, 0)};
    b->gradingOffsets = {Point2D(0, 0), Point2D(0.12, 0)};
    std::vector<PointHandle> points;
    std::vector<CurveHandle> const curves = convertToCurveList(a, b, vertices, *sized, points, &scriptedFitter);
    EXPECT_EQ(g_script.calls, 0);
    ASSERT_EQ(curves.size(), 2u);  // 13 points: chunks 0..9 and 9..12
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->x, 9.0);
    ASSERT_EQ(points[0]->gradingOffsets.size(), 2u);
    EXPECT_NEAR(points[0]->gradingOffsets[1].x, 0.09, 1e-12);  // the offset of the vertex it lies on
    EXPECT_EQ(curves[1]->control()->gradingOffsets.size(), 2u);
    EXPECT_TRUE(a->gradingOffsets[1] == Point2D(0, 0));
}

// The copies a grading made are freed once each; the chain's own records,
// which such a map may also hold, are left alone.
TEST(ReleaseGradedCopies, FreesEachCopyOnceAndSkipsTheChainsRecords)
{
    std::vector<Point> own{Point(0, 0), Point(1, 1)};
    std::vector<Point*> chain{&own[0], &own[1]};
    Point* copy = new Point(5, 5);
    std::map<int, std::vector<Point*>> copies{{0, {chain[0], chain[0]}}, {1, {copy, new Point(6, 6)}},
                                              {2, {copy, nullptr}}};
    releaseGradedCopies(copies, chain);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(own[0].x, 0.0);
    EXPECT_EQ(own[1].y, 1.0);
}

TEST(DeleteVector, AppendsTheEntriesBetweenFromAndTo)
{
    std::vector<Point> records{Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0), Point(1, 0), Point(4, 0)};
    records[2].grading = {Point2D(0.5, 0.5)};
    std::vector<Point*> chain;
    for (Point& r : records)
        chain.push_back(&r);
    struct Case {
        double from, to;
        std::vector<double> xs;
    } const cases[] = {
        {0, 3, {1, 2}},
        {1, 4, {2, 3, 1}},           // from the first entry at 1 on
        {3, 1, {}},                  // to comes first
        {2, 2, {}},
        {7, 3, {}},                  // from on no entry
        {2, 9, {3, 1, 4}},           // to on no entry: to the chain's end
        {0, 2 + 5e-13, {1}},         // positions within 1e-12
        {0 + 2e-12, 3, {}},
    };
    for (Case const& c : cases) {
        std::vector<PointHandle> points{corner(-1, -1)};
        deleteVector(chain, corner(c.from, 0), corner(c.to, 0), points);
        ASSERT_EQ(points.size(), c.xs.size() + 1) << c.from << " " << c.to;
        for (std::size_t k = 0; k < c.xs.size(); ++k) {
            EXPECT_EQ(points[k + 1]->x, c.xs[k]);
            EXPECT_EQ(points[k + 1]->category(), ZelPoint::Corner);
        }
    }
    std::vector<PointHandle> points;
    deleteVector(chain, corner(1, 0), corner(3, 0), points);
    EXPECT_EQ(points.at(0)->gradingOffsets, records[2].grading);
    EXPECT_EQ(chain.size(), 6u);  // deletes nothing
}
