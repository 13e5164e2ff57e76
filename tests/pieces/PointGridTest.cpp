// PointGrid against a walk of every filed position, on both sides of the
// count where it leaves its small array for the cell table.
#include "Pieces/PointGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace ZelSystem::DXF;

namespace {

// Checks the lookups of PointGrid against a plain list that is searched from end to end. Each
// insert into the grid is mirrored by a Filed entry, and a removal only sets its flag, so ids stay
// equal to list positions. Further tests cover the visiting order within a cell, stopping early,
// clearing, and reserving room after entries are filed. A visitor returns false to go on and true
// to stop.
struct Filed {
    double x;
    double y;
    int id;
    bool removed;
};

std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(PointGrid, LookupsMatchAWalkOfEveryPosition)
{
    double const t = 0.01;
    for (int count : {1, 7, 8, 9, 40}) {
        SCOPED_TRACE(count);
        std::mt19937 random{unsigned(count)};
        // Seven steps per axis give 49 possible positions, so larger counts soon file several ids
        // at the same spot. Seeding with the count makes a failing run repeatable.
        std::uniform_int_distribution<int> step(-3, 3);
        PointGrid grid(t);
        std::vector<Filed> filed;
        for (int i = 0; i < count; ++i) {
            // Positions a fraction of the tolerance apart, some equal.
            double const x = step(random) * 0.004;
            double const y = step(random) * 0.004;
            grid.insert(x, y, i);
            filed.push_back(Filed{x, y, i, false});
            // After every third insert an older entry is taken out: i = 2 removes id 1, i = 5
            // removes id 2, i = 8 removes id 4. Removals thus fall on both sides of the change of
            // storage.
            if (i % 3 == 2) {
                Filed& gone = filed[std::size_t(i / 2)];
                if (!gone.removed) {
                    grid.remove(gone.x, gone.y, gone.id);
                    gone.removed = true;
                }
            }
        }
        for (int qx = -4; qx <= 4; ++qx) {
            for (int qy = -4; qy <= 4; ++qy) {
                Point p;
                p.x = qx * 0.003;
                p.y = qy * 0.003;
                std::vector<int> found;
                grid.visitWithin(p, [&](PointGrid::Entry const& e) {
                    found.push_back(e.id);
                    return false;
                });
                std::vector<int> expected;
                // The tolerance holds for each axis by itself and includes the limit, so the area
                // searched is a square and not a circle.
                for (Filed const& f : filed)
                    if (!f.removed && std::abs(f.x - p.x) <= t && std::abs(f.y - p.y) <= t)
                        expected.push_back(f.id);
                EXPECT_EQ(sorted(found), expected) << p.x << " " << p.y;
                EXPECT_EQ(grid.hasWithin(p), !expected.empty());
            }
        }
    }
}

TEST(PointGrid, ACellIsVisitedFromTheLastFiledAndStopsWhenAsked)
{
    for (int count : {5, 8, 9, 30}) {
        SCOPED_TRACE(count);
        PointGrid grid(0.5);
        for (int i = 0; i < count; ++i)
            grid.insert(3.2, 4.1, i);
        // A far entry that must not turn up in the walks below.
        grid.insert(100.0, 100.0, 99);
        grid.remove(3.2, 4.1, 2);
        grid.remove(3.2, 4.1, 2);  // no longer filed: nothing happens

        std::vector<int> order;
        grid.visitCellOf(3.2, 4.1, [&](PointGrid::Entry const& e) {
            order.push_back(e.id);
            return false;
        });
        // Newest first, without the removed id: a count of 5 gives 4, 3, 1, 0.
        std::vector<int> expected;
        for (int i = count - 1; i >= 0; --i)
            if (i != 2)
                expected.push_back(i);
        EXPECT_EQ(order, expected);

        std::vector<int> first;
        grid.visitCells(3.2, 4.1, [&](PointGrid::Entry const& e) {
            first.push_back(e.id);
            return true;
        });
        EXPECT_EQ(first, std::vector<int>{count - 1});

        grid.clear();
        // The visitor would stop at the first entry, so false means that it was not called at all.
        EXPECT_FALSE(grid.visitNear(3.2, 4.1, [](PointGrid::Entry const&) { return true; }));
        grid.insert(3.2, 4.1, 7);
        std::vector<int> after;
        grid.visitNear(3.2, 4.1, [&](PointGrid::Entry const& e) {
            after.push_back(e.id);
            return false;
        });
        EXPECT_EQ(after, std::vector<int>{7});
    }
}

TEST(PointGrid, ReservedGridKeepsWhatWasFiledBefore)
{
    PointGrid grid(0.1);
    grid.insert(1.0, 1.0, 1);
    grid.insert(1.0, 1.0, 2);
    // Reserving after two inserts must carry both over in their order, or the walk would not give
    // 3, 2, 1.
    grid.reserve(100);
    grid.insert(1.0, 1.0, 3);
    std::vector<int> order;
    grid.visitCellOf(1.0, 1.0, [&](PointGrid::Entry const& e) {
        order.push_back(e.id);
        return false;
    });
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(grid.hasWithin(Point{}));
}

} // namespace
