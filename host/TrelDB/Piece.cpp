/*
 * Creates pieces, opens editors on them and measures the box of their geometry. To measure,
 * boundingRectangle feeds the contour lists, punch holes and mirror lines of the piece into one
 * Bounds, which works in the piece's own coordinates; the layout offset and the margin come in
 * only when the result is built.
 */
#include "TrelDB/Piece.h"
#include "TrelDB/PieceEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZelSystem {

namespace {

// Bounds that keep the first NaN they meet.
struct Bounds {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    bool any = false;
    bool undefined = false;

    void add(double x, double y)
    {
        any = true;
        // std::min and std::max would silently drop a NaN here, because comparisons with it are
        // false, so it is flagged instead and boundingRectangle checks the flag first.
        if (std::isnan(x) || std::isnan(y)) {
            undefined = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    void add(ZelPoint const* p)
    {
        if (p)
            add(p->x, p->y);
    }
    // The extremum of one coordinate of the quadratic a, c, b inside the curve.
    static bool extremum(double a, double c, double b, double* t)
    {
        // The slope of the quadratic is zero at t = (a - c) / (a - 2c + b). With a = 0, c = 10, b
        // = 0 that is -10 / -20 = 0.5, where the curve reaches 5, not the 10 of its control point.
        // When d is 0 the coordinate runs evenly from a to b, so the ends already bound it.
        double const d = a - 2.0 * c + b;
        if (d == 0.0)
            return false;
        *t = (a - c) / d;
        return *t > 0.0 && *t < 1.0;
    }
    void add(ZelCurve const& curve)
    {
        ZelPoint const* a = curve.p1().get();
        ZelPoint const* b = curve.p2().get();
        ZelPoint const* c = curve.control().get();
        add(a);
        add(b);
        // A curve lacking a point still counts with the ends it has.
        if (!a || !b || !c)
            return;
        auto at = [&](double t) {
            double const u = 1.0 - t;
            add(u * u * a->x + 2.0 * u * t * c->x + t * t * b->x, u * u * a->y + 2.0 * u * t * c->y + t * t * b->y);
        };
        double t = 0.0;
        if (extremum(a->x, c->x, b->x, &t))
            at(t);
        if (extremum(a->y, c->y, b->y, &t))
            at(t);
    }
    void add(std::vector<boost::shared_ptr<ZelContour>> const& list)
    {
        for (auto const& contour : list) {
            if (!contour)
                continue;
            for (ZelContour::Element const& e : contour->elements()) {
                add(e.point.get());
                if (e.curve)
                    add(*e.curve);
            }
        }
    }
};

} // namespace

Piece::Piece(QString const& name, Document* document) : m_name(name), m_document(document) {}
Piece::~Piece() = default;

boost::shared_ptr<Piece> Piece::create(Document& document, QString const& name, bool flag)
{
    boost::shared_ptr<Piece> piece(new Piece(name, &document));
    piece->createdBy = flag ? QStringLiteral("Piece::create(true)") : QStringLiteral("Piece::create(false)");
    return piece;
}

boost::shared_ptr<PieceEditor> Piece::startEdition(boost::shared_ptr<Piece> piece)
{
    // The PieceEditor constructor dereferences its piece, so a null one must stop here; the caller
    // gets a null editor.
    if (!piece)
        return boost::shared_ptr<PieceEditor>();
    return boost::shared_ptr<PieceEditor>(new PieceEditor(piece));
}

Rectangle Piece::boundingRectangle(double margin) const
{
    Bounds bounds;
    bounds.add(contours);
    bounds.add(sewingContours);
    bounds.add(internalLines);
    for (auto const& p : punchHoles)
        bounds.add(p.get());
    for (auto const& m : mirrorLines) {
        bounds.add(m.first.get());
        bounds.add(m.second.get());
    }
    if (bounds.undefined) {
        double const nan = std::numeric_limits<double>::quiet_NaN();
        return Rectangle(nan, nan, nan, nan);
    }
    if (!bounds.any || bounds.minX > bounds.maxX)
        return Rectangle(offsetX - margin, offsetY - margin, 2.0 * margin, 2.0 * margin);
    // Points from x = 10 to 30 with offset 5 and margin 2 give a left edge of 13 and a width of
    // 24, so the box ends at 37.
    return Rectangle(bounds.minX + offsetX - margin, bounds.minY + offsetY - margin,
                     bounds.maxX - bounds.minX + 2.0 * margin, bounds.maxY - bounds.minY + 2.0 * margin);
}

} // namespace ZelSystem
