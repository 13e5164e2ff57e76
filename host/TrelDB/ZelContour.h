#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"
#include <boost/shared_ptr.hpp>
#include <vector>

namespace ZelSystem {

// A contour: shared points and curves in the order they were added.
class TRELDB_API ZelContour {
public:
    struct Element {
        boost::shared_ptr<ZelPoint> point;   // set for a point
        boost::shared_ptr<ZelCurve> curve;   // set for a curve
        boost::shared_ptr<ZelPoint> second;  // addPoint's second handle, when one was given
    };

    // The point handles in addPoint order. Also callable as points(), the
    // accessor spelling older callers use.
    class PointList : public std::vector<boost::shared_ptr<ZelPoint>> {
    public:
        std::vector<boost::shared_ptr<ZelPoint>> const& operator()() const { return *this; }
    };

    ZelContour() = default;

    // Appends p; q is a second handle the host may pair with it (imports
    // leave it empty; a non-empty one is kept in the element).
    void addPoint(boost::shared_ptr<ZelPoint> p, boost::shared_ptr<ZelPoint> q);
    void addCurve(boost::shared_ptr<ZelCurve> curve);
    // Room for this many points and curves, for a contour whose size is known.
    void reserve(std::size_t count);

    std::vector<boost::shared_ptr<ZelCurve>> const& curves() const { return m_curves; }
    std::vector<Element> const& elements() const { return m_elements; }

    // Read by the plug-in (count, first, last); grown by addPoint only.
    PointList points;

private:
    std::vector<boost::shared_ptr<ZelCurve>> m_curves;
    std::vector<Element> m_elements;
};

} // namespace ZelSystem
