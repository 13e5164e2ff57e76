#include "Pieces/LineChains.h"

#include "AssertionError.h"

#include <set>
#include <utility>

namespace ZelSystem {
namespace DXF {

namespace {

double const kSamePoint = 1e-12;

bool same(Point const& a, Point const& b)
{
    return isSamePos(a, b, kSamePoint);
}

} // namespace

LineChains::LineChains() : m_ends(kSamePoint) {}

void LineChains::add(int key, Polyline const& line)
{
    ZEL_ASSERT(!m_hasKey || key > m_lastKey);
    m_hasKey = true;
    m_lastKey = key;
    Line l{key, line, std::deque<Point>(line.vertices.begin(), line.vertices.end()), true, true};
    l.head.vertices.clear();
    int const id = int(m_lines.size());
    m_lines.push_back(std::move(l));
    m_byKey[key] = id;
    m_fresh.push_back(id);
    file(id);
}

void LineChains::file(int id)
{
    Line const& l = m_lines[std::size_t(id)];
    if (l.points.empty())
        return;
    m_ends.insert(l.points.front(), id);
    m_ends.insert(l.points.back(), id);
}

void LineChains::unfile(int id)
{
    Line const& l = m_lines[std::size_t(id)];
    if (l.points.empty())
        return;
    m_ends.remove(l.points.front(), id);
    m_ends.remove(l.points.back(), id);
}

void LineChains::connect()
{
    // A chain joined before stays as it is unless a new line meets one of
    // its ends: chains never meet each other (but for closed ones, which
    // take nothing), and every new line has a greater key than every chain,
    // so the chains are the seeds up to the new lines.
    std::set<int> touched;  // keys
    for (int id : m_fresh) {
        Line const& f = m_lines[std::size_t(id)];
        if (f.points.empty())
            continue;
        auto mark = [&](PointGrid::Entry const& e) {
            Line const& o = m_lines[std::size_t(e.id)];
            if (!o.fresh)
                touched.insert(o.key);
            return false;
        };
        m_ends.visitWithin(f.points.front(), mark);
        m_ends.visitWithin(f.points.back(), mark);
    }
    for (int key : touched) {
        auto it = m_byKey.find(key);
        if (it != m_byKey.end())
            grow(it->second);
    }
    for (int id : m_fresh)
        if (m_lines[std::size_t(id)].alive)
            grow(id);
    for (int id : m_fresh)
        m_lines[std::size_t(id)].fresh = false;
    m_fresh.clear();
}

void LineChains::grow(int id)
{
    for (;;) {
        Line& s = m_lines[std::size_t(id)];
        if (s.points.empty())
            return;
        if (s.points.size() >= 2 && same(s.points.front(), s.points.back()))
            return;  // closed: it takes nothing more
        // The remaining line of smallest key with an end on an end of the
        // chain; the seeds before this one are done.
        int best = -1;
        auto consider = [&](PointGrid::Entry const& e) {
            if (e.id == id)
                return false;
            Line const& c = m_lines[std::size_t(e.id)];
            if (c.key > s.key && (best < 0 || c.key < m_lines[std::size_t(best)].key))
                best = e.id;
            return false;
        };
        m_ends.visitWithin(s.points.front(), consider);
        m_ends.visitWithin(s.points.back(), consider);
        if (best < 0)
            return;

        Line& e = m_lines[std::size_t(best)];
        unfile(id);
        unfile(best);
        std::deque<Point>& chain = s.points;
        std::deque<Point> const& line = e.points;
        if (same(chain.back(), line.front())) {
            chain.insert(chain.end(), std::next(line.begin()), line.end());
        } else if (same(chain.back(), line.back())) {
            chain.insert(chain.end(), std::next(line.rbegin()), line.rend());
        } else if (same(chain.front(), line.front())) {
            chain.pop_front();
            for (Point const& p : line)
                chain.push_front(p);
            s.head = e.head;
        } else {
            chain.pop_front();
            for (auto it = line.rbegin(); it != line.rend(); ++it)
                chain.push_front(*it);
            s.head = e.head;
        }
        e.alive = false;
        e.points.clear();
        m_byKey.erase(e.key);
        file(id);
    }
}

PolylineMap LineChains::take()
{
    PolylineMap out;
    for (auto const& kv : m_byKey) {
        Line& l = m_lines[std::size_t(kv.second)];
        Polyline p = std::move(l.head);
        p.vertices.assign(l.points.begin(), l.points.end());
        out.emplace_hint(out.end(), kv.first, std::move(p));
    }
    m_lines.clear();
    m_byKey.clear();
    m_fresh.clear();
    m_ends.clear();
    m_hasKey = false;
    return out;
}

} // namespace DXF
} // namespace ZelSystem
