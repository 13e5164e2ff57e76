#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/t_Point2D.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace ZelSystem {

class CDbMarkerDrawing;
class CDbPieceGrandeurObject;
class CDbPolygone;
class CDbTissusObject;

// A piece of the marker's fabric: a link of the fabric's piece chain, with
// its sizes and its placement permissions.
class TRELDB_API CDbPieceObject {
public:
    explicit CDbPieceObject(QString name);
    ~CDbPieceObject();
    CDbPieceObject(CDbPieceObject const&) = delete;
    CDbPieceObject& operator=(CDbPieceObject const&) = delete;

    // The next piece of the chain, null at the end.
    CDbPieceObject* Get_Piece_Suivante() const;
    // 1: the piece name; any other field is empty here.
    QString Get_ZEL_Piece_String(short field) const;
    QVector<CDbPieceGrandeurObject*> Get_Liste_De_Grandeurs_Piece() const;
    // Whether the size at the 1-based index is cut down; false for an index it does not have.
    bool Piece_Grandeur_En_Cut_Down(short sizeIndex) const;
    // The rotation step in degrees, 0 for none.
    short Get_ZEL_Rotation_Degre() const;
    // The fine rotation allowed, degrees.
    double Valeur_Rotation_Fine_Permise() const;
    bool Get_ZEL_Double_Sym_X_On() const;
    bool Symetrie_X_Permise(CDbTissusObject* fabric) const;
    bool Symetrie_Y_Permise(CDbTissusObject* fabric) const;

    // Files the polygon in the drawing's table data under the layer.
    static void Modifier_Poly_Dans_La_Table_Data(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short layer,
                                                 CDbTissusObject* fabric, short index, short* status, bool redraw);

    // 1-based index into the drawing's style table.
    short styleIndex = 0;

    // Host side.
    CDbPieceGrandeurObject* addSize(short number, bool cutDown, QVector<t_Point2D> outline);
    QString label() const { return QStringLiteral("piece \"%1\"").arg(name); }
    int sizeCount() const { return int(m_sizes.size()); }
    // The size at the 1-based index, or null.
    CDbPieceGrandeurObject* sizeAt(int sizeIndex) const;

    QString name;
    short rotationStep = 0;
    double fineRotation = 0.0;
    bool doubleSymX = false;
    bool symXAllowed = false;
    bool symYAllowed = false;
    CDbPieceObject* next = nullptr;

private:
    std::vector<std::unique_ptr<CDbPieceGrandeurObject>> m_sizes;
};

} // namespace ZelSystem
