#include "TrelDB/ZelContour.h"

#include <utility>

namespace ZelSystem {

void ZelContour::addPoint(boost::shared_ptr<ZelPoint> p, boost::shared_ptr<ZelPoint> q)
{
    points.push_back(p);
    m_elements.push_back({std::move(p), boost::shared_ptr<ZelCurve>(), std::move(q)});
}

void ZelContour::reserve(std::size_t count)
{
    points.reserve(count);
    m_elements.reserve(count);
}

void ZelContour::addCurve(boost::shared_ptr<ZelCurve> curve)
{
    m_curves.push_back(curve);
    m_elements.push_back({boost::shared_ptr<ZelPoint>(), curve, boost::shared_ptr<ZelPoint>()});
}

} // namespace ZelSystem
