/*
 * Works out per-size offsets in two ways. SetPointOffset compares the same piece drawn in several
 * sizes: it checks that the shapes match, walks the paired polylines vertex by vertex and stores
 * each size's distance from the base size in the output piece. The setPoint functions instead look
 * up the rule of the DXF point at a host point's place and produce the moved points. In both ways
 * the position in a result list stands for the size, in the order of the rule table.
 */
#include "Grading/SizeGrading.h"

#include "AssertionError.h"
#include "HostPoints.h"

#include <algorithm>
#include <climits>

namespace ZelSystem {
namespace DXF {

namespace {

// One piece that takes part, with its size's index in the table.
struct Source {
    // Points into the piece list of the running SetPointOffset call and is not owned.
    DxfPieces const* piece;
    int sizeIndex;
    bool isBase;
};

using SetMember = PolylineMap DxfPieces::*;

// Every source has an outline whose first polyline has at least as many
// vertices as the first source's (only that polyline is graded).
bool sameOutlineShape(std::vector<Source> const& sources)
{
    PolylineMap const& reference = sources.front().piece->outline;
    if (reference.empty())
        return true;
    std::size_t const count = reference.begin()->second.vertices.size();
    for (Source const& source : sources) {
        PolylineMap const& other = source.piece->outline;
        if (other.empty() || other.begin()->second.vertices.size() < count)
            return false;
    }
    return true;
}

// Every source has, in the set, at least as many polylines as the first
// source, and each paired polyline at least as many vertices.
bool sameShape(std::vector<Source> const& sources, SetMember set)
{
    PolylineMap const& reference = sources.front().piece->*set;
    for (Source const& source : sources) {
        // Polylines are paired by their rank in key order, so the keys themselves may differ
        // between pieces.
        PolylineMap const& other = source.piece->*set;
        if (other.size() < reference.size())
            return false;
        auto o = other.begin();
        for (auto r = reference.begin(); r != reference.end(); ++r, ++o)
            if (o->second.vertices.size() < r->second.vertices.size())
                return false;
    }
    return true;
}

// Runs the vertex passes over one polyline of every source in step, and
// writes the offsets into the target polyline (when there is one).
void gradePolyline(std::vector<Source> const& sources, std::vector<Polyline const*> const& polylines,
                   std::size_t sizeCount, Polyline* target)
{
    // The first source sets the count. The shape checks made sure that the others have at least as
    // many vertices, so no iterator runs past its end.
    std::size_t const count = polylines.front()->vertices.size();
    std::vector<PointList::const_iterator> vertex;
    for (Polyline const* p : polylines)
        vertex.push_back(p->vertices.begin());
    PointList::iterator out;
    if (target)
        out = target->vertices.begin();

    for (std::size_t k = 0; k < count; ++k) {
        std::map<int, Point> byIndex;
        Point base;
        for (std::size_t j = 0; j < sources.size(); ++j) {
            Point const& v = *vertex[j]++;
            if (sources[j].isBase)
                base = v;
            // When two pieces have the same size, the later one replaces the earlier.
            byIndex[sources[j].sizeIndex] = v;
        }
        // A size without a piece takes the base vertex, and so a zero offset; insert() leaves
        // existing entries alone. With three sizes, a base of (10, 0) at index 1 and (12, 0) at
        // index 2, the offsets become (0, 0), (0, 0) and (2, 0).
        for (std::size_t i = 0; i < sizeCount; ++i)
            byIndex.insert(std::make_pair(int(i), base));

        std::vector<Point2D> offsets;
        bool const moved = setGradingPoint(byIndex, base, offsets);
        if (target && out != target->vertices.end()) {
            // A vertex that stays in place at every size keeps the grading it already had.
            if (moved)
                out->grading = offsets;
            ++out;
        }
    }
}

// The polylines of a set, paired by rank. The target of each rank is the
// output's polyline under the key of the base piece's polyline.
void gradeSet(std::vector<Source> const& sources, Source const& base, SetMember set, std::size_t sizeCount,
              DxfPieces& output)
{
    std::vector<PolylineMap::const_iterator> at;
    for (Source const& source : sources)
        at.push_back((source.piece->*set).begin());
    // Moves in step with the iterators of the sources, so that the key looked up in the output
    // belongs to the rank being graded.
    auto baseAt = (base.piece->*set).begin();
    std::size_t const ranks = (sources.front().piece->*set).size();

    for (std::size_t r = 0; r < ranks; ++r, ++baseAt) {
        std::vector<Polyline const*> polylines;
        for (auto& it : at)
            polylines.push_back(&(it++)->second);
        PolylineMap& targets = output.*set;
        auto target = targets.find(baseAt->first);
        // A polyline that the output lacks is passed as null: its vertices are walked, but nothing
        // is written.
        gradePolyline(sources, polylines, sizeCount, target == targets.end() ? nullptr : &target->second);
    }
}

// The offsets of the DXF point at the host point's place, by its rule;
// empty without a match or rule.
std::vector<Point2D> offsetsAt(RuleTable const& table, PointList const& points, double x, double y)
{
    std::vector<Point2D> offsets;
    Point const base(x, y);
    for (Point const& p : points) {
        if (!isSamePos(p, base, 1e-5))
            continue;
        if (table.ruleExist(p.rule)) {
            QList<SizeNumber> const sizes = table.gradingNest().sizeNumberList();
            for (SizeNumber const& size : sizes)
                offsets.push_back(table.offset(p.rule, size));
        }
        // Only the first point at this place counts, even when its rule is not in the table.
        break;
    }
    return offsets;
}

} // namespace

// Appends one offset for each index from 0 up to the size of the map, so the keys have to be
// without gaps; a missing index is read as a default Point. gradePolyline fills the gaps
// beforehand. The result tells whether some vertex differs from the base by more than the 1e-6
// tolerance.
bool setGradingPoint(std::map<int, Point> vertices, Point base, std::vector<Point2D>& offsets)
{
    int const count = int(std::min<std::size_t>(vertices.size(), INT_MAX));
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        auto it = vertices.find(i);
        Point const v = it == vertices.end() ? Point() : it->second;
        offsets.push_back(Point2D(v.x - base.x, v.y - base.y));
        if (!isSamePos(v, base, 1e-6))
            moved = true;
    }
    return moved;
}

// All tests come before the first write, so a false result leaves the output untouched.
bool SetPointOffset(std::vector<DxfPieces> pieces, std::string baseSize, RuleTable& table, DxfPieces& output)
{
    std::vector<std::string> const names = table.getSizeList();
    if (pieces.size() < 2)
        return false;

    std::vector<Source> sources;
    Source const* base = nullptr;
    for (DxfPieces const& piece : pieces) {
        auto name = std::find(names.begin(), names.end(), piece.size);
        // Pieces of a size unknown to the table take no part.
        if (name == names.end())
            continue;
        sources.push_back(Source{&piece, int(name - names.begin()), piece.size == baseSize});
    }
    // The pointer is taken only now that the list is complete, because push_back can move the
    // elements.
    for (Source const& source : sources)
        if (source.isBase)
            base = &source;  // the last piece of the base size gives the base
    if (!base)
        return false;

    // The first piece that takes part is the reference for all shape tests, whether or not it has
    // the base size.
    DxfPieces const& first = *sources.front().piece;
    if (!sameOutlineShape(sources) || !sameShape(sources, &DxfPieces::sewingLines)
        || !sameShape(sources, &DxfPieces::internalLines))
        return false;
    if (!first.outline.empty() && output.outline.empty())
        return false;

    std::size_t const sizeCount = names.size();
    if (!first.outline.empty()) {
        std::vector<Polyline const*> polylines;
        for (Source const& source : sources)
            polylines.push_back(&source.piece->outline.begin()->second);
        // Only the first outline polyline is graded, and it goes into the output's first one,
        // whatever their keys are.
        gradePolyline(sources, polylines, sizeCount, &output.outline.begin()->second);
    }
    gradeSet(sources, *base, &DxfPieces::sewingLines, sizeCount, output);
    gradeSet(sources, *base, &DxfPieces::internalLines, sizeCount, output);
    return true;
}

// Appends one host point per size to graded, which is not emptied first. A point without a match
// or a rule is repeated unmoved, so that the number of points still agrees with the sizes.
bool setPoint(RuleTable const& table, PointList points, boost::shared_ptr<ZelPoint> point,
              std::vector<boost::shared_ptr<ZelPoint>>& graded)
{
    ZEL_ASSERT(point);
    double const x = point->x;
    double const y = point->y;
    std::vector<Point2D> const offsets = offsetsAt(table, points, x, y);
    if (!offsets.empty()) {
        for (Point2D const& o : offsets)
            graded.push_back(newHostPoint(x + o.x, y + o.y, ZelPoint::Corner));
    } else {
        int const sizes = table.gradingNest().sizeNumberList().size();
        for (int i = 0; i < sizes; ++i)
            graded.push_back(newHostPoint(x, y, ZelPoint::Corner));
    }
    return true;
}

bool setPoint(RuleTable const& table, PointList points, std::vector<boost::shared_ptr<ZelPoint>> hostPoints,
              std::map<int, std::vector<Point>>& output)
{
    // All points are tested before the first entry is written.
    for (auto const& point : hostPoints)
        ZEL_ASSERT(point);
    int const sizes = table.gradingNest().sizeNumberList().size();
    for (std::size_t i = 0; i < hostPoints.size(); ++i) {
        Point const base(hostPoints[i]->x, hostPoints[i]->y);
        std::vector<Point2D> const offsets = offsetsAt(table, points, base.x, base.y);
        std::vector<Point> list;
        if (!offsets.empty()) {
            for (Point2D const& o : offsets)
                list.push_back(Point(base.x + o.x, base.y + o.y));
        } else {
            // Keeps one entry per size for a point without offsets, all at its own place.
            list.assign(std::size_t(sizes), base);
        }
        // The key is the position in hostPoints; an entry already there is replaced.
        output[int(i)] = std::move(list);
    }
    return true;
}

} // namespace DXF
} // namespace ZelSystem
