// The build's index over a polyline set gives the results of the plain
// walks over the map (addToPolylineMap, optimizeCurve, isOverLine).
#include "Pattern/PolylineSetIndex.h"
#include "Pieces/PolylineSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ZelSystem::DXF;

namespace {

// Compares NaN as equal to NaN, because the random input contains it and a plain comparison would
// report a difference between identical maps. The test applies the same random operations to two
// maps, one through the plain functions and one through the index, and compares the maps after
// every step. A difference thus shows at the step that caused it.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameMap(PolylineMap const& a, PolylineMap const& b)
{
    // Equal sizes let the loop below advance both iterators while testing only one for the end.
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index != ib->second.index || ia->second.layer != ib->second.layer ||
            ia->second.vertices.size() != ib->second.vertices.size())
            return false;
        for (auto va = ia->second.vertices.begin(), vb = ib->second.vertices.begin(); va != ia->second.vertices.end();
             ++va, ++vb)
            if (!same(va->x, vb->x) || !same(va->y, vb->y))
                return false;
    }
    return true;
}

} // namespace

TEST(PolylineSetIndex, GivesTheResultsOfTheWalksOverTheMap)
{
    // A fixed seed lets the same build replay a failing round and step.
    std::mt19937 random(20240613);
    // Coordinates on a coarse grid, moved by amounts around both tolerances.
    double const nudges[] = {0.0, 4e-6, -9e-6, 1.1e-5, 0.004, -0.0099, 0.0101, 0.5};
    auto coordinate = [&]() {
        return double(random() % 4) + nudges[random() % 8] + (random() % 50 == 0 ? NAN : 0.0);
    };
    for (int round = 0; round < 300; ++round) {
        PolylineMap plain;
        PolylineMap indexed;
        // The index writes into the map it is given, so indexed is changed through it alone.
        PolylineSetIndex index(indexed);
        for (int step = 0; step < 40; ++step) {
            Polyline p;
            p.index = int(random() % 30);
            // The layer records the step, which shows which of two polylines with the same index
            // was kept.
            p.layer = step;
            // Zero to three vertices, so empty and single-point polylines occur too.
            std::size_t const n = random() % 4;
            for (std::size_t i = 0; i < n; ++i)
                p.vertices.push_back(Point(coordinate(), coordinate()));
            int const op = int(random() % 3);
            switch (op) {
            case 0: {
                Polyline copy = p;
                addToPolylineMap(copy, plain);
                index.add(p);
                break;
            }
            case 1: {
                Polyline copy = p;
                optimizeCurve(copy, plain);
                index.refine(p);
                break;
            }
            default:
                ASSERT_EQ(index.liesOver(p), isOverLine(p, plain)) << "round " << round << " step " << step;
            }
            ASSERT_TRUE(sameMap(plain, indexed)) << "round " << round << " step " << step;
        }
    }
}
