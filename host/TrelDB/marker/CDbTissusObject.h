#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/CDbGrPolysObject.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace ZelSystem {

class CDbLayerTissuObject;
class CDbPieceObject;

// A fabric of the marker: its layers and the chain of pieces cut from it.
class TRELDB_API CDbTissusObject {
public:
    explicit CDbTissusObject(QString name);
    ~CDbTissusObject();
    CDbTissusObject(CDbTissusObject const&) = delete;
    CDbTissusObject& operator=(CDbTissusObject const&) = delete;

    // The piece at the 1-based position of the chain; a position it does
    // not have reports BadIndex and gives null.
    CDbPieceObject* Trouve_Piece_Selon_Index(short index, short* status) const;
    // The groups of the layer's stand-by area that still wait, in order; null
    // for a layer it does not have. The list stays as it is until the next call.
    CDbGrPolysView const* Get_Liste_Groupes_A_Placer(short layer) const;
    // 0 for a layer it does not have.
    double Get_Longueur_Occupee_Layer(short layer) const;
    // The length of the stand-by groups still waiting on the layer.
    double Recalculer_Longueur_Du_Layer_Stand_By(short layer) const;
    // The occupied length from the groups placed: the right-most x of any,
    // or the length occupied when the marker was opened when larger.
    void Recalculer_Longueur_Du_Layer(short layer, short* status);
    void Set_Longueur_Occupee_Stand_By(short layer, double length);

    QString name;
    CDbPieceObject* firstPiece = nullptr;
    bool polyAreaFlag = false;
    // Element layer - 1 is the 1-based layer; the fabric owns them.
    QVector<CDbLayerTissuObject*> layers;

    // Host side.
    double width = 0.0;
    CDbLayerTissuObject* addLayer(double occupiedLength);
    // Appends a piece to the chain.
    CDbPieceObject* addPiece(QString const& pieceName);
    // The 1-based layer, or null.
    CDbLayerTissuObject* layerAt(short layer) const;
    int pieceCount() const { return int(m_pieces.size()); }

private:
    std::vector<std::unique_ptr<CDbPieceObject>> m_pieces;
};

} // namespace ZelSystem
