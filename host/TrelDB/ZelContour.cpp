/*
 * Stores a contour as a plain point list, plus an Extras record made only when a curve or second
 * handle arrives. While Extras has no order, the points are the elements; from the first curve on,
 * the order list says how points and curves interleave, and element() decodes it.
 */
#include "TrelDB/ZelContour.h"

#include <algorithm>
#include <utility>

namespace ZelSystem {

// The copy gets its own lists but shares the ZelPoint and ZelCurve objects, so moving a point
// shows in both contours.
ZelContour::ZelContour(ZelContour const& other)
    : points(other.points), m_extras(other.m_extras ? new Extras(*other.m_extras) : nullptr)
{
}

ZelContour& ZelContour::operator=(ZelContour const& other)
{
    if (this != &other) {
        points = other.points;
        m_extras.reset(other.m_extras ? new Extras(*other.m_extras) : nullptr);
    }
    return *this;
}

ZelContour::~ZelContour() = default;

ZelContour::Extras& ZelContour::extras()
{
    if (!m_extras)
        m_extras.reset(new Extras);
    return *m_extras;
}

void ZelContour::addPoint(boost::shared_ptr<ZelPoint> p, boost::shared_ptr<ZelPoint> q)
{
    // The index is taken before the point is appended, here and for the second handle. Indexes
    // therefore only grow, which keeps seconds sorted for the search in element().
    if (m_extras && !m_extras->order.empty())
        m_extras->order.push_back(std::uint32_t(points.size()));
    if (q)
        extras().seconds.emplace_back(points.size(), std::move(q));
    points.push_back(std::move(p));
}

void ZelContour::reserve(std::size_t count)
{
    points.reserve(count);
}

void ZelContour::addCurve(boost::shared_ptr<ZelCurve> curve)
{
    Extras& e = extras();
    // The first curve writes out the order that was implicit so far: three points and then a curve
    // give 0, 1, 2, 0x80000000.
    if (e.order.empty()) {
        e.order.reserve(points.size() + 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            e.order.push_back(std::uint32_t(i));
    }
    e.order.push_back(kCurve | std::uint32_t(e.curves.size()));
    e.curves.push_back(std::move(curve));
}

std::vector<boost::shared_ptr<ZelCurve>> const& ZelContour::curves() const
{
    static std::vector<boost::shared_ptr<ZelCurve>> const none;
    return m_extras ? m_extras->curves : none;
}

std::size_t ZelContour::elementCount() const
{
    return m_extras && !m_extras->order.empty() ? m_extras->order.size() : points.size();
}

// With the order 0, 0x80000000, 1, element 1 is curve 0 and element 2 is point 1. An index past
// the end throws std::out_of_range through at().
ZelContour::Element ZelContour::element(std::size_t i) const
{
    bool const ordered = m_extras && !m_extras->order.empty();
    std::size_t const at = ordered ? m_extras->order.at(i) : i;
    if (ordered && (at & kCurve))
        return {boost::shared_ptr<ZelPoint>(), m_extras->curves.at(at & ~kCurve), boost::shared_ptr<ZelPoint>()};
    Element e;
    e.point = points.at(at);
    if (m_extras) {
        auto const& seconds = m_extras->seconds;
        auto const second = std::lower_bound(seconds.begin(), seconds.end(), at,
                                             [](auto const& s, std::size_t index) { return s.first < index; });
        if (second != seconds.end() && second->first == at)
            e.second = second->second;
    }
    return e;
}

} // namespace ZelSystem
