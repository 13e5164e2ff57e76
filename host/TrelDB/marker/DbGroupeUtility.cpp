/*
 * Two static operations that change a marker: one hands a group over to a fabric's layer, the
 * other adds the mirrored half of a folded polygon to its group. Both start from the status the
 * marker record injects for the call, run their own checks while that status is zero, change the
 * data when it stays zero, and log the call with the final status either way.
 */
#include "TrelDB/marker/DbGroupeUtility.h"

#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/MarkerStatus.h"

namespace ZelSystem {

void DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(CDbTissusObject* fabric, short layer,
                                                             CDbGrPolysObject* group, short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Inserer_GrPolys_Dans_Un_Layer_Du_Tissu"));
    // Looked up before the null test, so it guards against a null fabric itself; the null fabric
    // is still reported as NullArgument, not BadLayer, because that check comes first.
    CDbLayerTissuObject* l = fabric ? fabric->layerAt(layer) : nullptr;
    if (!s && (!fabric || !group))
        s = MarkerStatus::NullArgument;
    if (!s && !l)
        s = MarkerStatus::BadLayer;
    // The flag set below makes a second insertion of the same group fail, so two layers never both
    // take it over.
    if (!s && group->inLayer)
        s = MarkerStatus::AlreadyPlaced;
    record.log(QStringLiteral("Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(%1, %2, %3)")
                   .arg(fabric ? fabric->name : QStringLiteral("null"))
                   .arg(layer)
                   .arg(group ? group->label() : QStringLiteral("null")),
               s);
    if (!s) {
        group->inLayer = true;
        // From here the layer owns the group; the failing paths leave both untouched.
        l->placedGroups.emplace_back(group);
    }
    if (status)
        *status = s;
}

void DbGroupeUtility::Plier_poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                 CDbGrPolysObject* group, CDbPolygone* polygon, bool up, short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Plier_poly"));
    if (!s && (!drawing || !fabric || !group || !polygon))
        s = MarkerStatus::NullArgument;
    if (!s && !fabric->layerAt(layer))
        s = MarkerStatus::BadLayer;
    if (!s) {
        group->updateRect();
        // Read once, before a half joins the group, so both halves mirror across the same line:
        // with the edge at 100, a point at 80 lands at 120.
        double const edge = up ? group->rect.top : group->rect.bottom;
        // The other half of the polygon, and of its linked polygon.
        CDbPolygone* mainHalf = nullptr;
        // The given polygon must come first, since the linked polygon's half is attached to
        // mainHalf.
        for (CDbPolygone* p : {polygon, polygon->linkedPolygon}) {
            if (!p)
                continue;
            CDbPolygone* half = drawing->newPolygon(p->points);
            half->mirrorInX(edge);
            half->piece = p->piece;
            half->sizeIndex = p->sizeIndex;
            half->foldCopy = true;
            half->layer = layer;
            p->fold = up ? 1 : 2;
            group->polygons.push_back(half);
            if (p == polygon)
                mainHalf = half;
            else
                mainHalf->linkedPolygon = half;
        }
        // The rectangle now has to take in the new halves.
        group->updateRect();
    }
    record.log(QStringLiteral("Plier_poly(%1, %2, %3, %4, %5)")
                   .arg(fabric ? fabric->name : QStringLiteral("null"))
                   .arg(layer)
                   .arg(group ? group->label() : QStringLiteral("null"),
                        polygon ? polygon->label() : QStringLiteral("null"), up ? QStringLiteral("up") : QStringLiteral("down")),
               s);
    if (status)
        *status = s;
}

} // namespace ZelSystem
