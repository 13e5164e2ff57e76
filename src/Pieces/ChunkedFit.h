#pragma once
// The chunked curve method: a chain of points cut into chunks of at most
// ten points, each chunk one quadratic curve with its ends fixed and the
// least-squares control under chord-length parameters; graded per size by
// running the same fit on each size's copy of the chain.
#include "AssertionError.h"
#include "DXFRecords.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

namespace ZelSystem {
namespace DXF {

class RuleTable;

// The curves of the chain from start to end, one per chunk, in chain order.
// Consecutive curves share a new junction point (category 1) on the chain
// point their chunks share; the junctions are appended to points. Every
// control point gets category 3. With graded true, every control and
// junction point gets one offset per size of the table's nest, from the
// map of graded copies (chain position -> one record per size); a map
// that does not cover every chain position with a record per size grades
// nothing. The caller keeps the chain records and the copies.
std::vector<boost::shared_ptr<ZelCurve>> createCurve(boost::shared_ptr<ZelPoint> start,
                                                     boost::shared_ptr<ZelPoint> end, std::vector<Point*> chain,
                                                     RuleTable& rules,
                                                     std::vector<boost::shared_ptr<ZelPoint>>& points, bool graded,
                                                     std::map<int, std::vector<Point*>> copies);

// Chunks 0, 1, ... of at most ten points; chunk c + 1 begins with the last
// point of chunk c, and the last chunk holds at least two points. Fewer
// than two points give no chunk.
std::map<int, std::vector<Point*>> vectorTomap(std::vector<Point*> chain);

// Per chain of the map (keys 0, 1, ...): the control of chunk 0, then for
// each later chunk its first point and its control.
std::map<int, std::vector<Point>> mapTomap(std::map<int, std::vector<Point*>> chains);

// The least-squares control point of the quadratic curve from the first to
// the last point, with chord-length parameters; a segment shorter than
// 1e-6 counts 1e-5. Every field of the result is zero but x and y. One
// point gives a copy of it, two points their midpoint. Reads x and y only.
template <typename T>
T geoQuadricBezierFitting(std::vector<T*> const& points)
{
    ZEL_ASSERT(!points.empty());
    std::size_t const n = points.size();
    std::vector<double> d(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        double const dx = points[i]->x - points[i - 1]->x;
        double const dy = points[i]->y - points[i - 1]->y;
        double s = std::sqrt(dx * dx + dy * dy);
        if (s < 1e-6)
            s = 1e-5;
        d[i] = d[i - 1] + s;
    }
    double const total = d[n - 1];
    if (total == 0.0)
        return *points[0];

    T const& first = *points[0];
    T const& last = *points[n - 1];
    T control = T();
    if (n == 2) {
        control.x = (first.x + last.x) * 0.5;
        control.y = (first.y + last.y) * 0.5;
        return control;
    }
    double sbb = 0.0, s0 = 0.0, s2 = 0.0, sx = 0.0, sy = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        double const t = d[i] / total;
        double const b0 = (1.0 - t) * (1.0 - t);
        double const b1 = 2.0 * t * (1.0 - t);
        double const b2 = t * t;
        sbb += b1 * b1;
        s0 += b0 * b1;
        s2 += b2 * b1;
        sx += b1 * points[i]->x;
        sy += b1 * points[i]->y;
    }
    control.x = (sx - s0 * first.x - s2 * last.x) / sbb;
    control.y = (sy - s0 * first.y - s2 * last.y) / sbb;
    return control;
}

} // namespace DXF
} // namespace ZelSystem
