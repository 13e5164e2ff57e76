/*
 * Gives the process one settings object, constructed on the first call of instance() and owned by
 * it. The getters log each value they return; reading or writing the fields directly logs nothing.
 */
#include "TrelDB/marker/CDbMarkerShareGlobales.h"

#include "TrelDB/marker/MarkerRecord.h"

namespace ZelSystem {

CDbMarkerShareGlobales* CDbMarkerShareGlobales::instance()
{
    static CDbMarkerShareGlobales globals;
    return &globals;
}

double CDbMarkerShareGlobales::getEspaceNoOverlap() const
{
    MarkerRecord::instance().log(QStringLiteral("getEspaceNoOverlap() -> %1").arg(MarkerRecord::number(noOverlapSpace)));
    return noOverlapSpace;
}

double CDbMarkerShareGlobales::getStepDigitalCourbe() const
{
    MarkerRecord::instance().log(QStringLiteral("getStepDigitalCourbe() -> %1").arg(MarkerRecord::number(curveStep)));
    return curveStep;
}

} // namespace ZelSystem
