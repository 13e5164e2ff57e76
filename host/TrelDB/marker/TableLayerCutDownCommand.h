#pragma once
#include "TrelDB/Export.h"

namespace ZelSystem {

class CDbMarkerDrawing;
class CDbTissusObject;

// Keeps a layer's count of groups to place up to date.
class TRELDB_API TableLayerCutDownCommand {
public:
    // Counts again the groups still waiting on the layer.
    static void Update_Nb_A_Placer_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                               short* status);
};

} // namespace ZelSystem
