#pragma once
#include "TrelDB/Export.h"

namespace ZelSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

// Operations on groups of a fabric's layer.
class TRELDB_API DbGroupeUtility {
public:
    // Puts the group onto the layer, which takes it over on success; on
    // failure the caller keeps it.
    static void Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                                                       short* status);
    // Folds the group's polygon on the folded fabric: the other half, the
    // polygon mirrored across the group's upper edge (up) or lower edge,
    // joins the group, and likewise the other half of its linked polygon.
    static void Plier_poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                           CDbPolygone* polygon, bool up, short* status);
};

} // namespace ZelSystem
