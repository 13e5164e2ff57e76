#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/t_Point2D.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace ZelSystem {

class CDbPolygone;
class CDbStyleObjectTable;
class CDbTissusObject;

// The marker open in a document: its fabrics, its styles and the table of
// every polygon it holds.
class TRELDB_API CDbMarkerDrawing {
public:
    CDbMarkerDrawing();
    ~CDbMarkerDrawing();
    CDbMarkerDrawing(CDbMarkerDrawing const&) = delete;
    CDbMarkerDrawing& operator=(CDbMarkerDrawing const&) = delete;

    // True in mono-layer mode; writes the mono layer (1-based) either way.
    bool Document_Est_En_Mode_Mono_Layer(short* status, short* layer) const;
    // The fabric at the 0-based index, or null.
    CDbTissusObject* Avoir_Tissu(short index) const;
    // Counts again, per layer of the current fabric, the groups placed on it.
    void Refaire_La_Table_En_Mono_Layer(short layer, short* status);

    // The current fabric, 1-based.
    short fabricNumber = 1;
    // Null when the marker has no style table.
    std::unique_ptr<CDbStyleObjectTable> styleTable;

    // Host side.
    // 0: not in mono-layer mode; otherwise the mono layer.
    short monoLayer = 0;
    // Groups placed per layer of the current fabric, as last counted.
    std::vector<int> monoLayerTable;
    std::vector<std::unique_ptr<CDbTissusObject>> fabrics;
    std::vector<std::unique_ptr<CDbPolygone>> polygonTable;

    CDbTissusObject* addFabric(QString const& name);
    // A new polygon, filed in the polygon table.
    CDbPolygone* newPolygon(QVector<t_Point2D> points);
    // Brings the counts, stand-by lengths and the mono-layer table up to
    // date with what the fabrics hold, as when the marker is opened.
    void refreshTables();
    // The fabric of fabricNumber, or null.
    CDbTissusObject* currentFabric() const;
};

} // namespace ZelSystem
