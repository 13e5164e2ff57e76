#pragma once
#include "TrelDB/Export.h"

namespace ZelSystem {

// Settings every marker shares, process-wide.
class TRELDB_API CDbMarkerShareGlobales {
public:
    static CDbMarkerShareGlobales* instance();

    // The space kept between groups that must not overlap.
    double getEspaceNoOverlap() const;
    // The step at which curves are digitised into polygon points.
    double getStepDigitalCourbe() const;

    // Host side.
    double noOverlapSpace = 0.0;
    double curveStep = 0.0;

private:
    CDbMarkerShareGlobales() = default;
};

} // namespace ZelSystem
