/*
 * Builds the polygon of one piece in one size and reports the outcome through two optional
 * outputs. An injected status is looked up first, then the arguments are checked in turn; the
 * first non-zero status skips the later checks and the building. The call is logged on success and
 * failure alike, and the outputs are written last.
 */
#include "TrelDB/marker/SemiAutomatic.h"

#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbPieceGrandeurObject.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/MarkerStatus.h"

namespace ZelSystem {

void SemiAutomatic::Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(
    CDbMarkerDrawing* drawing, short mode, CDbTissusObject* fabric, short layer, CDbPieceObject* piece,
    short sizeIndex, short pieceIndex, bool rightHand, double noOverlapSpace, double curveStep, short* status,
    CDbPolygone** polygon)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Retourner_Un_Poly_Avec_Toutes_Transformations_Charte"));
    CDbPolygone* made = nullptr;
    // This check has to come before the next two, which dereference fabric and piece.
    if (!s && (!drawing || !fabric || !piece))
        s = MarkerStatus::NullArgument;
    if (!s && !fabric->layerAt(layer))
        s = MarkerStatus::BadLayer;
    // With three sizes, 1 to 3 pass while 0 and 4 give BadSize, so sizeAt below is reached only
    // with an index in range.
    if (!s && (sizeIndex < 1 || sizeIndex > piece->sizeCount()))
        s = MarkerStatus::BadSize;
    if (!s) {
        CDbPieceGrandeurObject const* size = piece->sizeAt(sizeIndex);
        made = drawing->newPolygon(size->outline);
        made->piece = piece;
        made->sizeIndex = sizeIndex;
        made->doubleSymX = piece->doubleSymX;
        made->rightHand = rightHand;
        made->noOverlapSpace = noOverlapSpace;
        made->curveStep = curveStep;
        // The second part becomes a polygon of its own, reached through linkedPolygon; the spacing
        // and curve step are set on the main polygon only.
        if (!size->linkedOutline.isEmpty()) {
            CDbPolygone* linked = drawing->newPolygon(size->linkedOutline);
            linked->piece = piece;
            linked->sizeIndex = sizeIndex;
            linked->doubleSymX = piece->doubleSymX;
            linked->rightHand = rightHand;
            made->linkedPolygon = linked;
        }
    }
    // mode and pieceIndex go into this entry but have no effect on the polygon.
    record.log(QStringLiteral("Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(%1, %2, %3, %4, size %5, "
                              "index %6, %7, %8, %9) -> %10")
                   .arg(mode)
                   .arg(fabric ? fabric->name : QStringLiteral("null"))
                   .arg(layer)
                   .arg(piece ? piece->label() : QStringLiteral("null"))
                   .arg(sizeIndex)
                   .arg(pieceIndex)
                   .arg(rightHand ? "true" : "false")
                   .arg(MarkerRecord::number(noOverlapSpace), MarkerRecord::number(curveStep))
                   .arg(made ? made->label() : QStringLiteral("null")),
               s);
    if (status)
        *status = s;
    // made is still null after a failure, so the caller's previous pointer is overwritten then
    // too.
    if (polygon)
        *polygon = made;
}

} // namespace ZelSystem
