#pragma once
#include "TrelDB/Export.h"

namespace ZelSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

// The marker's semi-automatic placement services.
class TRELDB_API SemiAutomatic {
public:
    // The polygon of the piece in the size at sizeIndex (1-based), with its
    // linked polygon when the size has a second part, filed in the
    // drawing's polygon table (the drawing keeps it). On failure the
    // polygon is null and the status says why.
    static void Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(
        CDbMarkerDrawing* drawing, short mode, CDbTissusObject* fabric, short layer, CDbPieceObject* piece,
        short sizeIndex, short pieceIndex, bool rightHand, double noOverlapSpace, double curveStep, short* status,
        CDbPolygone** polygon);
};

} // namespace ZelSystem
