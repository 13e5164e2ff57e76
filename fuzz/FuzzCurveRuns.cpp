// Curve runs between two corners, read from arbitrary bytes like the curve
// pipeline's runs (16-bit steps): the first point is the start corner, the
// last the end corner. The first byte picks the method and the grading.
#include "AssertionError.h"
#include "FuzzSupport.h"
#include "Grading/RuleTable.h"
#include "Pieces/CurveRuns.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <algorithm>
#include <cstdlib>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    bool const graded = data[0] & 1;
    bool const inflexion = data[0] & 2;
    double const step = (data[0] >> 2) == 0 ? 1e-6 : (data[0] >> 2) / 4.0;
    ++data;
    --size;
    std::vector<Point> const all = TrelFuzz::readRun(data, size, step, graded);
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
                convertToCurveList(start, end, run, TrelFuzz::sizeTable(graded), points);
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
