#pragma once

namespace ZelSystem {

// A point of the marker database.
struct t_Point2D {
    double x = 0.0;
    double y = 0.0;
};

} // namespace ZelSystem
