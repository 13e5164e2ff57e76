#pragma once
// A run of curve-point vertices between two corners of a contour becomes
// host quadratic curves on the contour's own points, by one of two
// methods: the inflexion method (the run cut at its inflexions and fitted
// within a tolerance) or the chunked fit (Pieces/ChunkedFit.h).
#include "DXFRecords.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <vector>

namespace ZelSystem {
namespace DXF {

class RuleTable;

// The curve method: true the inflexion method, false the chunked fit.
// Initially true; the AAMA options set it.
extern bool isoldVersion;

// The fitter of the inflexion method: fills curves, made with new and
// owned by the caller, for a chain of points (Traiter_Points_Inflexion).
using InflexionFitter = bool (*)(std::vector<Point*>& chain, std::vector<ZelCurve*>& curves, RuleTable& rules);

// The curves from start to end through the run (the curve-point vertices
// between the two corners, in contour order), in run order, by the method
// isoldVersion chooses. Appends to points, in run order, the new host
// points strictly between the corners: the curve junctions, and as plain
// points (category 1, with their vertex's offsets) the run vertices no
// curve covers. Curve ends on a corner are the caller's own handles. When
// the two corners coincide no curve is made and every run vertex becomes a
// plain point. Null corners are an AssertionError.
std::vector<boost::shared_ptr<ZelCurve>> convertToCurveList(boost::shared_ptr<ZelPoint> start,
                                                            boost::shared_ptr<ZelPoint> end,
                                                            std::vector<Point> const& run, RuleTable& rules,
                                                            std::vector<boost::shared_ptr<ZelPoint>>& points);
// The same with the inflexion method's fitter given.
std::vector<boost::shared_ptr<ZelCurve>> convertToCurveList(boost::shared_ptr<ZelPoint> start,
                                                            boost::shared_ptr<ZelPoint> end,
                                                            std::vector<Point> const& run, RuleTable& rules,
                                                            std::vector<boost::shared_ptr<ZelPoint>>& points,
                                                            InflexionFitter fitter);

// The inflexion method on a chain (start corner, run vertices, end corner).
// Vertices that repeat the one before are left out of the fit. A curve
// whose first end lies on no chain point before the end corner is left
// out; when no curve is left, or the corners coincide, the run vertices
// become plain points and no curve is made. Every curve the fitter made is
// freed before the return.
std::vector<boost::shared_ptr<ZelCurve>> createCurve(boost::shared_ptr<ZelPoint> start,
                                                     boost::shared_ptr<ZelPoint> end, std::vector<Point*> chain,
                                                     RuleTable& rules, std::vector<Point> const& run,
                                                     std::vector<boost::shared_ptr<ZelPoint>>& points);
// The same with the fitter given.
std::vector<boost::shared_ptr<ZelCurve>> createCurve(boost::shared_ptr<ZelPoint> start,
                                                     boost::shared_ptr<ZelPoint> end, std::vector<Point*> chain,
                                                     RuleTable& rules, std::vector<Point> const& run,
                                                     std::vector<boost::shared_ptr<ZelPoint>>& points,
                                                     InflexionFitter fitter);

// Appends a plain point for each chain entry after the first one at from's
// position and before the next one at to's position (positions within
// 1e-12 per axis); nothing when to's comes first. Deletes nothing.
void deleteVector(std::vector<Point*>& chain, boost::shared_ptr<ZelPoint> from, boost::shared_ptr<ZelPoint> to,
                  std::vector<boost::shared_ptr<ZelPoint>>& points);

// Deletes the records of a map of graded copies, each once, except the
// chain's own records that the map may hold; empties the map.
void releaseGradedCopies(std::map<int, std::vector<Point*>>& copies, std::vector<Point*> const& chain);

} // namespace DXF
} // namespace ZelSystem
