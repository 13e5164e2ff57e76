#pragma once
// Lines of the SVG drawing: how a contour is drawn, as stretches of straight
// and quadratic steps in drawing units, their path data, and the outlines to
// fill for them; the numbers, texts and extents of the drawings.
#include "TrelDB/Export.h"
#include "ZelCore/Point2D.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ZelSystem {

class ZelContour;
class ZelPoint;

namespace DocumentDump {

// A coordinate of the drawing, two decimals; "0" for one that is not finite.
TRELDB_API QByteArray svgNumber(double v);

// Text content or attribute value: escaped, and without the characters XML forbids.
TRELDB_API QByteArray xmlText(QString const& text);

// The start of a drawing: the XML declaration, the svg element of this size,
// its title and a white background.
TRELDB_API QByteArray svgStart(double width, double height, QString const& title);

// The extent of the positions added whose coordinates are both finite.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void add(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool empty() const { return !(minX <= maxX); }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// Maps document coordinates into one cell of the drawing: y axis up, one
// scale for all cells.
struct TRELDB_API CellMap {
    double originX;  // cell's inner left edge, drawing units
    double originY;  // cell's inner bottom edge, drawing units
    double scale;
    double minX;
    double minY;
    double offsetX;  // centres the piece within the cell
    double offsetY;

    double sx(double x) const { return originX + offsetX + (x - minX) * scale; }
    double sy(double y) const { return originY - offsetY - (y - minY) * scale; }
    // The point in drawing units; false for no point or one whose place
    // there is not finite.
    bool map(ZelPoint const* p, Point2D& out) const;
};

// One stretch of a drawn line: a start and steps from there, each straight
// or a quadratic through its control point.
struct TRELDB_API PathRun {
    struct Step {
        bool curved;
        Point2D control;  // curved steps only
        Point2D to;
    };

    Point2D from;
    std::vector<Step> steps;

    Point2D const& end() const { return steps.empty() ? from : steps.back().to; }
};

// The stretches a contour is drawn as: straight from point to point, except
// where a curve starts at a point and ends at a later one, which it replaces;
// a point that cannot be drawn breaks the line. Curves that fit nowhere in
// the point order are stretches of their own, after the others.
TRELDB_API std::vector<PathRun> contourRuns(ZelContour const& contour, CellMap const& map);

// Path data of the stretches, one subpath each ("M x y L x y Q cx cy x y");
// closed: each subpath ends with "Z".
TRELDB_API QByteArray pathData(std::vector<PathRun> const& runs, bool closed = false);

// The outlines to fill for lines drawn as these stretches: stretches that
// follow each other head to tail (one starts within tolerance of where the
// one before it ends, as a cut line drawn segment by segment does) are one
// line, and a line whose ends meet is a ring. A line that stays open is
// closed by a straight edge back to its start, as an SVG fill closes an open
// path. Outlines that enclose no area are left out; the others all run the
// same way round, so that with the nonzero fill rule the fill covers the
// areas they enclose and nothing else.
TRELDB_API std::vector<PathRun> fillOutlines(std::vector<PathRun> const& runs, double tolerance);

} // namespace DocumentDump
} // namespace ZelSystem
