#pragma once
// Shape measures of one vertex of a run of curve points.
#include "DXFRecords.h"

namespace ZelSystem {
namespace DXF {

// Angles are in degrees with the sign reversed (radians times -180/pi).
struct InfoPoint {
    double inAngle = 0.0;
    double outAngle = 0.0;
    double turnAngle = 0.0;
    double reverseTurnAngle = 0.0;
    double outLength = 0.0;
    double inLength = 0.0;
    double lengthRatio = 0.0;
    double deflection = 0.0;
    double chordLength = 0.0;
    double chordAngle = 0.0;
    double curvature = 0.0;
    double inSlope = 0.0;

    InfoPoint();
    // Measures of vertex C from its previous vertex P and next vertex N;
    // P and N may be null, C may not.
    InfoPoint(Point* C, Point* P, Point* N);
};

bool operator==(InfoPoint const& a, InfoPoint const& b);
bool operator!=(InfoPoint const& a, InfoPoint const& b);

// Writes into foot the foot of the perpendicular from p on the line ab.
void Projection(Point const* p, Point const* a, Point const* b, Point* foot);

} // namespace DXF
} // namespace ZelSystem
