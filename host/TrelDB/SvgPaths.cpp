/*
 * Turns a contour's points and curves into SVG path text and fillable outlines. contourRuns walks
 * the contour once, maps it through a CellMap and copies the coordinates into PathRun stretches,
 * so later stages work in drawing units and no longer need the contour. pathData writes such
 * stretches as text. fillOutlines first joins them into rings of one direction, with Line holding
 * the ring being built.
 */
#include "TrelDB/SvgPaths.h"

#include "TrelDB/ZelContour.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace ZelSystem {
namespace DocumentDump {

// QByteArray::number ignores the locale, so the decimal separator is a point, and format 'f' gives
// no exponent.
QByteArray svgNumber(double v) { return std::isfinite(v) ? QByteArray::number(v, 'f', 2) : QByteArray("0"); }

QByteArray xmlText(QString const& text)
{
    QString out;
    // toUcs4 joins surrogate pairs, so a character above 0xFFFF is tested and written as one code.
    for (uint c : text.toUcs4()) {
        bool const allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                             || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            continue;
        switch (c) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        default: out += QString::fromUcs4(&c, 1);
        }
    }
    return out.toUtf8();
}

QByteArray svgStart(double width, double height, QString const& title)
{
    QByteArray const w = svgNumber(width), h = svgNumber(height);
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w
           + ' ' + h + "\" font-family=\"sans-serif\">\n";
    out += "<title>" + xmlText(title) + "</title>\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n";
    return out;
}

// A finite position can still overflow when scaled, hence the second check; in that case out has
// been written although the result is false.
bool CellMap::map(ZelPoint const* p, Point2D& out) const
{
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y))
        return false;
    out = Point2D(sx(p->x), sy(p->y));
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// With points A B C D and a curve from B to D, the walk gives one run from A: straight to B, then
// curved to D. C is passed over because the curve replaces the way through it.
std::vector<PathRun> contourRuns(ZelContour const& contour, CellMap const& map)
{
    // Plain pointers are enough here because the contour holds the handles during the call. They
    // also serve as identity: a curve fits a point only if both share the same ZelPoint object,
    // not merely equal coordinates.
    std::vector<ZelPoint const*> points;
    std::vector<ZelCurve const*> curves;
    for (ZelContour::Element const& e : contour.elements()) {
        // An element with neither handle is dropped, so its neighbours are joined directly,
        // whereas a point that cannot be mapped breaks the line.
        if (e.curve)
            curves.push_back(e.curve.get());
        else if (e.point)
            points.push_back(e.point.get());
    }
    // Where each point stands in the order, and the curves that start at it,
    // in their order. A curve passed over at one place cannot be taken at a
    // later one, so each point's curves are looked at once.
    std::unordered_map<ZelPoint const*, std::vector<std::size_t>> positions;
    // A point may occur more than once, as when a contour ends on its first point. Its places are
    // stored in ascending order, which the binary search below relies on.
    for (std::size_t i = 0; i < points.size(); ++i)
        positions[points[i]].push_back(i);
    struct Starting {
        std::vector<std::size_t> curves;
        std::size_t next = 0;
    };
    std::unordered_map<ZelPoint const*, Starting> starting;
    for (std::size_t k = 0; k < curves.size(); ++k)
        starting[curves[k]->p1().get()].curves.push_back(k);
    // The first place of p after position i, or none.
    auto laterPlace = [&positions](ZelPoint const* p, std::size_t i, std::size_t& place) {
        auto found = positions.find(p);
        if (found == positions.end())
            return false;
        // upper_bound finds a place strictly after i, so taking a curve moves the walk forward.
        // For the order A B A, a curve from B (place 1) to A ends at place 2, not 0.
        auto after = std::upper_bound(found->second.begin(), found->second.end(), i);
        if (after == found->second.end())
            return false;
        place = *after;
        return true;
    };

    std::vector<bool> used(curves.size(), false);
    std::vector<PathRun> runs;
    bool penDown = false;  // the pen stands on points[i], at the end of runs.back()
    std::size_t i = 0;
    while (i < points.size()) {
        Point2D at;
        if (!map.map(points[i], at)) {
            penDown = false;
            ++i;
            continue;
        }
        if (!penDown) {
            // If no step follows, the run stays a lone start: pathData writes just its "M", and
            // fillOutlines skips it.
            runs.push_back(PathRun{at, {}});
            penDown = true;
        }
        bool curved = false;
        auto from = starting.find(points[i]);
        if (from != starting.end()) {
            Starting& s = from->second;
            while (s.next < s.curves.size() && !curved) {
                // The cursor advances whether or not the curve fits. When one is taken the loop
                // stops, and the rest wait for another occurrence of this point or for the last
                // loop.
                std::size_t const k = s.curves[s.next++];
                ZelCurve const* c = curves[k];
                Point2D control, to;
                std::size_t end = 0;
                if (!map.map(c->control().get(), control) || !map.map(c->p2().get(), to)
                    || !laterPlace(c->p2().get(), i, end))
                    continue;
                used[k] = true;
                runs.back().steps.push_back({true, control, to});
                // The pen stays down: the curve's end was just mapped, and it is the point the
                // walk continues from.
                i = end;
                curved = true;
            }
        }
        if (curved)
            continue;
        Point2D next;
        if (i + 1 < points.size() && map.map(points[i + 1], next))
            runs.back().steps.push_back({false, Point2D(), next});
        else
            penDown = false;
        ++i;
    }
    // Curves the walk did not take are drawn alone, provided all three of their points can be
    // mapped.
    for (std::size_t k = 0; k < curves.size(); ++k) {
        ZelCurve const* c = curves[k];
        Point2D p1, control, p2;
        if (used[k] || !map.map(c->p1().get(), p1) || !map.map(c->control().get(), control)
            || !map.map(c->p2().get(), p2))
            continue;
        runs.push_back(PathRun{p1, {{true, control, p2}}});
    }
    return runs;
}

QByteArray pathData(std::vector<PathRun> const& runs, bool closed)
{
    QByteArray d;
    auto at = [&d](Point2D const& p) {
        d += svgNumber(p.x);
        d += ' ';
        d += svgNumber(p.y);
    };
    for (PathRun const& run : runs) {
        d += d.isEmpty() ? "M " : " M ";
        at(run.from);
        for (PathRun::Step const& s : run.steps) {
            if (s.curved) {
                d += " Q ";
                at(s.control);
                d += ' ';
            } else {
                d += " L ";
            }
            at(s.to);
        }
        if (closed)
            d += " Z";
    }
    return d;
}

namespace {

double cross(Point2D const& a, Point2D const& b) { return a.x * b.y - a.y * b.x; }

// Twice the signed area a closed run encloses (positive counter-clockwise
// in the run's own axes); a quadratic counts exactly.
double doubleArea(PathRun const& run)
{
    double sum = 0.0;
    Point2D at = run.from;
    for (PathRun::Step const& s : run.steps) {
        sum += s.curved ? (cross(at, s.to) + 2.0 * (cross(at, s.control) + cross(s.control, s.to))) / 3.0
                        : cross(at, s.to);
        at = s.to;
    }
    return sum + cross(at, run.from);
}

// Each step keeps its control but now ends where it used to begin: A to B to C becomes C to B to
// A.
PathRun reversed(PathRun const& run)
{
    PathRun out{run.end(), {}};
    for (std::size_t j = run.steps.size(); j-- > 0;) {
        PathRun::Step const& s = run.steps[j];
        out.steps.push_back({s.curved, s.control, j > 0 ? run.steps[j - 1].to : run.from});
    }
    return out;
}

// A line being followed: its stretches in order, each starting where the one before ends.
class Line {
public:
    bool empty() const { return m_parts.empty(); }
    Point2D const& start() const { return m_start; }
    Point2D const& end() const { return m_end; }

    void startWith(PathRun const& run)
    {
        // Only the address is kept, so the runs must stay in place until whole() has copied their
        // steps.
        m_parts.assign(1, &run);
        m_start = run.from;
        m_end = run.end();
    }
    void append(PathRun const& run)
    {
        m_parts.push_back(&run);
        m_end = run.end();
    }
    void prepend(PathRun const& run)
    {
        m_parts.push_front(&run);
        m_start = run.from;
    }
    void clear() { m_parts.clear(); }

    // The start of each later part is dropped, so a gap within the tolerance closes by itself: the
    // next step simply begins at the previous end.
    PathRun whole() const
    {
        PathRun out{m_start, {}};
        for (PathRun const* part : m_parts)
            out.steps.insert(out.steps.end(), part->steps.begin(), part->steps.end());
        return out;
    }

private:
    std::deque<PathRun const*> m_parts;
    Point2D m_start;
    Point2D m_end;
};

} // namespace

// Each run is compared only with the line being built, so the order of runs matters. After B to C,
// a run A to B is put in front and gives A to C. Runs that meet head to head or tail to tail are
// not joined.
std::vector<PathRun> fillOutlines(std::vector<PathRun> const& runs, double tolerance)
{
    auto meet = [tolerance](Point2D const& a, Point2D const& b) { return std::hypot(a.x - b.x, a.y - b.y) <= tolerance; };
    std::vector<PathRun> outlines;
    Line line;
    auto finish = [&outlines, &line] {
        PathRun outline = line.whole();
        line.clear();
        // The sign gives the direction, and negative outlines are turned round. A single straight
        // stretch there and back sums to zero and is dropped.
        double const area = doubleArea(outline);
        if (area < 0)
            outlines.push_back(reversed(outline));
        else if (area > 0)
            outlines.push_back(std::move(outline));
    };
    for (PathRun const& run : runs) {
        if (run.steps.empty())
            continue;
        if (!line.empty()) {
            if (meet(line.end(), run.from))
                line.append(run);
            else if (meet(line.start(), run.end()))
                line.prepend(run);
            else
                finish();
        }
        // Reached with an empty line at the beginning, after a closed ring, or when finish() has
        // just ended a line this run did not fit.
        if (line.empty())
            line.startWith(run);
        // Tested after every run, so a single run that returns to its own start is a ring at once,
        // and later runs cannot attach to it.
        if (meet(line.start(), line.end()))
            finish();
    }
    if (!line.empty())
        finish();
    return outlines;
}

} // namespace DocumentDump
} // namespace ZelSystem
