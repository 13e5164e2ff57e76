#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/ZelPoint.h"
#include <boost/shared_ptr.hpp>
#include <vector>

namespace ZelSystem {

// A quadratic curve between two shared points, with a control point and,
// once allocated, ten sample points (sample 0 is p1, sample 9 is p2).
class TRELDB_API ZelCurve {
public:
    ZelCurve(boost::shared_ptr<ZelPoint> p1, boost::shared_ptr<ZelPoint> p2);
    ZelCurve(ZelCurve const&) = delete;
    ZelCurve& operator=(ZelCurve const&) = delete;
    ~ZelCurve();

    boost::shared_ptr<ZelPoint> p1() const { return m_p1; }
    boost::shared_ptr<ZelPoint> p2() const { return m_p2; }
    boost::shared_ptr<ZelPoint> control() const { return m_control; }

    // Gives the curve its ten samples; 1..8 start on the chord p1-p2.
    void Allouer_Points_Internes();
    // The sample handles (a new vector each call; empty before allocation).
    std::vector<boost::shared_ptr<ZelPoint>> bezier() const { return m_samples; }

    // Test hook: ZelCurve objects alive in the process.
    static long liveCount();

private:
    boost::shared_ptr<ZelPoint> m_p1;
    boost::shared_ptr<ZelPoint> m_p2;
    boost::shared_ptr<ZelPoint> m_control;
    std::vector<boost::shared_ptr<ZelPoint>> m_samples;
};

} // namespace ZelSystem
