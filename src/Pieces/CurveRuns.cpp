#include "Pieces/CurveRuns.h"

#include "AssertionError.h"
#include "Grading/PointGrading.h"
#include "Grading/RuleTable.h"
#include "HostPoints.h"
#include "Pieces/ChunkedFit.h"
#include "Source/CrbeCreateurs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <boost/make_shared.hpp>

namespace ZelSystem {
namespace DXF {

bool isoldVersion = true;

namespace {

using PointHandle = boost::shared_ptr<ZelPoint>;
using CurveHandle = boost::shared_ptr<ZelCurve>;

double const kSame = 1e-12;

bool coincide(double ax, double ay, double bx, double by)
{
    return std::fabs(ax - bx) <= kSame && std::fabs(ay - by) <= kSame;
}

bool coincide(Point const& a, ZelPoint const& b) { return coincide(a.x, a.y, b.x, b.y); }
bool coincide(ZelPoint const& a, ZelPoint const& b) { return coincide(a.x, a.y, b.x, b.y); }
bool coincide(Point const& a, Point const& b) { return coincide(a.x, a.y, b.x, b.y); }

// A run vertex as a contour point of its own: category 1, its offsets.
PointHandle plainPoint(Point const& v)
{
    PointHandle p = newHostPoint(v.x, v.y, ZelPoint::Corner);
    p->gradingOffsets = v.grading;
    return p;
}

void appendPlainPoints(std::vector<Point> const& run, std::vector<PointHandle>& points)
{
    for (Point const& v : run)
        points.push_back(plainPoint(v));
}

// The first chain index at a position, found in logarithmic time: the
// chain's finite positions sorted by x, then y, each with its lowest index.
class ChainPositions {
public:
    explicit ChainPositions(std::vector<Point*> const& chain)
    {
        m_entries.reserve(chain.size());
        for (std::size_t i = 0; i < chain.size(); ++i) {
            Point const& p = *chain[i];
            if (std::isfinite(p.x) && std::isfinite(p.y))
                m_entries.push_back({p.x, p.y, int(i)});
        }
        std::sort(m_entries.begin(), m_entries.end(), [](Entry const& a, Entry const& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.index < b.index;
        });
        // one entry per exact position: the lowest index, which sorts first
        m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                    [](Entry const& a, Entry const& b) { return a.x == b.x && a.y == b.y; }),
                        m_entries.end());
    }

    // The lowest index whose position lies within 1e-12 of (x, y) on each
    // axis; -1 when none does.
    int first(double x, double y) const
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return -1;
        // a window a little wider than the tolerance; the test itself decides
        double const wide = 2.0 * kSame;
        auto byX = [](Entry const& e, double v) { return e.x < v; };
        auto xBelow = [](double v, Entry const& e) { return v < e.x; };
        int best = -1;
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), x - wide, byX);
        while (it != m_entries.end() && it->x <= x + wide) {
            auto const groupEnd = std::upper_bound(it, m_entries.end(), it->x, xBelow);
            auto hit = std::lower_bound(it, groupEnd, y - wide, [](Entry const& e, double v) { return e.y < v; });
            for (; hit != groupEnd && hit->y <= y + wide; ++hit)
                if (coincide(hit->x, hit->y, x, y) && (best < 0 || hit->index < best))
                    best = hit->index;
            it = groupEnd;
        }
        return best;
    }
    int first(ZelPoint const& p) const { return first(p.x, p.y); }

private:
    struct Entry {
        double x;
        double y;
        int index;
    };
    std::vector<Entry> m_entries;
};

// The chain without the entries that repeat the one kept before them; the
// end corner's own record stands for a last run vertex on it.
std::vector<Point*> withoutRepeats(std::vector<Point*> const& chain)
{
    std::vector<Point*> kept;
    kept.reserve(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Point* p = chain[i];
        ZEL_ASSERT(p);
        if (!kept.empty() && coincide(*p, *kept.back())) {
            if (i + 1 == chain.size() && kept.size() > 1)
                kept.back() = p;
            continue;
        }
        kept.push_back(p);
    }
    return kept;
}

// Owns the curves the fitter made, each once, and frees them.
class RawCurves {
public:
    explicit RawCurves(std::vector<ZelCurve*>& raw)
    {
        std::vector<ZelCurve*> distinct;
        distinct.reserve(raw.size());
        for (ZelCurve* c : raw)
            if (c)
                distinct.push_back(c);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (ZelCurve* c : distinct)
            m_owned.emplace_back(c);
    }
    RawCurves(RawCurves const&) = delete;
    RawCurves& operator=(RawCurves const&) = delete;

private:
    std::vector<std::unique_ptr<ZelCurve>> m_owned;
};

// Builds the curves of the inflexion method on the contour's points.
class CurveChainBuilder {
public:
    CurveChainBuilder(PointHandle const& start, PointHandle const& end, std::vector<Point*> const& chain,
                      std::vector<PointHandle>& points)
        : m_start(start), m_end(end), m_chain(chain), m_positions(chain), m_points(points)
    {
    }

    ChainPositions const& positions() const { return m_positions; }

    // Appends the chain entries after the first one at from and before the
    // first one at to, as plain points: what deleteVector gives.
    void fill(ZelPoint const& from, ZelPoint const& to)
    {
        int const f = m_positions.first(from);
        int const t = m_positions.first(to);
        if (f < 0 || (t >= 0 && t <= f))
            return;
        int const stop = t >= 0 ? t : int(m_chain.size());
        for (int i = f + 1; i < stop; ++i)
            m_points.push_back(plainPoint(*m_chain[std::size_t(i)]));
    }

    // The curves of the ordered raw curves; k counts them, last marks the
    // highest entry of the order table.
    void build(std::map<int, ZelCurve*> const& order)
    {
        std::size_t const m = order.size();
        std::size_t k = 0;
        for (auto const& entry : order) {
            ZelCurve const& c = *entry.second;
            bool const last = k + 1 == m;
            PointHandle const from = k == 0 ? m_start : m_previous->p2();
            PointHandle a, b;
            if (coincide(*c.p1(), *from)) {
                a = from;
            } else {
                fill(*from, *c.p1());
                a = c.p1();
                m_points.push_back(a);
            }
            if (last && coincide(*c.p2(), *m_end)) {
                b = m_end;
            } else {
                b = c.p2();
                m_points.push_back(b);
                if (last)
                    fill(*b, *m_end);
            }
            CurveHandle curve = boost::make_shared<ZelCurve>(a, b);
            ZelPoint& control = *curve->control();
            control.setCategory(ZelPoint::ControlPoint);
            if (PointHandle const raw = c.control()) {
                control.x = raw->x;
                control.y = raw->y;
                control.gradingOffsets = raw->gradingOffsets;
            }
            m_result.push_back(curve);
            m_previous = curve;
            ++k;
        }
    }

    std::vector<CurveHandle> take() { return std::move(m_result); }

private:
    PointHandle m_start;
    PointHandle m_end;
    std::vector<Point*> const& m_chain;
    ChainPositions m_positions;
    std::vector<PointHandle>& m_points;
    CurveHandle m_previous;
    std::vector<CurveHandle> m_result;
};

std::vector<CurveHandle> inflexionCurves(PointHandle start, PointHandle end, std::vector<Point*> const& chain,
                                         RuleTable& rules, std::vector<Point> const& run,
                                         std::vector<PointHandle>& points, InflexionFitter fitter)
{
    ZEL_ASSERT(start && end && fitter);
    if (coincide(*start, *end)) {
        appendPlainPoints(run, points);
        return std::vector<CurveHandle>();
    }
    // Repeated vertices have no direction between them: the shape measures
    // of the fit refuse them.
    std::vector<Point*> fitted = withoutRepeats(chain);

    std::vector<ZelCurve*> raw;
    try {
        fitter(fitted, raw, rules);
    } catch (...) {
        RawCurves const freed(raw);
        throw;
    }
    RawCurves const owned(raw);
    CurveChainBuilder builder(start, end, fitted, points);
    // Along the run by the chain index of each curve's first end; a later
    // curve at the same index takes the place of the earlier one. A first
    // end on no chain point, or on the end corner, starts no curve of the run.
    int const endIndex = int(fitted.size()) - 1;
    std::map<int, ZelCurve*> order;
    for (ZelCurve* c : raw) {
        if (!c || !c->p1() || !c->p2())
            continue;
        int const index = builder.positions().first(*c->p1());
        if (index < 0 || index >= endIndex)
            continue;
        order[index] = c;
    }
    // none of them starts on the run: as when the fitter gives no curve
    if (order.empty()) {
        appendPlainPoints(run, points);
        return std::vector<CurveHandle>();
    }
    builder.build(order);
    return builder.take();
}

} // namespace

std::vector<CurveHandle> createCurve(PointHandle start, PointHandle end, std::vector<Point*> chain, RuleTable& rules,
                                     std::vector<Point> const& run, std::vector<PointHandle>& points)
{
    return inflexionCurves(start, end, chain, rules, run, points, &Traiter_Points_Inflexion);
}

std::vector<CurveHandle> createCurve(PointHandle start, PointHandle end, std::vector<Point*> chain, RuleTable& rules,
                                     std::vector<Point> const& run, std::vector<PointHandle>& points,
                                     InflexionFitter fitter)
{
    return inflexionCurves(start, end, chain, rules, run, points, fitter);
}

void deleteVector(std::vector<Point*>& chain, PointHandle from, PointHandle to, std::vector<PointHandle>& points)
{
    ZEL_ASSERT(from && to);
    bool inside = false;
    for (Point const* p : chain) {
        ZEL_ASSERT(p);
        if (coincide(*p, *to))
            break;
        if (inside)
            points.push_back(plainPoint(*p));
        if (coincide(*p, *from))
            inside = true;
    }
}

void releaseGradedCopies(std::map<int, std::vector<Point*>>& copies, std::vector<Point*> const& chain)
{
    std::vector<Point*> records;
    for (auto const& entry : copies)
        records.insert(records.end(), entry.second.begin(), entry.second.end());
    copies.clear();
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    std::vector<Point*> own(chain);
    std::sort(own.begin(), own.end());
    for (Point* p : records)
        if (p && !std::binary_search(own.begin(), own.end(), p))
            delete p;
}

std::vector<CurveHandle> convertToCurveList(PointHandle start, PointHandle end, std::vector<Point> const& run,
                                            RuleTable& rules, std::vector<PointHandle>& points)
{
    return convertToCurveList(start, end, run, rules, points, &Traiter_Points_Inflexion);
}

std::vector<CurveHandle> convertToCurveList(PointHandle start, PointHandle end, std::vector<Point> const& run,
                                            RuleTable& rules, std::vector<PointHandle>& points,
                                            InflexionFitter fitter)
{
    ZEL_ASSERT(start && end && fitter);
    // A run that closes on its own corner: no curve can join the corner to itself.
    if (coincide(*start, *end)) {
        appendPlainPoints(run, points);
        return std::vector<CurveHandle>();
    }

    // The chain: fresh records of the corners and the run, x, y and offsets only.
    std::vector<std::unique_ptr<Point>> records;
    records.reserve(run.size() + 2);
    auto add = [&records](double x, double y, std::vector<Point2D> const& grading) {
        records.emplace_back(new Point(x, y));
        records.back()->grading = grading;
    };
    add(start->x, start->y, start->gradingOffsets);
    for (Point const& v : run)
        add(v.x, v.y, v.grading);
    add(end->x, end->y, end->gradingOffsets);
    std::vector<Point*> chain;
    chain.reserve(records.size());
    for (auto const& r : records)
        chain.push_back(r.get());

    if (isoldVersion)
        return inflexionCurves(start, end, chain, rules, run, points, fitter);

    // The chunked fit, graded by the per-size copies of the chain.
    std::map<int, std::vector<Point*>> copies;
    struct Release {
        std::map<int, std::vector<Point*>>& copies;
        std::vector<Point*> const& chain;
        ~Release() { releaseGradedCopies(copies, chain); }
    } const release{copies, chain};
    bool const graded = setPoint(rules, chain, copies);
    return createCurve(start, end, chain, rules, points, graded, copies);
}

} // namespace DXF
} // namespace ZelSystem
