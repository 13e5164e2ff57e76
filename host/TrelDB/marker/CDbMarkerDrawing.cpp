/*
 * Owns the marker's fabrics and polygons and hands out plain pointers to them, which stay valid
 * while the tables grow because each object is allocated on its own. The per-layer counts are
 * copies of what the layers hold, so they go stale after a placement until
 * Refaire_La_Table_En_Mono_Layer or refreshTables runs.
 */
#include "TrelDB/marker/CDbMarkerDrawing.h"

#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbStyleObjectTable.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/MarkerStatus.h"

#include <utility>

namespace ZelSystem {

CDbMarkerDrawing::CDbMarkerDrawing() = default;
CDbMarkerDrawing::~CDbMarkerDrawing() = default;

bool CDbMarkerDrawing::Document_Est_En_Mode_Mono_Layer(short* status, short* layer) const
{
    MarkerRecord& record = MarkerRecord::instance();
    short const s = record.injected(QStringLiteral("Document_Est_En_Mode_Mono_Layer"));
    // An injected status makes the answer false whatever the mode, and the layer output is then
    // left untouched.
    bool const mono = !s && monoLayer != 0;
    if (!s && layer)
        *layer = monoLayer;
    record.log(QStringLiteral("Document_Est_En_Mode_Mono_Layer() -> %1, layer %2")
                   .arg(mono ? "true" : "false")
                   .arg(monoLayer),
               s);
    if (status)
        *status = s;
    return mono;
}

CDbTissusObject* CDbMarkerDrawing::Avoir_Tissu(short index) const
{
    // The sign is tested before the cast to an unsigned type. This index is 0-based, while
    // fabricNumber is 1-based.
    CDbTissusObject* fabric = index >= 0 && std::size_t(index) < fabrics.size() ? fabrics[std::size_t(index)].get() : nullptr;
    MarkerRecord::instance().log(
        QStringLiteral("Avoir_Tissu(%1) -> %2").arg(index).arg(fabric ? fabric->name : QStringLiteral("null")));
    return fabric;
}

void CDbMarkerDrawing::Refaire_La_Table_En_Mono_Layer(short layer, short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Refaire_La_Table_En_Mono_Layer"));
    CDbTissusObject const* fabric = currentFabric();
    // The layer is only checked for existence; the recount below covers all layers of the current
    // fabric. On failure the old table stays.
    if (!s && (!fabric || !fabric->layerAt(layer)))
        s = MarkerStatus::BadLayer;
    if (!s) {
        monoLayerTable.clear();
        for (CDbLayerTissuObject const* l : fabric->layers)
            monoLayerTable.push_back(l->placedCount());
    }
    record.log(QStringLiteral("Refaire_La_Table_En_Mono_Layer(%1)").arg(layer), s);
    if (status)
        *status = s;
}

CDbTissusObject* CDbMarkerDrawing::addFabric(QString const& name)
{
    fabrics.emplace_back(new CDbTissusObject(name));
    return fabrics.back().get();
}

CDbPolygone* CDbMarkerDrawing::newPolygon(QVector<t_Point2D> points)
{
    // The id is the table size before insertion plus one: the first polygon gets 1, the next 2.
    polygonTable.emplace_back(new CDbPolygone(int(polygonTable.size()) + 1, std::move(points)));
    return polygonTable.back().get();
}

void CDbMarkerDrawing::refreshTables()
{
    for (auto const& fabric : fabrics) {
        for (CDbLayerTissuObject* l : fabric->layers) {
            // Rectangles come first, because waitingStandByLength adds up the group lengths that
            // updateRect sets.
            for (auto const& g : l->groupsToPlace)
                g->updateRect();
            for (auto const& g : l->placedGroups)
                g->updateRect();
            l->toPlace = l->waitingCount();
            l->standByLength = l->waitingStandByLength();
        }
    }
    // Without a current fabric the table ends up empty.
    monoLayerTable.clear();
    if (CDbTissusObject const* fabric = currentFabric())
        for (CDbLayerTissuObject const* l : fabric->layers)
            monoLayerTable.push_back(l->placedCount());
}

CDbTissusObject* CDbMarkerDrawing::currentFabric() const
{
    // Number 1 is element 0; a number of 0 or less, or one past the end, gives null.
    int const i = fabricNumber - 1;
    return i >= 0 && std::size_t(i) < fabrics.size() ? fabrics[std::size_t(i)].get() : nullptr;
}

} // namespace ZelSystem
