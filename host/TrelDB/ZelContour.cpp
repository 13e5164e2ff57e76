#include "TrelDB/ZelContour.h"

namespace ZelSystem {

void ZelContour::addPoint(boost::shared_ptr<ZelPoint> p, boost::shared_ptr<ZelPoint> q)
{
    points.push_back(p);
    m_elements.push_back({p, boost::shared_ptr<ZelCurve>(), q});
}

void ZelContour::addCurve(boost::shared_ptr<ZelCurve> curve)
{
    m_curves.push_back(curve);
    m_elements.push_back({boost::shared_ptr<ZelPoint>(), curve, boost::shared_ptr<ZelPoint>()});
}

} // namespace ZelSystem
