#pragma once
// The host points the import makes: contours hold millions of them, so they
// come, with their counts, from the node pool.
#include "TrelDB/ZelPoint.h"

#include <boost/shared_ptr.hpp>

namespace ZelSystem {
namespace DXF {

boost::shared_ptr<ZelPoint> newHostPoint(double x, double y, ZelPoint::Category category);

} // namespace DXF
} // namespace ZelSystem
