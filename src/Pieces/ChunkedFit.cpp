/*
 * Fits a long chain of points with a run of quadratic curves and grades their points per size.
 * createCurve cuts the chain with vectorTomap, builds one curve per chunk and collects the points
 * to grade. gradePoints then sends each size's copy of the chain through mapTomap, which cuts and
 * fits it the same way. The results are matched by position in the list, so both sides must list
 * controls and junctions in the same order.
 */
#include "Pieces/ChunkedFit.h"

#include "Grading/RuleTable.h"
#include "HostPoints.h"
#include "TrelDB/Grading.h"

#include <cstddef>
#include <boost/make_shared.hpp>

namespace ZelSystem {
namespace DXF {

namespace {

int const kChunkSize = 10;

// The control of a chunk: fitted over more than two points, else the
// midpoint of the two ends given.
Point chunkControl(std::vector<Point*> const& chunk, double ax, double ay, double bx, double by)
{
    // Two points leave nothing to fit, so the midpoint is taken from the ends passed in.
    // createCurve passes the ends of the curve, which need not coincide with the chain points.
    if (chunk.size() > 2)
        return geoQuadricBezierFitting(chunk);
    Point control;
    control.x = (ax + bx) * 0.5;
    control.y = (ay + by) * 0.5;
    return control;
}

// Whether the copies hold, for every chain position 0 .. n-1 and nothing
// else, one record per size: without that the sizes' chains cannot be cut
// like the chain itself.
bool copiesCoverChain(std::map<int, std::vector<Point*>> const& copies, std::size_t n, int sizes)
{
    if (copies.size() != n)
        return false;
    int expected = 0;
    for (auto const& entry : copies) {
        // Keys come in ascending order, so counting along with them proves there is no gap: keys
        // 0, 1, 3 fail at 3. Records beyond the number of sizes are allowed and are not read.
        if (entry.first != expected++ || entry.second.size() < std::size_t(sizes))
            return false;
        for (int s = 0; s < sizes; ++s)
            if (!entry.second[std::size_t(s)])
                return false;
    }
    return true;
}

// Gives each graded point (control of curve 0, then junction and control
// of each later curve) its offset per size: the same point of the size's
// copy of the chain, less the point itself.
void gradePoints(RuleTable& rules, std::map<int, std::vector<Point*>> const& copies, std::size_t chainSize,
                 std::vector<boost::shared_ptr<ZelPoint>> const& graded)
{
    int const sizes = rules.gradingNest().sizeNumberList().size();
    // Leaves the offsets of the points as they were.
    if (!copiesCoverChain(copies, chainSize, sizes))
        return;
    std::map<int, std::vector<Point*>> chains;
    if (sizes > 0 && !copies.empty()) {
        for (int s = 0; s < sizes; ++s) {
            // Turns the map round, from chain position and then size to size and then chain
            // position, so that each size has a chain of its own.
            std::vector<Point*>& chain = chains[s];
            chain.reserve(copies.size());
            for (auto const& entry : copies)
                chain.push_back(entry.second[std::size_t(s)]);
        }
    }
    std::map<int, std::vector<Point>> const controls = mapTomap(chains);
    // Chains of equal length are cut into equally many chunks, so a size yields one point for each
    // graded point, 2m - 1 for m chunks.
    for (auto const& entry : controls)
        ZEL_ASSERT(entry.second.size() == graded.size());
    for (std::size_t k = 0; k < graded.size(); ++k) {
        ZelPoint& h = *graded[k];
        std::vector<Point2D> offsets;
        offsets.reserve(controls.size());
        for (auto const& entry : controls) {
            Point const& q = entry.second[k];
            // A size whose control lies at x = 12 against 10 here gets an x offset of 2.
            offsets.emplace_back(q.x - h.x, q.y - h.y);
        }
        h.gradingOffsets = offsets;
    }
}

} // namespace

std::map<int, std::vector<Point*>> vectorTomap(std::vector<Point*> chain)
{
    std::map<int, std::vector<Point*>> chunks;
    if (chain.empty())
        return chunks;
    std::vector<Point*> working;
    int number = 0;
    int counter = 1;
    for (Point* p : chain) {
        working.push_back(p);
        if (counter < kChunkSize) {
            ++counter;
            continue;
        }
        // Of 25 points, chunk 0 takes positions 0 to 9, chunk 1 takes 9 to 18 and chunk 2 takes 18
        // to 24. The counter restarts at 2 because the shared point already fills the first place.
        if (working.size() == std::size_t(kChunkSize)) {
            chunks[number] = working;
            working.assign(1, p);
            ++number;
            counter = 2;
        }
    }
    // When the chain ends exactly on a full chunk, as with 19 points, only the shared point is
    // left over and makes no chunk.
    if (working.size() >= 2)
        chunks[number] = working;
    return chunks;
}

std::map<int, std::vector<Point>> mapTomap(std::map<int, std::vector<Point*>> chains)
{
    std::map<int, std::vector<Point>> result;
    int const count = int(chains.size());
    for (int k = 0; k < count; ++k) {
        auto const found = chains.find(k);
        std::vector<Point> out;
        // A key missing from 0 to count - 1 gives an empty list, so the result still has count
        // entries.
        if (found != chains.end()) {
            std::map<int, std::vector<Point*>> const chunks = vectorTomap(found->second);
            // The empty case is split off because 2 * 0 - 1 would wrap round to a huge unsigned
            // size.
            out.reserve(chunks.empty() ? 0 : 2 * chunks.size() - 1);
            for (auto const& entry : chunks) {
                std::vector<Point*> const& chunk = entry.second;
                Point const& first = *chunk.front();
                Point const& last = *chunk.back();
                Point const control = chunkControl(chunk, first.x, first.y, last.x, last.y);
                if (entry.first > 0)
                    out.push_back(first);
                out.push_back(control);
            }
        }
        result[k] = std::move(out);
    }
    return result;
}

std::vector<boost::shared_ptr<ZelCurve>> createCurve(boost::shared_ptr<ZelPoint> start,
                                                     boost::shared_ptr<ZelPoint> end, std::vector<Point*> chain,
                                                     RuleTable& rules,
                                                     std::vector<boost::shared_ptr<ZelPoint>>& points, bool graded,
                                                     std::map<int, std::vector<Point*>> copies)
{
    // Checked before anything is built, so a null pointer is caught while points is still
    // unchanged.
    ZEL_ASSERT(start && end);
    for (Point const* p : chain)
        ZEL_ASSERT(p);

    std::map<int, std::vector<Point*>> const chunks = vectorTomap(chain);
    int const m = int(chunks.size());
    std::vector<boost::shared_ptr<ZelCurve>> result;
    result.reserve(std::size_t(m));
    std::vector<boost::shared_ptr<ZelPoint>> gradedPoints;  // control 0, then junction and control per curve
    gradedPoints.reserve(m > 0 ? std::size_t(2 * m - 1) : 0);
    boost::shared_ptr<ZelPoint> junction;
    for (auto const& entry : chunks) {
        int const c = entry.first;
        std::vector<Point*> const& chunk = entry.second;
        Point const& last = *chunk.back();
        boost::shared_ptr<ZelCurve> curve;
        // A single chunk runs straight from start to end and adds no junction.
        if (m == 1) {
            curve = boost::make_shared<ZelCurve>(start, end);
        } else if (c < m - 1) {
            // The old junction has to be taken before the next line replaces it, or the curve
            // would begin at its own end.
            boost::shared_ptr<ZelPoint> const from = c == 0 ? start : junction;
            junction = newHostPoint(last.x, last.y, ZelPoint::Corner);
            points.push_back(junction);
            curve = boost::make_shared<ZelCurve>(from, junction);
        } else {
            curve = boost::make_shared<ZelCurve>(junction, end);
        }
        Point const control = chunkControl(chunk, curve->p1()->x, curve->p1()->y, curve->p2()->x, curve->p2()->y);
        curve->control()->setCategory(ZelPoint::ControlPoint);
        curve->control()->x = control.x;
        curve->control()->y = control.y;
        result.push_back(curve);
        // The order must stay that of mapTomap: three chunks give control 0, junction, control 1,
        // junction, control 2. The start and end points are left out and get no offsets here.
        if (c > 0)
            gradedPoints.push_back(curve->p1());
        gradedPoints.push_back(curve->control());
    }
    // Runs after the loop because the offsets are measured from the final positions of the
    // controls and junctions.
    if (graded)
        gradePoints(rules, copies, chain.size(), gradedPoints);
    return result;
}

} // namespace DXF
} // namespace ZelSystem
