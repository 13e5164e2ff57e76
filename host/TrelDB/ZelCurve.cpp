/*
 * Builds a curve on two shared end points. The control point and the eight inner samples are the
 * curve's own new points, and the samples exist only after Allouer_Points_Internes.
 */
#include "TrelDB/ZelCurve.h"
#include <atomic>
#include <boost/make_shared.hpp>

namespace ZelSystem {
namespace {
std::atomic<long> g_liveCurves{0};
}

ZelCurve::ZelCurve(boost::shared_ptr<ZelPoint> p1, boost::shared_ptr<ZelPoint> p2)
    : m_p1(p1), m_p2(p2)
{
    // The control starts midway between the ends, so the curve begins straight; if an end is null
    // it starts at (0, 0).
    double cx = 0.0, cy = 0.0;
    if (m_p1 && m_p2) {
        cx = (m_p1->x + m_p2->x) / 2.0;
        cy = (m_p1->y + m_p2->y) / 2.0;
    }
    m_control = boost::make_shared<ZelPoint>(cx, cy, ZelPoint::ControlPoint);
    ++g_liveCurves;
}

ZelCurve::~ZelCurve() { --g_liveCurves; }

void ZelCurve::Allouer_Points_Internes()
{
    m_samples.clear();
    m_samples.reserve(10);
    m_samples.push_back(m_p1);
    double ax = m_p1 ? m_p1->x : 0.0, ay = m_p1 ? m_p1->y : 0.0;
    double bx = m_p2 ? m_p2->x : 0.0, by = m_p2 ? m_p2->y : 0.0;
    for (int k = 1; k <= 8; ++k) {
        // Sample k lies k ninths along the chord: from x 0 to 9, sample 3 is at 3.
        double t = k / 9.0;
        m_samples.push_back(boost::make_shared<ZelPoint>(ax + (bx - ax) * t, ay + (by - ay) * t, ZelPoint::CurvePoint));
    }
    m_samples.push_back(m_p2);
}

long ZelCurve::liveCount() { return g_liveCurves.load(); }

} // namespace ZelSystem
