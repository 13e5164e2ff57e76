/*
 * Builds a host curve between two new corner points and hands its ownership to the caller, with
 * offsets and samples filled in on request.
 */
#include "Source/Calcul2D.h"

#include "Source/CrbeLissage.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"

#include <boost/shared_ptr.hpp>

namespace ZelSystem {
namespace DXF {
namespace Calcul2D {

std::unique_ptr<ZelCurve> Nouvelle_Courbe(Point const& first, Point const& control, Point const& last,
                                          bool withGrading, bool withSamples)
{
    boost::shared_ptr<ZelPoint> p1(new ZelPoint(first.x, first.y, ZelPoint::Corner));
    boost::shared_ptr<ZelPoint> p2(new ZelPoint(last.x, last.y, ZelPoint::Corner));
    // Without grading the offsets of both ends stay as ZelPoint creates them.
    if (withGrading) {
        p1->gradingOffsets = first.grading;
        p2->gradingOffsets = last.grading;
    }
    std::unique_ptr<ZelCurve> curve(new ZelCurve(p1, p2));
    // The control has to be in place before Calcule_Courbe runs on the curve.
    curve->control()->x = control.x;
    curve->control()->y = control.y;
    curve->Allouer_Points_Internes();
    if (withSamples)
        Calcule_Courbe(curve.get());
    return curve;
}

} // namespace Calcul2D
} // namespace DXF
} // namespace ZelSystem
