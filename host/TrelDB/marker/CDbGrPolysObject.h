#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/CDbMarkPointObject.h"
#include "TrelDB/marker/Rect_Reel.h"
#include "TrelDB/marker/t_Point2D.h"

#include <QString>
#include <memory>
#include <vector>

namespace ZelSystem {

class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

// A group of polygons that moves as one on a fabric layer: a placed piece
// or a group waiting in the stand-by area. Its polygons belong to the
// drawing; a layer owns the group once it holds it.
class TRELDB_API CDbGrPolysObject {
public:
    enum Type : short { PieceGroup = 1, StandByGroup = 2 };

    explicit CDbGrPolysObject(short type = PieceGroup);
    virtual ~CDbGrPolysObject();
    CDbGrPolysObject(CDbGrPolysObject const&) = delete;
    CDbGrPolysObject& operator=(CDbGrPolysObject const&) = delete;

    // Adds the polygon, and the polygon linked to it.
    void Inserer_Polygone_Dans_Groupe(CDbPolygone* polygon, short* status);
    // The bounding rectangle and the length, from the polygons.
    void Eval_Rect(short* status);
    // The area: the sum of the polygons' areas.
    void Eval_Aire(short* status);
    // The bounding rectangle of the polygons; this host blocks no margin around them.
    Rect_Reel Get_Rect_Englobant_Selon_Blocking() const;
    void Translate_GrPolys(CDbTissusObject* fabric, short layer, CDbMarkPointObject const& vector);
    // Mirrors in X (y turned over) about the line y = axis, or in Y (x
    // turned over) about the line x = axis, as an insert with a scale of -1
    // mirrors about its insertion point.
    void Applique_Sym(CDbMarkerDrawing* drawing, bool inX, double axis);
    // Turns the group by degrees, counter-clockwise, about the centre.
    void Applique_Rotation_Fine(t_Point2D const& centre, double degrees);
    // The rotation as a step multiple and a fine residual, both degrees.
    void Set_Parametres_Rotation(short base, double fine);
    virtual short Get_Type_Groupe() const;
    // 0 waiting, 1 placed.
    void Set_Etat_Groupe(short state);

    // The x extent of the bounding rectangle.
    double length = 0.0;

    // Host side: no call is logged.
    QString label() const { return QStringLiteral("group %1").arg(id); }
    short type() const { return m_type; }
    void updateRect();

    int id;
    QString name;  // a stand-by group's own name
    std::vector<CDbPolygone*> polygons;
    Rect_Reel rect;
    double area = 0.0;
    short state = 0;
    bool inLayer = false;
    // What the placement did, for the observer's record.
    bool symX = false;
    bool symY = false;
    double wholeAngle = 0.0;
    short rotationBase = 0;
    double rotationFine = 0.0;
    t_Point2D movedTo;  // the rectangle's lower-left corner after the last move

protected:
    short m_type;
};

// The groups a layer holds, in order.
using CDbGrPolysList = std::vector<std::unique_ptr<CDbGrPolysObject>>;
// Groups of a layer as a list shows them, held by the layer.
using CDbGrPolysView = std::vector<CDbGrPolysObject*>;

} // namespace ZelSystem
