// The search for local sections, steered by hand-made shape measures.
#include "CurvesTestUtil.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace ZelSystem::DXF;
using namespace CurvesTest;

namespace {

// Shape measures that put no index in any list: flat ratios, one slope
// sign, no turn and no curvature.
std::vector<InfoPoint> flatInfos(int n)
{
    std::vector<InfoPoint> infos(static_cast<size_t>(n));
    for (InfoPoint& i : infos) {
        i.lengthRatio = 0.8;
        i.inSlope = 1.0;
    }
    return infos;
}

// n points round the unit circle, 10 degrees apart: from the 37th on, each
// lies where the one 36 before it lies.
std::vector<Point> roundTheCircle(int n)
{
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        double a = (k % 36) * M_PI / 18.0;
        pts.emplace_back(std::cos(a), std::sin(a));
    }
    return pts;
}

// The index spans of the sections within the run.
std::vector<std::pair<int, int>> spans(std::vector<std::vector<Point*>> const& sections,
                                       std::vector<Point*> const& run)
{
    std::vector<std::pair<int, int>> out;
    for (auto const& s : sections) {
        int a = int(std::find(run.begin(), run.end(), s.front()) - run.begin());
        out.emplace_back(a, a + int(s.size()) - 1);
    }
    return out;
}

// Whether the spans cover 0 .. n-1 without overlapping.
::testing::AssertionResult tiles(std::vector<std::pair<int, int>> s, int n)
{
    std::sort(s.begin(), s.end());
    int reached = 0;
    for (auto const& p : s) {
        if (p.first < reached)
            return ::testing::AssertionFailure() << "[" << p.first << ".." << p.second << "] overlaps";
        if (p.first > reached)
            return ::testing::AssertionFailure() << "no section covers " << reached << ".." << p.first;
        reached = p.second;
    }
    if (reached != n - 1)
        return ::testing::AssertionFailure() << "no section covers " << reached << ".." << n - 1;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(LocalSections, SmallestOrLargestEntryBeyondAValue)
{
    // The used ends are kept in the order they were added.
    EXPECT_EQ(Trouver_Indice_Inf({25, 35, 5, 15}, 20), 15);
    EXPECT_EQ(Trouver_Indice_Inf({0, 5, 12, 29}, 12), 5);
    EXPECT_EQ(Trouver_Indice_Inf({7, 9}, 7), -1);
    EXPECT_EQ(Trouver_Indice_Inf({}, 7), -1);
    EXPECT_EQ(Trouver_Indice_Sup({0, 5, 12, 29}, 5), 12);
    EXPECT_EQ(Trouver_Indice_Sup({0, 5}, 5), -1);
}

TEST(LocalSections, RatioMinimaAndMaxima)
{
    std::vector<InfoPoint> infos = flatInfos(10);
    infos[0].lengthRatio = 0.1;  // the ends count as 0
    infos[3].lengthRatio = 0.2;
    infos[6].lengthRatio = 3.0;
    std::vector<int> minima, maxima;
    Calculer_Ratios_Distances(infos, &minima, &maxima);
    EXPECT_EQ(minima, (std::vector<int>{0, 3, 9}));
    EXPECT_EQ(maxima, (std::vector<int>{6}));
}

// A straight run with a bump at 6: around the curvature maximum 10 only
// [8..12] fits; around 20 the longer [5..25], which fits, would hold
// [8..12] inside it and is refused.
TEST(LocalSections, SectionsNeverOverlap)
{
    std::vector<Point> pts;
    for (int k = 0; k < 30; ++k)
        pts.emplace_back(k, k == 6 ? 0.04 : 0.0);
    PointRun run(pts);
    std::vector<InfoPoint> infos = flatInfos(30);
    infos[5].lengthRatio = 0.1;  // minima 0, 5, 29
    infos[12].lengthRatio = infos[25].lengthRatio = 2.0;  // maxima 12, 25
    infos[10].curvature = infos[20].curvature = 1.0;
    std::vector<int> crossings{8};

    std::vector<std::vector<Point*>> sections;
    Trouver_Sections_Locales(run.ptrs(), infos, crossings, 0.01, &sections);
    std::vector<std::pair<int, int>> s = spans(sections, run.ptrs());
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front(), std::make_pair(8, 12));
    EXPECT_TRUE(tiles(s, 30));
}

// A path that comes back over itself: 44 lies where 8 lies. The section
// [44..48] starts where the accepted [8..12] starts and is refused, so it
// must not count as covered: the rest of the run still gets its stretch.
TEST(LocalSections, OnlyAcceptedSectionsCover)
{
    PointRun run(roundTheCircle(50));
    std::vector<InfoPoint> infos = flatInfos(50);
    infos[8].lengthRatio = infos[44].lengthRatio = 0.1;   // minima 0, 8, 44, 49
    infos[12].lengthRatio = infos[48].lengthRatio = 2.0;  // maxima 12, 48
    infos[10].curvature = infos[46].curvature = 1.0;
    std::vector<int> crossings;

    std::vector<std::vector<Point*>> sections;
    Trouver_Sections_Locales(run.ptrs(), infos, crossings, 0.01, &sections);
    std::vector<std::pair<int, int>> s = spans(sections, run.ptrs());
    EXPECT_EQ(s, (std::vector<std::pair<int, int>>{{8, 12}, {0, 8}, {12, 49}}));
}

// The only candidate starts and ends at one place: it can give no curve
// and is left out instead of failing the fit.
TEST(LocalSections, ClosedCandidateIsSkipped)
{
    PointRun run(roundTheCircle(40));
    std::vector<InfoPoint> infos = flatInfos(40);
    infos[36].lengthRatio = 2.0;  // maxima 36
    infos[20].curvature = 1.0;
    std::vector<int> crossings;
    std::vector<std::vector<Point*>> sections;
    EXPECT_NO_THROW(Trouver_Sections_Locales(run.ptrs(), infos, crossings, 0.01, &sections));
    EXPECT_TRUE(sections.empty());
}

TEST(LocalSections, NoCurvatureMaximumGivesNothing)
{
    PointRun run(onArc(Point(0, 0), Point(10, 20), Point(20, 0), 12));
    std::vector<InfoPoint> infos = flatInfos(12);
    std::vector<int> crossings{0, 5, 11};
    std::vector<std::vector<Point*>> sections;
    Trouver_Sections_Locales(run.ptrs(), infos, crossings, 0.01, &sections);
    EXPECT_TRUE(sections.empty());
}

// No ratio maximum lies after the first curvature maximum, so it finds no
// end: the whole section.
TEST(LocalSections, NoCandidateTakesTheWholeSection)
{
    PointRun run(onArc(Point(0, 0), Point(10, 20), Point(20, 0), 12));
    std::vector<InfoPoint> infos = flatInfos(12);
    infos[2].lengthRatio = 2.0;  // maxima 2
    infos[4].curvature = infos[8].curvature = 1.0;
    std::vector<int> crossings;
    std::vector<std::vector<Point*>> sections;
    Trouver_Sections_Locales(run.ptrs(), infos, crossings, 0.01, &sections);
    EXPECT_EQ(spans(sections, run.ptrs()), (std::vector<std::pair<int, int>>{{0, 11}}));
}

TEST(LocalSections, RemainingStretches)
{
    std::vector<Point> pts;
    for (int k = 0; k < 50; ++k)
        pts.emplace_back(k, 0.0);
    PointRun run(pts);
    std::vector<bool> covered(50, false);
    for (int k = 5; k <= 15; ++k)
        covered[size_t(k)] = true;
    for (int k = 25; k <= 35; ++k)
        covered[size_t(k)] = true;
    std::vector<std::vector<Point*>> sections;
    Ajouter_Sous_Section(run.ptrs(), 5, 15, &sections, false);
    Ajouter_Sous_Section(run.ptrs(), 25, 35, &sections, false);
    Traiter_Sections_Restantes(run.ptrs(), covered, {5, 15, 25, 35}, &sections);
    EXPECT_EQ(spans(sections, run.ptrs()),
              (std::vector<std::pair<int, int>>{{5, 15}, {25, 35}, {0, 5}, {15, 25}, {35, 49}}));
}
