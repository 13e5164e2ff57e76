// The build's index over a polyline set gives the results of the plain
// walks over the map (addToPolylineMap, optimizeCurve for a refinement that
// passes through the entry it takes the place of, isOverLine).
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

double const kTolerance = 0.001;

bool near(Point const& p, double x, double y)
{
    return std::fabs(p.x - x) <= kTolerance && std::fabs(p.y - y) <= kTolerance;
}

// Every vertex of line near a vertex of path or its foot inside a segment,
// each vertex against each segment.
bool passesByWalk(Polyline const& path, Polyline const& line)
{
    if (path.vertices.size() < 2)
        return false;
    for (Point const& v : line.vertices) {
        bool found = false;
        for (auto a = path.vertices.begin(), b = std::next(a); b != path.vertices.end() && !found; ++a, ++b) {
            double const dx = b->x - a->x, dy = b->y - a->y;
            double const t = ((v.x - a->x) * dx + (v.y - a->y) * dy) / (dx * dx + dy * dy);
            found = near(v, a->x, a->y) || near(v, b->x, b->y) ||
                    (t > 0 && t < 1 && near(v, a->x + t * dx, a->y + t * dy));
        }
        if (!found)
            return false;
    }
    return true;
}

// optimizeCurve's walk, among the entries the polyline passes through.
void refineByWalk(Polyline polyline, PolylineMap& map)
{
    if (polyline.vertices.empty())
        return;
    for (auto it = map.begin(); it != map.end(); ++it) {
        Polyline const& entry = it->second;
        if (!entry.vertices.empty() && isSamePos(entry.vertices.front(), polyline.vertices.front(), 1e-5) &&
            isSamePos(entry.vertices.back(), polyline.vertices.back(), 1e-5) && passesByWalk(polyline, entry)) {
            polyline.index = entry.index;
            map.erase(it);
            addToPolylineMap(polyline, map);
            return;
        }
    }
}

} // namespace

TEST(PolylineSetIndex, GivesTheResultsOfTheWalksOverTheMap)
{
    std::mt19937 random(20240613);
    // Coordinates on a coarse grid, moved by amounts around both tolerances.
    double const nudges[] = {0.0, 4e-6, -9e-6, 1.1e-5, 0.004, -0.0099, 0.0101, 0.5, 0.0009, -0.0011};
    auto coordinate = [&]() {
        return double(random() % 4) + nudges[random() % 10] + (random() % 50 == 0 ? NAN : 0.0);
    };
    for (int round = 0; round < 300; ++round) {
        PolylineMap plain;
        PolylineMap indexed;
        PolylineSetIndex index(indexed);
        for (int step = 0; step < 40; ++step) {
            Polyline p;
            p.index = int(random() % 30);
            p.layer = step;
            std::size_t const n = random() % 4;
            for (std::size_t i = 0; i < n; ++i)
                p.vertices.push_back(Point(coordinate(), coordinate()));
            int const op = int(random() % 3);
            if (op == 1 && !plain.empty() && random() % 2) {
                // A refinement drawn along an entry: one more vertex, and
                // one of its inner vertices moved by a nudge.
                Polyline const& entry = std::next(plain.begin(), long(random() % plain.size()))->second;
                p.vertices = entry.vertices;
                if (p.vertices.size() >= 2) {
                    Point const a = p.vertices.front(), b = *std::next(p.vertices.begin());
                    p.vertices.insert(std::next(p.vertices.begin()), Point((a.x + b.x) / 2, (a.y + b.y) / 2));
                }
                if (p.vertices.size() >= 3) {
                    Point& moved = *std::next(p.vertices.begin(), long(1 + random() % (p.vertices.size() - 2)));
                    moved.y += nudges[random() % 10];
                }
            }
            switch (op) {
            case 0: {
                Polyline copy = p;
                addToPolylineMap(copy, plain);
                index.add(p);
                break;
            }
            case 1:
                refineByWalk(p, plain);
                index.refine(p, kTolerance);
                break;
            default:
                ASSERT_EQ(index.liesOver(p), isOverLine(p, plain)) << "round " << round << " step " << step;
            }
            ASSERT_TRUE(sameMap(plain, indexed)) << "round " << round << " step " << step;
        }
    }
}
