#pragma once
// Internal to the curve fitting: only CrbeLissage.cpp and its tests use it.
#include "Source/CrbeLissage.h"

namespace ZelSystem {
namespace DXF {

// One step of a search for a better control point at the corners of a
// rectangle of the given size around the centre; the constructor does it.
class ExplorationRectangle {
public:
    ExplorationRectangle(std::vector<Point*>& pts, Point const& start, Point const& centre, Point const& end,
                         Point const& size, double centreError, double reference, e_Type_Fit_Courbe kind);

    // Fit error of the curve start-control-end.
    double Calcule_Erreur_Au_Point(Point control);

    Point centre;          // best control point so far
    double centreError;    // its fit error
    bool centreUnchanged;
    bool flat;             // the four corner errors are within reference / 100
    std::vector<Point*>* points;
    Point start;
    Point control;
    Point end;
    e_Type_Fit_Courbe fitKind;
};

} // namespace DXF
} // namespace ZelSystem
