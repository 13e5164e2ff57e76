// Cutting a section where its path crosses the curve fitted to it.
#include "CurvesTestUtil.h"

#include "AssertionError.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace ZelSystem::DXF;
using namespace CurvesTest;

namespace {

// n points along the x axis from 0 to length, waving by amp with the given
// number of half periods.
std::vector<Point> wave(int n, double length, double amp, double halfPeriods)
{
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        double t = k / double(n - 1);
        pts.emplace_back(length * t, amp * std::sin(M_PI * halfPeriods * t));
    }
    return pts;
}

} // namespace

TEST(Splitting, ShortSections)
{
    Point straight(2, 0);
    PointRun four(wave(4, 4, 0.3, 3));
    std::vector<int> indices;
    Collecter_Intersections(four.ptrs(), straight, &indices);
    EXPECT_TRUE(indices.empty());

    PointRun five(wave(5, 4, 0.0, 0));
    Collecter_Intersections(five.ptrs(), straight, &indices);
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 4}));
}

// A path waving about its chord crosses the straight trial curve between
// its samples; each cut is a run point next to a crossing.
TEST(Splitting, CutsWhereThePathCrossesTheCurve)
{
    PointRun run(wave(37, 36, 0.5, 4));  // crosses the chord at 9, 18, 27
    std::vector<int> indices;
    Collecter_Intersections(run.ptrs(), Point(18, 0), &indices);
    ASSERT_EQ(indices.size(), 5u);
    EXPECT_EQ(indices.front(), 0);
    EXPECT_EQ(indices.back(), 36);
    for (int i = 1; i <= 3; ++i)
        EXPECT_LE(std::abs(indices[size_t(i)] - 9 * i), 2) << indices[size_t(i)];
}

// Beyond the range of a 16-bit index, cuts are still found.
TEST(Splitting, LongSections)
{
    PointRun run(wave(40001, 40000, 5, 8));  // the last crossing at 35000
    std::vector<int> indices;
    Collecter_Intersections(run.ptrs(), Point(20000, 0), &indices);
    ASSERT_GE(indices.size(), 3u);
    EXPECT_EQ(indices.front(), 0);
    EXPECT_EQ(indices.back(), 40000);
    EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
    EXPECT_GT(indices[indices.size() - 2], 32767);
}

// The path comes back to the place of point 1 at point 6.
TEST(Splitting, IndicesOfAPathThatComesBack)
{
    std::vector<Point> pts = {Point(0, 0), Point(1, 0), Point(2, 1), Point(3, 0), Point(2, -1),
                              Point(1.5, -0.5), Point(1, 0), Point(0.5, 1), Point(0, 2), Point(-1, 2)};
    PointRun run(pts);
    auto part = [&](int a, int b) { return std::vector<Point*>(run.ptrs().begin() + a, run.ptrs().begin() + b + 1); };
    std::vector<std::vector<Point*>> parts{part(0, 3), part(3, 6), part(6, 9)};
    std::vector<int> indices;
    Recuperer_Indices(run.ptrs(), parts, &indices);
    EXPECT_EQ(indices, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(AvoirIndex(run.ptrs(), run[6]), 1);  // the first at that place
    EXPECT_EQ(AvoirIndex(run.ptrs(), Point(7, 7)), 9);
    EXPECT_EQ(AvoirIndex({}, Point(7, 7)), -1);
}

TEST(Splitting, IndexNextToAPoint)
{
    struct Case {
        char const* what;
        std::vector<Point> path;
        Point p;
        short index;
    } const cases[] = {
        {"left to right", {Point(0, 0), Point(1, 0), Point(2, 0)}, Point(1.5, 1), 1},
        {"right to left", {Point(2, 0), Point(1, 0), Point(0, 0)}, Point(1.5, 1), 1},
        {"right to left, far end", {Point(2, 0), Point(1, 0), Point(0, 0)}, Point(0.5, 1), 2},
        {"vertical", {Point(0, 0), Point(0, 1), Point(0, 2)}, Point(1, 0.5), 1},
    };
    for (Case const& c : cases) {
        PointRun run(c.path);
        Point p = c.p;
        EXPECT_EQ(Indice_Vecteur_Debut(&p, run.ptrs()), c.index) << c.what;
    }
    PointRun run(cases[0].path);
    EXPECT_THROW(Indice_Vecteur_Debut(nullptr, run.ptrs()), ZelSystem::AssertionError);
}

TEST(Splitting, SegmentAgainstThePath)
{
    PointRun run({Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)});
    Point crossing;
    Point a(0.5, -1), b(0.5, 1);  // crosses the first segment only
    EXPECT_FALSE(Intersection_Composante(run.ptrs(), &a, &b, crossing));
    Point c(2.5, -1), d(2.5, 1);
    EXPECT_TRUE(Intersection_Composante(run.ptrs(), &c, &d, crossing));
    EXPECT_NEAR(crossing.x, 2.5, 1e-12);
    EXPECT_NEAR(crossing.y, 0.0, 1e-12);
}
