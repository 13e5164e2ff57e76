#pragma once
// Views of the host contours piece construction makes, and the curve method
// set for one test.
#include "PieceTestUtil.h"
#include "Pieces/CurveRuns.h"
#include "TrelDB/ZelContour.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace PieceTest {

// Sets the curve method for one test and restores it.
class CurveMethod {
public:
    explicit CurveMethod(bool inflexion) : m_saved(ZelSystem::DXF::isoldVersion)
    {
        ZelSystem::DXF::isoldVersion = inflexion;
    }
    ~CurveMethod() { ZelSystem::DXF::isoldVersion = m_saved; }
    CurveMethod(CurveMethod const&) = delete;
    CurveMethod& operator=(CurveMethod const&) = delete;

private:
    bool m_saved;
};

// The positions of the contour's points, in order.
inline XY xy(ZelSystem::ZelContour const& c)
{
    XY out;
    for (auto const& p : c.points)
        out.emplace_back(p->x, p->y);
    return out;
}

inline std::vector<XY> xy(std::vector<boost::shared_ptr<ZelSystem::ZelContour>> const& list)
{
    std::vector<XY> out;
    for (auto const& c : list)
        out.push_back(xy(*c));
    return out;
}

// The categories of the contour's points, in order.
inline std::vector<int> categories(ZelSystem::ZelContour const& c)
{
    std::vector<int> out;
    for (auto const& p : c.points)
        out.push_back(p->category());
    return out;
}

} // namespace PieceTest
