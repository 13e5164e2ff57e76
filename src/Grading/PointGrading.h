#pragma once
// Per-size offsets of DXF vertices: from their rule numbers, blended
// between graded neighbours along a polyline, and as per-size positions of
// a run of curve points.
#include "DXFRecords.h"
#include "Grading/RuleTable.h"

#include <list>
#include <map>
#include <vector>

namespace ZelSystem {
namespace DXF {

// (v . w) / |v|^2 with the length in single precision; 0 for |v| <= 1e-5.
double getOneOffset(Point v, Point w);

// Appends to c's offsets the blend of a's and b's offsets for where c lies
// relative to a and b; empties c's offsets when the blend is zero at every
// size. Reads a's offsets with bounds-tested access.
void Calcule_Gradation_Intermediaire(Point const& a, Point const& b, Point& c);

// Grades every vertex of every polyline in place: a vertex whose rule is
// not 0 and exists takes the rule's offsets, the vertices between two such
// vertices get blended offsets, every other vertex gets rule 0.
void setPointGrand(RuleTable& table, std::vector<Polyline>& polylines);

// For point i of a run, copies[i] becomes one new point per size of the
// nest, moved by the point's offset for that size (zero when it has none).
// Every point put into the map is new and belongs to the caller (see
// deletePointCopies); an entry already under key i is replaced, not freed.
// False when a point after the first has no offsets and no point before it
// had any. A null point is an AssertionError.
bool setPoint(RuleTable const& table, std::vector<Point*> points,
              std::map<int, std::vector<Point*>>& copies);

// Deletes the points of a map that setPoint filled, and empties it.
void deletePointCopies(std::map<int, std::vector<Point*>>& copies);

// Erases the points whose rule the table lacks; true when points remain.
bool deleteNoPointInRule(RuleTable& table, PointList& points);

// The blend of the rules of a and b for the position of c, stored as a new
// rule of the table; c takes its number and a copy of c is appended to
// rulePoints. Nothing is stored for a blend that is zero at every size.
void Calcule_Gradation_Intermediaire(RuleTable& table, Point const& a, Point const& b, Point& c,
                                     PointList& rulePoints);

// Adds a rule point, with a new blended rule, for every vertex that lies
// between two rule points along a polyline.
void AddPointInRule(RuleTable& table, PointList& rulePoints, std::vector<Polyline> polylines);

} // namespace DXF
} // namespace ZelSystem
