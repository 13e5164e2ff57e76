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
        boost::shared_ptr<ZelPoint> point;  // set for a point
        boost::shared_ptr<ZelCurve> curve;  // set for a curve
    };

    ZelContour() = default;

    // Appends p; q is a second handle the host may pair with it (always empty from imports).
    void addPoint(boost::shared_ptr<ZelPoint> p, boost::shared_ptr<ZelPoint> q);
    void addCurve(boost::shared_ptr<ZelCurve> curve);

    std::vector<boost::shared_ptr<ZelPoint>> const& points() const { return m_points; }
    std::vector<boost::shared_ptr<ZelCurve>> const& curves() const { return m_curves; }
    std::vector<Element> const& elements() const { return m_elements; }

private:
    std::vector<boost::shared_ptr<ZelPoint>> m_points;
    std::vector<boost::shared_ptr<ZelCurve>> m_curves;
    std::vector<Element> m_elements;
};

} // namespace ZelSystem
