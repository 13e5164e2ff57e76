// resetPolyline against a literal walk of the same rules (every remaining
// entry tried in key order, the chain reversed vertex by vertex), and
// takeChain against resetPolyline, on random outlines cut into runs; and on
// the cut lines of the real pattern files.
#include "AssertionError.h"
#include "BasicProcessor.h"
#include "DXFGrammar.h"
#include "Pieces/PolylineSets.h"
#include "PieceTestUtil.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ZelSystem::DXF;
using namespace PieceTest;

namespace {

// Two positions within 1e-6 count as the same vertex; joining across a gap of up to 1e-3 is tried
// only when no entry left matches this closely.
bool near6(Point const& a, Point const& b)
{
    return isSamePos(a, b, 1e-6);
}

// Both polylines need at least one vertex, because front() and back() of an empty list are
// undefined. The walk tests for an empty chain first and keeps no empty entries.
bool sharesEnd(Polyline const& chain, Polyline const& c)
{
    Point const& f = chain.vertices.front();
    Point const& l = chain.vertices.back();
    return near6(f, c.vertices.front()) || near6(f, c.vertices.back()) || near6(l, c.vertices.front()) ||
           near6(l, c.vertices.back());
}

double squared(Point const& a, Point const& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Whether the ends close a chain of these vertices.
bool closes(PointList const& v, bool startedClosed)
{
    // A lone vertex is its own front and back, so without this test it would count as closed and
    // be popped, leaving nothing.
    if (v.size() < 2)
        return false;
    // The looser 1e-3 is withheld from a chain begun by a closed entry: its repeated end is
    // already gone, so ends that close are two separate vertices.
    return near6(v.front(), v.back()) || (!startedClosed && v.size() >= 4 && isSamePos(v.front(), v.back(), 1e-3));
}

// The chaining rules, walked literally; left gets the entries left out.
Polyline literalChain(PolylineMap const& map, std::size_t* left = nullptr)
{
    Polyline result;
    // An empty map skips both the single-entry branch and the loop, so it returns no vertices and
    // these two values of -1.
    result.flags = -1;
    result.index = -1;
    if (left)
        *left = 0;
    if (map.size() == 1) {
        result = map.begin()->second;
        if (closes(result.vertices, false))
            result.vertices.pop_back();
        return result;
    }
    std::vector<Polyline> entries;
    std::vector<bool> closedEntry;
    for (auto const& kv : map) {
        Polyline p = kv.second;
        bool closed = false;
        // The repeated end is dropped before chaining. A B C A becomes A B C and counts as closed,
        // while A B A becomes A B, which is an open entry like the others.
        if (p.vertices.size() >= 2 && near6(p.vertices.front(), p.vertices.back())) {
            p.vertices.pop_back();
            closed = p.vertices.size() >= 3;
        }
        if (!p.vertices.empty()) {
            entries.push_back(p);
            closedEntry.push_back(closed);
        }
    }
    std::vector<bool> used(entries.size(), false);
    bool startedClosed = false;
    std::size_t taken = 0;
    for (; taken < entries.size(); ++taken) {
        std::size_t pick = entries.size();
        PointList& c = result.vertices;
        // A closed first entry ends the walk at once, whatever remains. Otherwise the ends must
        // meet with at least four vertices, as in A B C A; a shorter chain such as A B A goes on.
        if (!c.empty() && (startedClosed || (c.size() >= 4 && near6(c.front(), c.back()))))
            break;
        // entries follows the map's key order, so the lowest unused key that touches either chain
        // end wins. A pick equal to entries.size() means nothing was found.
        for (std::size_t i = 0; i < entries.size() && pick == entries.size(); ++i)
            if (!used[i] && (c.empty() || sharesEnd(result, entries[i])))
                pick = i;
        if (pick == entries.size()) {
            // every end of every entry left against both chain ends
            double best = -1;
            Point const* bestEnd = nullptr;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (used[i])
                    continue;
                // The strict comparison keeps the first of equal distances: lower key, then chain
                // front before chain back, then entry front before entry back.
                for (Point const* chainEnd : {&c.front(), &c.back()})
                    for (Point const* end : {&entries[i].vertices.front(), &entries[i].vertices.back()})
                        if (isSamePos(*chainEnd, *end, 1e-3) && (best < 0 || squared(*chainEnd, *end) < best)) {
                            best = squared(*chainEnd, *end);
                            pick = i;
                            bestEnd = end;
                        }
            }
            // Closing wins over joining when the chain's own gap is no wider. With ends 0.0005
            // apart and the nearest entry 0.0008 away, 2.5e-7 <= 6.4e-7, so the walk stops and
            // that entry is left over.
            if (c.size() >= 4 && isSamePos(c.front(), c.back(), 1e-3) &&
                (best < 0 || squared(c.front(), c.back()) <= best))
                break;
            if (pick == entries.size())
                throw ZelSystem::AssertionError(QStringLiteral("does not chain"));
            // the candidate's end moves onto the chain's, so compareTwoLine
            // joins them there
            Polyline cand = entries[pick];
            // bestEnd points into entries, so comparing addresses tells which end matched; the
            // same end is then moved in the copy, and the stored entry stays as it was.
            Point& moved = bestEnd == &entries[pick].vertices.front() ? cand.vertices.front() : cand.vertices.back();
            // Exact equality of doubles works here because the same two points go through the same
            // formula that produced best. On a tie the front is taken, as in the search.
            bool const atFront = isSamePos(c.front(), moved, 1e-3) && squared(c.front(), moved) == best;
            moved = atFront ? c.front() : c.back();
            used[pick] = true;
            result.index = cand.index;
            if (!compareTwoLine(result, cand))
                result.vertices.insert(result.vertices.end(), cand.vertices.begin(), cand.vertices.end());
            continue;
        }
        used[pick] = true;
        Polyline cand = entries[pick];
        result.index = cand.index;
        // This has to be read before the join below, while the chain is still empty.
        if (c.empty())
            startedClosed = closedEntry[pick];
        if (!compareTwoLine(result, cand))
            result.vertices.insert(result.vertices.end(), cand.vertices.begin(), cand.vertices.end());
    }
    // Entries without vertices were never stored, so they are not counted as left out. If the walk
    // throws, left keeps the 0 set at the start.
    if (left)
        *left = entries.size() - taken;
    if (closes(result.vertices, startedClosed))
        result.vertices.pop_back();
    return result;
}

// A random lattice polygon cut into runs, drawn either way, some retraced,
// some with noisy joints or gaps below a hundredth, some with a spur at
// their start, filed under shuffled keys with gaps.
PolylineMap randomOutline(Random& rnd)
{
    int const n = 3 + rnd.below(40);
    XY ring;
    for (int i = 0; i < n; ++i)
        ring.emplace_back(rnd.below(12) * 0.5, rnd.below(12) * 0.5);
    std::vector<XY> runs;
    XY run{ring[0]};
    // Running i up to n brings the index back to 0, so the last run ends on the first vertex. Each
    // new run starts at the previous run's last vertex, which gives them a shared end.
    for (int i = 1; i <= n; ++i) {
        run.push_back(ring[std::size_t(i % n)]);
        if (i == n || rnd.chance(40)) {
            runs.push_back(run);
            run = XY{run.back()};
        }
    }
    std::vector<Polyline> lines;
    for (XY r : runs) {
        if (rnd.chance(30))
            std::reverse(r.begin(), r.end());
        // The first shift stays below the 1e-6 match. The second goes up in steps of 1e-5 and can
        // pass 1e-3 (120 steps make 0.0012), so some joints cannot be bridged.
        if (rnd.chance(15))
            r.front().first += 1e-9 * (1 + rnd.below(9));
        else if (rnd.chance(10))
            r.front().second += 1e-5 * (1 + rnd.below(120));
        lines.push_back(poly(0, r));
        // The spur's far end lies off the half-unit lattice, so a chain that follows it may find
        // nothing to continue with.
        if (rnd.chance(5))
            lines.push_back(poly(0, XY{r.front(), {r.front().first + 0.25, r.front().second + 0.125}}));
        if (rnd.chance(10) && r.size() >= 2)
            lines.push_back(poly(0, XY{r[r.size() - 1], r[r.size() - 2]}));
    }
    std::vector<int> keys;
    int key = rnd.below(3);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        keys.push_back(key);
        // Steps of at least 1 keep the keys distinct, and the shuffle only reorders them, so no
        // line overwrites another in the map.
        key += 1 + rnd.below(3);
    }
    if (rnd.chance(50))
        for (std::size_t i = keys.size(); i > 1; --i)
            std::swap(keys[i - 1], keys[std::size_t(rnd.below(int(i)))]);
    PolylineMap m;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].index = keys[i];
        m[keys[i]] = lines[i];
    }
    return m;
}

} // namespace

TEST(ChainingCompare, SameAsTheLiteralWalk)
{
    Random rnd(7);
    int chained = 0, raised = 0, leftOut = 0;
    for (int round = 0; round < 3000; ++round) {
        PolylineMap m = randomOutline(rnd);
        bool literalRaised = false;
        Polyline expected;
        std::size_t expectedLeft = 0;
        try {
            expected = literalChain(m, &expectedLeft);
        } catch (ZelSystem::AssertionError const&) {
            literalRaised = true;
        }
        try {
            std::vector<Polyline> const r = resetPolyline(m);
            // Reached only when resetPolyline returned, so a literal walk that threw is a mismatch
            // here. The catch below covers the opposite case, including a throw from takeChain
            // alone.
            ASSERT_FALSE(literalRaised) << "round " << round;
            ASSERT_EQ(r.size(), 1u);
            ASSERT_EQ(xy(r.front()), xy(expected)) << "round " << round;
            ASSERT_EQ(r.front().index, expected.index) << "round " << round;
            // Moving the vertices out gives the same chain.
            PolylineMap given = m;
            std::size_t left = 0;
            std::vector<Polyline> const t = takeChain(given, left);
            ASSERT_EQ(left, expectedLeft) << "round " << round;
            leftOut += left > 0;
            ASSERT_EQ(t.size(), 1u);
            ASSERT_EQ(xy(t.front()), xy(r.front())) << "round " << round;
            ASSERT_EQ(kinds(t.front().vertices), kinds(r.front().vertices)) << "round " << round;
            ASSERT_EQ(t.front().index, r.front().index) << "round " << round;
            ++chained;
        } catch (ZelSystem::AssertionError const&) {
            ASSERT_TRUE(literalRaised) << "round " << round;
            PolylineMap given = m;
            ASSERT_THROW(takeChain(given), ZelSystem::AssertionError) << "round " << round;
            ++raised;
        }
    }
    // These totals guard against a generator that stops producing one of the outcomes, which would
    // let the comparisons pass without testing it.
    EXPECT_GT(chained, 1500);
    EXPECT_GT(raised, 0);
    EXPECT_GT(leftOut, 0);
}

namespace {

// The layer-1 cut line of every block of a pattern file, as a pattern build
// files it: lines and polylines under their running index, refinements of
// layer 84 in place of what they refine.
std::vector<std::pair<std::string, PolylineMap>> cutLines(QString const& path)
{
    QFile f(path);
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a failed open the
    // code runs on with no bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray const bytes = f.readAll();
    BasicProcessor collector;
    Grammar(&collector).parse(bytes.constData(), bytes.constData() + bytes.size());
    std::vector<std::pair<std::string, PolylineMap>> out;
    for (Section const& s : collector.sections) {
        for (Block const& b : s.blocks) {
            PolylineMap outline;
            for (Line const& l : b.lines) {
                if (l.layer != 1)
                    continue;
                Polyline p;
                p.index = l.index;
                p.vertices = {l.start, l.end};
                addToPolylineMap(p, outline);
            }
            for (Polyline p : b.polylines)
                if (p.layer == 1)
                    addToPolylineMap(p, outline);
            // Refinements need a pass of their own after the outline is filled, since one may be
            // listed before the polyline it refines.
            for (Polyline p : b.polylines)
                if (p.layer == 84)
                    optimizeCurve(p, outline);
            if (!outline.empty())
                out.emplace_back(b.name, outline);
        }
    }
    return out;
}

} // namespace

TEST(ChainingCompare, CutLinesOfRealPatternFilesChainIntoOneClosedRun)
{
    char const* const files[] = {"simple.dxf", "gmx1016s18_aama.dxf", "gmx1016s18_astm.dxf", "mirrored.dxf"};
    for (char const* name : files) {
        QString const path = TrelTest::corpusFile(name);
        // The skip leaves the whole test at the first absent file, so later names are not tried.
        if (path.isEmpty())
            GTEST_SKIP() << "the shared corpus is absent";
        auto const blocks = cutLines(path);
        EXPECT_GT(blocks.size(), 50u) << name;
        for (auto const& b : blocks) {
            PolylineMap m = b.second;
            std::vector<Polyline> r;
            ASSERT_NO_THROW(r = resetPolyline(m)) << name << " " << b.first;
            Polyline const& chain = r.front();
            // Every vertex drawn is on the chain once.
            std::size_t drawn = 0;
            // An entry of n vertices adds n - 1, as its last vertex is the next entry's first.
            // Four two-point lines around a rectangle give 4, the size of the closed chain without
            // its repeated end.
            for (auto const& kv : m)
                drawn += kv.second.vertices.size() - 1;
            EXPECT_EQ(chain.vertices.size(), drawn) << name << " " << b.first;
            EXPECT_EQ(xy(chain), xy(literalChain(m))) << name << " " << b.first;
        }
    }
}
