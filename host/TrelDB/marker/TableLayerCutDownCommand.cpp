/*
 * Recounts the groups waiting on a fabric layer into that layer's toPlace, which keeps its old
 * value on failure, and logs the call either way.
 */
#include "TrelDB/marker/TableLayerCutDownCommand.h"

#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/MarkerStatus.h"

namespace ZelSystem {

void TableLayerCutDownCommand::Update_Nb_A_Placer_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                              short layer, short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Update_Nb_A_Placer_Layer_Tissu"));
    // Null both for a missing fabric and for an unknown layer; the order of the checks below makes
    // the first NullArgument and the second BadLayer.
    CDbLayerTissuObject* l = fabric ? fabric->layerAt(layer) : nullptr;
    if (!s && (!drawing || !fabric))
        s = MarkerStatus::NullArgument;
    if (!s && !l)
        s = MarkerStatus::BadLayer;
    if (!s)
        l->toPlace = l->waitingCount();
    record.log(QStringLiteral("Update_Nb_A_Placer_Layer_Tissu(%1, %2)")
                   .arg(fabric ? fabric->name : QStringLiteral("null"))
                   .arg(layer),
               s);
    if (status)
        *status = s;
}

} // namespace ZelSystem
