// The node pool: blocks apart and aligned, slabs and regions given back when
// their blocks are all free, blocks freed on another thread or at a thread's
// end, and lists over the pool splicing into each other.
#include "DXFRecords.h"
#include "NodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

using ZelSystem::DXF::NodePool;
using ZelSystem::DXF::Point;
using ZelSystem::DXF::PointList;

namespace {

// Each block filled with its own pattern, checked before it goes.
void fill(void* p, std::size_t size, unsigned char tag) { std::memset(p, tag, size); }
bool holds(void const* p, std::size_t size, unsigned char tag)
{
    unsigned char const* c = static_cast<unsigned char const*>(p);
    return std::all_of(c, c + size, [tag](unsigned char b) { return b == tag; });
}

TEST(NodePool, BlocksApartAlignedAndGivenBack)
{
    NodePool& pool = NodePool::forSize<40>();
    std::size_t const slabs = pool.slabsInUse();
    std::size_t const regions = NodePool::regionCount();

    // More than one region's worth, freed in a random order.
    std::size_t const n = 2 * NodePool::kRegionBytes / 40;
    std::vector<void*> blocks(n);
    for (std::size_t i = 0; i < n; ++i) {
        blocks[i] = pool.allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % 8, 0u);
        fill(blocks[i], 40, static_cast<unsigned char>(i));
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), n);
    EXPECT_GE(NodePool::regionCount(), regions + 2);
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i : order) {
        ASSERT_TRUE(holds(blocks[i], 40, static_cast<unsigned char>(i)));
        pool.deallocate(blocks[i]);
    }
    pool.returnCached();
    EXPECT_EQ(pool.slabsInUse(), slabs);
    // Emptied regions go, but one stays for the next blocks.
    EXPECT_LE(NodePool::regionCount(), std::max<std::size_t>(regions, 1));

    // A block freed and taken again comes from the same memory.
    void* const a = pool.allocate();
    pool.deallocate(a);
    EXPECT_EQ(pool.allocate(), a);
    pool.deallocate(a);
}

TEST(NodePool, BlocksFreedOnOtherThreadsAndAtTheirEnd)
{
    NodePool& pool = NodePool::forSize<56>();
    std::size_t const slabs = pool.slabsInUse();
    std::size_t const perThread = 100000;
    std::vector<std::vector<void*>> made(4);
    // Four threads allocate at once, each its own tag.
    {
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < made.size(); ++t)
            threads.emplace_back([&, t] {
                for (std::size_t i = 0; i < perThread; ++i) {
                    void* const p = pool.allocate();
                    fill(p, 56, static_cast<unsigned char>(t + 1));
                    made[t].push_back(p);
                    // Some go at once, on the thread that made them.
                    if (i % 3 == 0) {
                        pool.deallocate(made[t].back());
                        made[t].pop_back();
                    }
                }
            });
        for (std::thread& t : threads)
            t.join();
    }
    std::set<void*> all;
    for (std::size_t t = 0; t < made.size(); ++t)
        for (void* p : made[t]) {
            ASSERT_TRUE(holds(p, 56, static_cast<unsigned char>(t + 1)));
            all.insert(p);
        }
    std::size_t total = 0;
    for (auto const& m : made)
        total += m.size();
    EXPECT_EQ(all.size(), total);

    // Each thread frees what another made, then ends with blocks at hand.
    {
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < made.size(); ++t)
            threads.emplace_back([&, t] {
                for (void* p : made[(t + 1) % made.size()])
                    pool.deallocate(p);
            });
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(pool.slabsInUse(), slabs);
}

TEST(NodePool, ListsSpliceAcrossThreads)
{
    PointList here{Point(0, 0), Point(1, 0)};
    PointList there;
    std::thread([&there] {
        for (int i = 2; i < 1000; ++i)
            there.push_back(Point(i, 0));
    }).join();
    here.splice(here.end(), there);
    PointList copy = here;
    here.clear();
    ASSERT_EQ(copy.size(), 1000u);
    double x = 0;
    for (Point const& p : copy)
        EXPECT_EQ(p.x, x++);
}

} // namespace
