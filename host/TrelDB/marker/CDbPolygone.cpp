#include "TrelDB/marker/CDbPolygone.h"

#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ZelSystem {

CDbPolygone::CDbPolygone(int i, QVector<t_Point2D> p) : id(i), points(std::move(p)) {}

void CDbPolygone::Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(CDbTissusObject* fabric, short* status)
{
    MarkerRecord& record = MarkerRecord::instance();
    short const s = record.injected(QStringLiteral("Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche"));
    if (!s) {
        // The linked polygon turns over about the same axis.
        Rect_Reel const r = bounds();
        for (CDbPolygone* p : {this, linkedPolygon}) {
            if (!p)
                continue;
            if (doubleSymX)
                p->mirrorInX((r.top + r.bottom) / 2.0);
            else
                p->mirrorInY((r.left + r.right) / 2.0);
            p->preflipped = true;
        }
    }
    record.log(QStringLiteral("Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(%1, %2)")
                   .arg(label(), fabric ? fabric->name : QStringLiteral("null")),
               s);
    if (status)
        *status = s;
}

void CDbPolygone::Calculer_Aire_Du_Poly(bool countAreas)
{
    // Adds the cross products of neighbouring points, which gives twice the signed area. For a 4
    // by 3 rectangle with a corner at the origin the terms are 0, 12, 12 and 0, so the area is 12.
    double twice = 0.0;
    if (countAreas) {
        for (int i = 0; i < points.size(); ++i) {
            t_Point2D const& a = points[i];
            // The remainder joins the last point to the first, closing the outline.
            t_Point2D const& b = points[(i + 1) % points.size()];
            twice += a.x * b.y - b.x * a.y;
        }
    }
    // The sign depends on the direction of the outline, which a mirroring reverses, so it is
    // dropped.
    area = std::fabs(twice) / 2.0;
    MarkerRecord::instance().log(
        QStringLiteral("Calculer_Aire_Du_Poly(%1, %2)").arg(label()).arg(countAreas ? "true" : "false"));
}

Rect_Reel CDbPolygone::bounds() const
{
    Rect_Reel r;
    // Without this return an empty polygon would yield infinite edges.
    if (points.isEmpty())
        return r;
    double const inf = std::numeric_limits<double>::infinity();
    r.left = inf;
    r.bottom = inf;
    r.right = -inf;
    r.top = -inf;
    for (t_Point2D const& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.bottom = std::min(r.bottom, p.y);
        r.top = std::max(r.top, p.y);
    }
    return r;
}

void CDbPolygone::translate(double dx, double dy)
{
    for (t_Point2D& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

void CDbPolygone::mirrorInX(double axis)
{
    for (t_Point2D& p : points)
        p.y = 2.0 * axis - p.y;
}

void CDbPolygone::mirrorInY(double axis)
{
    for (t_Point2D& p : points)
        p.x = 2.0 * axis - p.x;
}

void CDbPolygone::rotate(t_Point2D const& centre, double degrees)
{
    // Whole quarter turns exactly, so that a turned rectangle stays one.
    double c, s;
    // The remainder keeps the sign of the angle, hence the paired tests below: 450 gives 90, and
    // -270 is the same turn.
    double const q = std::fmod(degrees, 360.0);
    if (q == 0.0) {
        c = 1.0;
        s = 0.0;
    } else if (q == 90.0 || q == -270.0) {
        c = 0.0;
        s = 1.0;
    } else if (q == 180.0 || q == -180.0) {
        c = -1.0;
        s = 0.0;
    } else if (q == 270.0 || q == -90.0) {
        c = 0.0;
        s = -1.0;
    } else {
        double const a = degrees * 3.14159265358979323846 / 180.0;
        c = std::cos(a);
        s = std::sin(a);
    }
    for (t_Point2D& p : points) {
        // Both offsets are taken before x is overwritten, since the new y needs the old x. About
        // (1, 1), a turn of 90 takes (3, 1) to (1, 3).
        double const dx = p.x - centre.x, dy = p.y - centre.y;
        p.x = centre.x + dx * c - dy * s;
        p.y = centre.y + dx * s + dy * c;
    }
}

} // namespace ZelSystem
