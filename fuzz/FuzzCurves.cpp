// The curve pipeline over runs of points read from arbitrary bytes: 16-bit
// steps, so runs turn, double back, repeat and meet themselves. The first
// byte picks the grading (none or three sizes with per-point offsets).
#include "AssertionError.h"
#include "FuzzSupport.h"
#include "Grading/RuleTable.h"
#include "Source/CrbeCreateurs.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"
#include "ZelCore/HostRecord.h"

#include <cstdlib>
#include <memory>

using namespace ZelSystem;
using namespace ZelSystem::DXF;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    ZelSystem::HostRecord::instance().clear();  // every input starts with an empty record
    if (size < 1)
        return 0;
    bool const graded = data[0] & 1;
    double const step = (data[0] >> 1) == 0 ? 1e-6 : (data[0] >> 1) / 8.0;
    ++data;
    --size;
    std::vector<Point> run = TrelFuzz::readRun(data, size, step, graded);
    if (run.empty())
        return 0;
    std::vector<Point*> points;
    for (Point& p : run)
        points.push_back(&p);
    long const curvesBefore = ZelCurve::liveCount();
    long const pointsBefore = ZelPoint::liveCount();
    std::vector<ZelCurve*> curves;
    try {
        Traiter_Points_Inflexion(points, curves, TrelFuzz::sizeTable(graded));
    } catch (AssertionError const&) {
        // a broken precondition is reported by the importer, not a crash
        if (!curves.empty())
            std::abort();  // the pipeline deletes its curves before rethrowing
    }
    for (ZelCurve* c : curves) {
        if (!c)
            std::abort();
        delete c;
    }
    if (ZelCurve::liveCount() != curvesBefore || ZelPoint::liveCount() != pointsBefore)
        std::abort();  // a temporary outlived its call
    return 0;
}
