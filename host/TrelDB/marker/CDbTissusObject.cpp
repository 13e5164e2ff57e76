#include "TrelDB/marker/CDbTissusObject.h"

#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/MarkerStatus.h"

#include <utility>

namespace ZelSystem {

CDbTissusObject::CDbTissusObject(QString n) : name(std::move(n)) {}

CDbTissusObject::~CDbTissusObject()
{
    // Layers are raw pointers and need deleting here; the pieces go with their unique_ptrs in
    // m_pieces.
    for (CDbLayerTissuObject* layer : layers)
        delete layer;
}

CDbPieceObject* CDbTissusObject::Trouve_Piece_Selon_Index(short index, short* status) const
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Trouve_Piece_Selon_Index"));
    CDbPieceObject* piece = nullptr;
    if (!s) {
        // Position 1 is m_pieces[0]. The lower bound is tested first, so a negative index never
        // reaches the conversion to size_t, where it would turn into a huge number.
        if (index >= 1 && std::size_t(index) <= m_pieces.size())
            piece = m_pieces[std::size_t(index - 1)].get();
        else
            s = MarkerStatus::BadIndex;
    }
    record.log(QStringLiteral("Trouve_Piece_Selon_Index(%1) -> %2")
                   .arg(index)
                   .arg(piece ? piece->label() : QStringLiteral("null")),
               s);
    if (status)
        *status = s;
    return piece;
}

CDbGrPolysView const* CDbTissusObject::Get_Liste_Groupes_A_Placer(short layer) const
{
    CDbLayerTissuObject* l = layerAt(layer);
    CDbGrPolysView const* waiting = l ? &l->listWaiting() : nullptr;
    MarkerRecord::instance().log(QStringLiteral("Get_Liste_Groupes_A_Placer(%1) -> %2")
                                     .arg(layer)
                                     .arg(waiting ? QStringLiteral("%1 groups").arg(waiting->size())
                                                  : QStringLiteral("null")));
    return waiting;
}

double CDbTissusObject::Get_Longueur_Occupee_Layer(short layer) const
{
    CDbLayerTissuObject const* l = layerAt(layer);
    double const length = l ? l->occupiedLength : 0.0;
    MarkerRecord::instance().log(
        QStringLiteral("Get_Longueur_Occupee_Layer(%1) -> %2").arg(layer).arg(MarkerRecord::number(length)));
    return length;
}

double CDbTissusObject::Recalculer_Longueur_Du_Layer_Stand_By(short layer) const
{
    CDbLayerTissuObject const* l = layerAt(layer);
    double const length = l ? l->waitingStandByLength() : 0.0;
    MarkerRecord::instance().log(
        QStringLiteral("Recalculer_Longueur_Du_Layer_Stand_By(%1) -> %2").arg(layer).arg(MarkerRecord::number(length)));
    return length;
}

void CDbTissusObject::Recalculer_Longueur_Du_Layer(short layer, short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Recalculer_Longueur_Du_Layer"));
    CDbLayerTissuObject* l = layerAt(layer);
    if (!s && !l)
        s = MarkerStatus::BadLayer;
    // A zero status here implies that l is not null, since a missing layer has just set BadLayer.
    if (!s)
        l->occupiedLength = l->extent();
    record.log(QStringLiteral("Recalculer_Longueur_Du_Layer(%1)").arg(layer), s);
    if (status)
        *status = s;
}

void CDbTissusObject::Set_Longueur_Occupee_Stand_By(short layer, double length)
{
    if (CDbLayerTissuObject* l = layerAt(layer))
        l->standByLength = length;
    MarkerRecord::instance().log(
        QStringLiteral("Set_Longueur_Occupee_Stand_By(%1, %2)").arg(layer).arg(MarkerRecord::number(length)));
}

CDbLayerTissuObject* CDbTissusObject::addLayer(double occupiedLength)
{
    // The unique_ptr keeps the layer until the list has it, so a throwing push_back does not leak
    // it. Both lengths start equal; recalculation later changes occupiedLength and leaves
    // openedLength alone.
    std::unique_ptr<CDbLayerTissuObject> layer(new CDbLayerTissuObject);
    layer->openedLength = occupiedLength;
    layer->occupiedLength = occupiedLength;
    layers.push_back(layer.get());
    return layer.release();
}

CDbPieceObject* CDbTissusObject::addPiece(QString const& pieceName)
{
    m_pieces.emplace_back(new CDbPieceObject(pieceName));
    CDbPieceObject* piece = m_pieces.back().get();
    // Keeps the next chain in step with m_pieces: when the third piece arrives, size is 3 and
    // element 1 gets its next pointer set. The pieces live on the heap, so these pointers survive
    // growth of the vector.
    if (m_pieces.size() == 1)
        firstPiece = piece;
    else
        m_pieces[m_pieces.size() - 2]->next = piece;
    return piece;
}

CDbLayerTissuObject* CDbTissusObject::layerAt(short layer) const
{
    return layer >= 1 && layer <= layers.size() ? layers[layer - 1] : nullptr;
}

} // namespace ZelSystem
