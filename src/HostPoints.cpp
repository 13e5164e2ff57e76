/*
 * Makes host points through allocate_shared, so that a point and its reference count share one
 * PoolAllocator block.
 */
#include "HostPoints.h"

#include "NodePool.h"

#include <boost/smart_ptr/make_shared_object.hpp>

namespace ZelSystem {
namespace DXF {

boost::shared_ptr<ZelPoint> newHostPoint(double x, double y, ZelPoint::Category category)
{
    return boost::allocate_shared<ZelPoint>(PoolAllocator<ZelPoint>(), x, y, category);
}

} // namespace DXF
} // namespace ZelSystem
