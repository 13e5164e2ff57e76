// A point's offsets behave as the vector they stand for: copies are their
// own, an emptied list equals an empty vector.
#include "DXFRecords.h"

#include <gtest/gtest.h>

#include <vector>

using ZelSystem::Point2D;
using ZelSystem::DXF::OffsetList;
using ZelSystem::DXF::Point;

TEST(OffsetList, CopiesAreDeepAndEmptiesEqual)
{
    Point a;
    a.grading = {Point2D(1, 2), Point2D(3, 4)};
    Point b = a;
    b.grading[0].x = 9;
    b.grading.push_back(Point2D(5, 6));
    EXPECT_EQ(a.grading.vector(), (std::vector<Point2D>{Point2D(1, 2), Point2D(3, 4)}));
    EXPECT_EQ(b.grading.size(), 3u);

    a = b;
    EXPECT_EQ(a.grading, b.grading);
    b.grading.clear();
    EXPECT_TRUE(b.grading.empty());
    EXPECT_EQ(a.grading.size(), 3u);
    EXPECT_EQ(b.grading, OffsetList(std::vector<Point2D>()));
    EXPECT_TRUE(static_cast<std::vector<Point2D> const&>(b.grading).empty());

    Point moved = std::move(a);
    EXPECT_EQ(moved.grading.at(0), Point2D(9, 2));
    EXPECT_THROW(moved.grading.at(3), std::out_of_range);
    EXPECT_LT(sizeof(OffsetList), sizeof(std::vector<Point2D>));
}
