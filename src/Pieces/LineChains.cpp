#include "Pieces/LineChains.h"

#include "AssertionError.h"
#include "Pieces/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ZelSystem {
namespace DXF {

LineEnds::LineEnds(double tolerance) : m_grid(tolerance) {}

void LineEnds::reserve(std::size_t ends)
{
    m_grid.reserve(ends);
    m_spots.reserve(ends);
}

int LineEnds::spotAt(Point const& p) const
{
    int spot = -1;
    m_grid.visitCellOf(p.x, p.y, [&](PointGrid::Entry const& e) {
        Spot const& s = m_spots[std::size_t(e.id)];
        if (std::memcmp(&s.x, &p.x, sizeof p.x) != 0 || std::memcmp(&s.y, &p.y, sizeof p.y) != 0)
            return false;
        spot = e.id;
        return true;
    });
    return spot;
}

void LineEnds::insert(Point const& p, int id)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    int index = spotAt(p);
    if (index < 0) {
        index = int(m_spots.size());
        m_spots.emplace_back();
        m_spots.back().x = p.x;
        m_spots.back().y = p.y;
        m_grid.insert(p, index);
    }
    Spot& s = m_spots[std::size_t(index)];
    if (!s.many && s.count < 2) {
        s.ids[s.count++] = id;
        if (s.count == 2 && s.ids[1] < s.ids[0])
            std::swap(s.ids[0], s.ids[1]);
        return;
    }
    if (!s.many) {
        s.many.reset(new std::multiset<int>(s.ids, s.ids + s.count));
        s.count = 0;
    }
    s.many->insert(id);
}

void LineEnds::remove(Point const& p, int id)
{
    int const index = spotAt(p);
    if (index < 0)
        return;
    Spot& s = m_spots[std::size_t(index)];
    if (s.many) {
        auto const it = s.many->find(id);
        if (it != s.many->end())
            s.many->erase(it);
        return;
    }
    for (int i = 0; i < s.count; ++i) {
        if (s.ids[i] != id)
            continue;
        if (i == 0)
            s.ids[0] = s.ids[1];
        --s.count;
        return;
    }
}

void LineEnds::clear()
{
    m_grid.clear();
    m_spots.clear();
}

int LineEnds::earliestAbove(Point const& p, int above) const
{
    int best = -1;
    m_grid.visitWithin(p, [&](PointGrid::Entry const& e) {
        Spot const& s = m_spots[std::size_t(e.id)];
        int found = -1;
        if (s.many) {
            auto const it = s.many->upper_bound(above);
            if (it != s.many->end())
                found = *it;
        } else {
            for (int i = s.count - 1; i >= 0; --i)
                if (s.ids[i] > above)
                    found = s.ids[i];
        }
        if (found >= 0 && (best < 0 || found < best))
            best = found;
        return false;
    });
    return best;
}

void LineEnds::idsWithin(Point const& p, std::vector<int>& ids) const
{
    m_grid.visitWithin(p, [&](PointGrid::Entry const& e) {
        Spot const& s = m_spots[std::size_t(e.id)];
        if (s.many)
            ids.insert(ids.end(), s.many->begin(), s.many->end());
        else
            ids.insert(ids.end(), s.ids, s.ids + s.count);
        return false;
    });
}

LineChains::LineChains() : m_ends(kSamePoint), m_seeds(kSamePoint) {}

void LineChains::reserve(std::size_t lines)
{
    m_lines.reserve(lines);
    m_ends.reserve(2 * lines);
}

void LineChains::add(int key, Polyline&& line)
{
    ZEL_ASSERT(!m_hasKey || key > m_lastKey);
    m_hasKey = true;
    m_lastKey = key;
    Line l{key, std::move(line), true, true};
    int const id = int(m_lines.size());
    m_lines.push_back(std::move(l));
    m_fresh.push_back(id);
    file(id);
}

void LineChains::file(int id)
{
    Line const& l = m_lines[std::size_t(id)];
    if (l.line.vertices.empty())
        return;
    m_ends.insert(l.line.vertices.front(), id);
    m_ends.insert(l.line.vertices.back(), id);
}

void LineChains::unfile(int id)
{
    Line const& l = m_lines[std::size_t(id)];
    if (l.line.vertices.empty())
        return;
    m_ends.remove(l.line.vertices.front(), id);
    m_ends.remove(l.line.vertices.back(), id);
}

namespace {

bool closedChain(PointList const& chain)
{
    return chain.size() >= 2 && samePoint(chain.front(), chain.back());
}

} // namespace

void LineChains::fileSeed(int id)
{
    Line& l = m_lines[std::size_t(id)];
    if (l.seed || !l.alive || l.line.vertices.empty() || closedChain(l.line.vertices))
        return;
    m_seeds.insert(l.line.vertices.front(), id);
    m_seeds.insert(l.line.vertices.back(), id);
    l.seed = true;
}

void LineChains::unfileSeed(int id)
{
    Line& l = m_lines[std::size_t(id)];
    if (!l.seed)
        return;
    m_seeds.remove(l.line.vertices.front(), id);
    m_seeds.remove(l.line.vertices.back(), id);
    l.seed = false;
}

void LineChains::connect()
{
    // A chain joined before stays as it is unless a new line meets one of
    // its ends: chains never meet each other (but for closed ones, which
    // take nothing), and every new line has a greater key than every chain,
    // so the chains are the seeds up to the new lines. Only the open ones
    // can grow: they are filed apart, and no two of them share an end.
    // Lines are kept in key order, so ids order as keys do.
    std::vector<int> touched;
    bool const joinedBefore = !m_fresh.empty() && m_fresh.front() > 0;
    if (joinedBefore && !m_seedsFiled) {
        m_seeds.reserve(2 * std::size_t(m_fresh.front()));
        for (int id = 0; id < m_fresh.front(); ++id)
            fileSeed(id);
        m_seedsFiled = true;
    }
    std::vector<int> near;
    for (int id : joinedBefore ? m_fresh : std::vector<int>()) {
        Line const& f = m_lines[std::size_t(id)];
        if (f.line.vertices.empty())
            continue;
        near.clear();
        m_seeds.idsWithin(f.line.vertices.front(), near);
        m_seeds.idsWithin(f.line.vertices.back(), near);
        touched.insert(touched.end(), near.begin(), near.end());
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int id : touched) {
        if (!m_lines[std::size_t(id)].alive)
            continue;
        unfileSeed(id);
        grow(id);
    }
    for (int id : m_fresh)
        if (m_lines[std::size_t(id)].alive)
            grow(id);
    for (int id : m_fresh)
        m_lines[std::size_t(id)].fresh = false;
    if (m_seedsFiled) {
        for (int id : touched)
            fileSeed(id);
        for (int id : m_fresh)
            fileSeed(id);
    }
    m_fresh.clear();
}

int LineChains::earliestAt(Point const& end, int id) const
{
    return m_ends.earliestAbove(end, id);
}

void LineChains::grow(int id)
{
    // The remaining line of smallest key with an end on an end of the chain;
    // the seeds before this one are done, so their ids are smaller. What
    // meets the end that did not move stays as it was.
    int atFront = -2;
    int atBack = -2;
    for (;;) {
        Line& s = m_lines[std::size_t(id)];
        PointList& chain = s.line.vertices;
        if (chain.empty())
            return;
        if (closedChain(chain))
            return;  // closed: it takes nothing more
        if (atFront == -2)
            atFront = earliestAt(chain.front(), id);
        if (atBack == -2)
            atBack = earliestAt(chain.back(), id);
        int const best = atFront < 0 ? atBack : atBack < 0 ? atFront : std::min(atFront, atBack);
        if (best < 0)
            return;

        Line& e = m_lines[std::size_t(best)];
        unfile(best);
        unfileSeed(best);
        PointList& line = e.line.vertices;
        bool const back = samePoint(chain.back(), line.front()) || samePoint(chain.back(), line.back());
        m_ends.remove(back ? chain.back() : chain.front(), id);
        if (samePoint(chain.back(), line.front())) {
            chain.splice(chain.end(), line, std::next(line.begin()), line.end());
        } else if (samePoint(chain.back(), line.back())) {
            line.reverse();
            chain.splice(chain.end(), line, std::next(line.begin()), line.end());
        } else {
            // Put in front: the chain takes the line's head fields and index.
            if (samePoint(chain.front(), line.front()))
                line.reverse();
            chain.pop_front();
            chain.splice(chain.begin(), line);
            PointList vertices;
            vertices.swap(chain);
            s.line = std::move(e.line);
            s.line.vertices.swap(vertices);
        }
        PointList& grown = s.line.vertices;
        m_ends.insert(back ? grown.back() : grown.front(), id);
        e.alive = false;
        e.line.vertices.clear();
        // The end that moved is looked at again, and so is the other when
        // its line is the one just taken.
        (back ? atBack : atFront) = -2;
        if (atFront == best)
            atFront = -2;
        if (atBack == best)
            atBack = -2;
    }
}

PolylineMap LineChains::take()
{
    PolylineMap out;
    for (Line& l : m_lines)
        if (l.alive)
            out.emplace_hint(out.end(), l.key, std::move(l.line));
    m_lines.clear();
    m_fresh.clear();
    m_ends.clear();
    m_seeds.clear();
    m_seedsFiled = false;
    m_hasKey = false;
    return out;
}

} // namespace DXF
} // namespace ZelSystem
