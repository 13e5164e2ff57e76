#pragma once
#include "TrelDB/marker/t_Point2D.h"

namespace ZelSystem {

// A marked point of the marker; groups take their moves as one.
struct CDbMarkPointObject : t_Point2D {
    CDbMarkPointObject(double px, double py)
    {
        x = px;
        y = py;
    }
};

} // namespace ZelSystem
