#include "TrelDB/ZelContour.h"

#include <algorithm>
#include <utility>

namespace ZelSystem {

void ZelContour::addPoint(boost::shared_ptr<ZelPoint> p, boost::shared_ptr<ZelPoint> q)
{
    if (!m_order.empty())
        m_order.push_back(std::uint32_t(points.size()));
    if (q)
        m_seconds.emplace_back(points.size(), std::move(q));
    points.push_back(std::move(p));
}

void ZelContour::reserve(std::size_t count)
{
    points.reserve(count);
}

void ZelContour::addCurve(boost::shared_ptr<ZelCurve> curve)
{
    if (m_order.empty()) {
        m_order.reserve(points.size() + 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            m_order.push_back(std::uint32_t(i));
    }
    m_order.push_back(kCurve | std::uint32_t(m_curves.size()));
    m_curves.push_back(std::move(curve));
}

ZelContour::Element ZelContour::element(std::size_t i) const
{
    std::size_t const at = m_order.empty() ? i : m_order.at(i);
    if (!m_order.empty() && (at & kCurve))
        return {boost::shared_ptr<ZelPoint>(), m_curves.at(at & ~kCurve), boost::shared_ptr<ZelPoint>()};
    Element e;
    e.point = points.at(at);
    auto const second = std::lower_bound(m_seconds.begin(), m_seconds.end(), at,
                                         [](auto const& s, std::size_t index) { return s.first < index; });
    if (second != m_seconds.end() && second->first == at)
        e.second = second->second;
    return e;
}

} // namespace ZelSystem
