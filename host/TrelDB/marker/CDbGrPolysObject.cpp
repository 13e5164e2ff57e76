#include "TrelDB/marker/CDbGrPolysObject.h"

#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/MarkerStatus.h"

#include <algorithm>

namespace ZelSystem {

namespace {

// A null status pointer means the caller does not want the result.
void put(short* status, short s)
{
    if (status)
        *status = s;
}

} // namespace

// Ids come from the counter in the shared record, so they follow the order in which groups are
// constructed.
CDbGrPolysObject::CDbGrPolysObject(short type) : id(MarkerRecord::instance().nextGroupId++), m_type(type) {}

CDbGrPolysObject::~CDbGrPolysObject() = default;

void CDbGrPolysObject::Inserer_Polygone_Dans_Groupe(CDbPolygone* polygon, short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Inserer_Polygone_Dans_Groupe"));
    if (!s && !polygon)
        s = MarkerStatus::NullArgument;
    // Duplicates are not filtered: a polygon entered twice is moved twice and counts twice in the
    // area. Insert a linked pair through one of its two polygons only. The link is followed one
    // step, not along a chain.
    if (!s) {
        polygons.push_back(polygon);
        if (polygon->linkedPolygon)
            polygons.push_back(polygon->linkedPolygon);
    }
    record.log(QStringLiteral("Inserer_Polygone_Dans_Groupe(%1, %2)")
                   .arg(label(), polygon ? polygon->label() : QStringLiteral("null")),
               s);
    put(status, s);
}

void CDbGrPolysObject::Eval_Rect(short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short const s = record.injected(QStringLiteral("Eval_Rect"));
    if (!s)
        updateRect();
    record.log(QStringLiteral("Eval_Rect(%1)").arg(label()), s);
    put(status, s);
}

void CDbGrPolysObject::Eval_Aire(short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short const s = record.injected(QStringLiteral("Eval_Aire"));
    if (!s) {
        // Sums the stored polygon areas, so Calculer_Aire_Du_Poly has to run on each polygon
        // first. With an injected status the previous area stays.
        area = 0.0;
        for (CDbPolygone const* p : polygons)
            area += p->area;
    }
    record.log(QStringLiteral("Eval_Aire(%1)").arg(label()), s);
    put(status, s);
}

// Returns the stored rectangle without recomputing it; after an insertion, call Eval_Rect first.
Rect_Reel CDbGrPolysObject::Get_Rect_Englobant_Selon_Blocking() const
{
    MarkerRecord::instance().log(QStringLiteral("Get_Rect_Englobant_Selon_Blocking(%1) -> %2 %3 %4 %5")
                                     .arg(label(), MarkerRecord::number(rect.left), MarkerRecord::number(rect.top),
                                          MarkerRecord::number(rect.right), MarkerRecord::number(rect.bottom)));
    return rect;
}

// Only the vector moves the points; fabric and layer just go into the log, and a null fabric is
// accepted.
void CDbGrPolysObject::Translate_GrPolys(CDbTissusObject* fabric, short layer, CDbMarkPointObject const& vector)
{
    for (CDbPolygone* p : polygons)
        p->translate(vector.x, vector.y);
    updateRect();
    // Must follow updateRect, or it would record the corner from before the move.
    movedTo = t_Point2D{rect.left, rect.bottom};
    MarkerRecord::instance().log(QStringLiteral("Translate_GrPolys(%1, %2, %3, %4 %5)")
                                     .arg(label(), fabric ? fabric->name : QStringLiteral("null"))
                                     .arg(layer)
                                     .arg(MarkerRecord::number(vector.x), MarkerRecord::number(vector.y)));
}

void CDbGrPolysObject::Applique_Sym(CDbMarkerDrawing*, bool inX, double axis)
{
    for (CDbPolygone* p : polygons) {
        if (inX)
            p->mirrorInX(axis);
        else
            p->mirrorInY(axis);
    }
    if (inX)
        symX = !symX;
    else
        symY = !symY;
    updateRect();
    MarkerRecord::instance().log(QStringLiteral("Applique_Sym(%1, %2, %3)")
                                     .arg(label(), inX ? QStringLiteral("true") : QStringLiteral("false"),
                                          MarkerRecord::number(axis)));
}

void CDbGrPolysObject::Applique_Rotation_Fine(t_Point2D const& centre, double degrees)
{
    for (CDbPolygone* p : polygons)
        p->rotate(centre, degrees);
    // The sum is not wrapped: 270 followed by 180 gives 450.
    wholeAngle += degrees;
    updateRect();
    MarkerRecord::instance().log(QStringLiteral("Applique_Rotation_Fine(%1, %2 %3, %4)")
                                     .arg(label(), MarkerRecord::number(centre.x), MarkerRecord::number(centre.y),
                                          MarkerRecord::number(degrees)));
}

// Stores the two values for the record; no polygon is turned here.
void CDbGrPolysObject::Set_Parametres_Rotation(short base, double fine)
{
    rotationBase = base;
    rotationFine = fine;
    MarkerRecord::instance().log(
        QStringLiteral("Set_Parametres_Rotation(%1, %2, %3)").arg(label()).arg(base).arg(MarkerRecord::number(fine)));
}

short CDbGrPolysObject::Get_Type_Groupe() const
{
    MarkerRecord::instance().log(QStringLiteral("Get_Type_Groupe(%1) -> %2").arg(label()).arg(m_type));
    return m_type;
}

void CDbGrPolysObject::Set_Etat_Groupe(short s)
{
    state = s;
    MarkerRecord::instance().log(QStringLiteral("Set_Etat_Groupe(%1, %2)").arg(label()).arg(s));
}

void CDbGrPolysObject::updateRect()
{
    bool first = true;
    for (CDbPolygone const* p : polygons) {
        // An empty polygon's bounds are a default rectangle, which would wrongly enter the union.
        if (p->points.isEmpty())
            continue;
        Rect_Reel const b = p->bounds();
        // The first bounds replace the rectangle whole, because it still holds the previous
        // result; merging into that could never shrink it.
        if (first) {
            rect = b;
            first = false;
        } else {
            rect.left = std::min(rect.left, b.left);
            rect.bottom = std::min(rect.bottom, b.bottom);
            rect.right = std::max(rect.right, b.right);
            rect.top = std::max(rect.top, b.top);
        }
    }
    // No polygon had points, so the old rectangle is dropped.
    if (first)
        rect = Rect_Reel();
    // Kept in step with the rectangle here, as the layer adds up these lengths for its stand-by
    // area.
    length = rect.width();
}

} // namespace ZelSystem
