#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/Rect_Reel.h"
#include "TrelDB/marker/t_Point2D.h"

#include <QString>
#include <QVector>

namespace ZelSystem {

class CDbPieceObject;
class CDbTissusObject;

// A closed polygon of the marker: a piece's outline in one size, placed or
// waiting. The drawing owns every polygon (its polygon table).
class TRELDB_API CDbPolygone {
public:
    CDbPolygone(int id, QVector<t_Point2D> points);
    CDbPolygone(CDbPolygone const&) = delete;
    CDbPolygone& operator=(CDbPolygone const&) = delete;

    // The piece's other-hand form: mirrored in X (y turned over) for a piece
    // whose double symmetry in X is on, else in Y (x turned over), within
    // its own bounds; its linked polygon is mirrored about the same axis.
    void Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(CDbTissusObject* fabric, short* status);
    // Computes area: the enclosed area when the fabric counts areas, else 0.
    void Calculer_Aire_Du_Poly(bool countAreas);

    // Host side: no call is logged.
    Rect_Reel bounds() const;
    void translate(double dx, double dy);
    // y -> 2 * axis - y.
    void mirrorInX(double axis);
    // x -> 2 * axis - x.
    void mirrorInY(double axis);
    // Turns by degrees, counter-clockwise, about the centre.
    void rotate(t_Point2D const& centre, double degrees);
    QString label() const { return QStringLiteral("polygon %1").arg(id); }

    int id;
    QVector<t_Point2D> points;
    // The polygon that goes with this one (a piece's second part), or null.
    CDbPolygone* linkedPolygon = nullptr;
    CDbPieceObject* piece = nullptr;  // null for a stand-by polygon
    short sizeIndex = 0;
    bool doubleSymX = false;  // from the piece
    bool rightHand = true;    // as asked of the chart
    bool preflipped = false;
    double area = 0.0;
    short layer = 0;          // set by the table-data update
    int fold = 0;             // 1 folded up, 2 folded down
    bool foldCopy = false;    // the other half a fold made
    double noOverlapSpace = 0.0;
    double curveStep = 0.0;
};

} // namespace ZelSystem
