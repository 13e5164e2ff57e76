// Curve runs between two corners, read from arbitrary bytes like the curve
// pipeline's runs (16-bit steps): the first point is the start corner, the
// last the end corner. The first byte picks the method and the grading.
#include "AssertionError.h"
#include "Grading/RuleTable.h"
#include "Pieces/CurveRuns.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <QBuffer>
#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

namespace {

RuleTable& table(bool graded)
{
    static RuleTable none;
    static RuleTable three;
    static bool filled = false;
    if (!filled) {
        QByteArray text("SIZE LIST: S M L\nSAMPLE SIZE: M\n");
        QBuffer buffer(&text);
        three.parse(buffer, 1.0);
        filled = true;
    }
    return graded ? three : none;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    bool const graded = data[0] & 1;
    bool const inflexion = data[0] & 2;
    double const step = (data[0] >> 2) == 0 ? 1e-6 : (data[0] >> 2) / 4.0;
    ++data;
    --size;
    std::vector<Point> all;
    double x = 0.0, y = 0.0;
    for (size_t i = 0; i + 4 <= size && all.size() < 400; i += 4) {
        int16_t dx, dy;
        std::memcpy(&dx, data + i, 2);
        std::memcpy(&dy, data + i + 2, 2);
        x += dx * step;
        y += dy * step;
        Point p(x, y);
        p.kind = 2;
        if (graded)
            p.grading = {Point2D(dx * 1e-3, 0.0), Point2D(), Point2D(0.0, dy * 1e-3)};
        all.push_back(p);
    }
    if (all.size() < 2)
        return 0;
    long const curvesBefore = ZelCurve::liveCount();
    long const pointsBefore = ZelPoint::liveCount();
    {
        boost::shared_ptr<ZelPoint> start(new ZelPoint(all.front().x, all.front().y, ZelPoint::Corner));
        boost::shared_ptr<ZelPoint> end(new ZelPoint(all.back().x, all.back().y, ZelPoint::Corner));
        start->gradingOffsets = all.front().grading;
        end->gradingOffsets = all.back().grading;
        std::vector<Point> const run(all.begin() + 1, all.end() - 1);
        std::vector<boost::shared_ptr<ZelPoint>> points;
        isoldVersion = inflexion;
        try {
            std::vector<boost::shared_ptr<ZelCurve>> const curves =
                convertToCurveList(start, end, run, table(graded), points);
            // every curve stands on the corners or on the points handed back
            for (auto const& c : curves) {
                if (!c || !c->control())
                    std::abort();
                for (auto const& p : {c->p1(), c->p2()})
                    if (p != start && p != end && std::find(points.begin(), points.end(), p) == points.end())
                        std::abort();
            }
        } catch (AssertionError const&) {
            // a broken precondition is reported by the importer, not a crash
        }
        isoldVersion = true;
    }
    if (ZelCurve::liveCount() != curvesBefore || ZelPoint::liveCount() != pointsBefore)
        std::abort();  // something outlived its call
    return 0;
}
