#pragma once
// The outline of a piece while the ends of many sewing lines are snapped
// onto it: its vertices stay in drawing order as vertices are inserted, and
// both the vertices a point lies on and the segments it may snap to are
// found by position, not by walking the outline.
#include "Pieces/DxfPieces.h"
#include "Pieces/PointGrid.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace ZelSystem {
namespace DXF {

// A sewing end on an outline vertex makes it a corner; a notch stays a notch.
inline void markSewingEnd(Point& vertex)
{
    if (vertex.kind == 0 || vertex.kind == 2)
        vertex.kind = 1;
}

class OutlineIndex {
public:
    // snapDistance: the reach of nearVertex.
    OutlineIndex(PolylineMap const& outline, double snapDistance);

    struct Hit {
        bool onVertex = false;  // p lies on an outline vertex (1e-12)
        int segment = -1;       // first vertex of the nearest segment; -1: none
        double distance = 0.0;  // p's distance to that segment's line
    };

    // What linePoints finds for one point, the outline walked in key and
    // drawing order: the vertices p lies on become corners (kind 0 or 2
    // to 1), and the nearest segment that p does not touch, among those
    // whose both ends lie nearer to p than the segment is long, by the
    // distance to its line. Of segments at the same distance the last in
    // order wins when lastWins, else the first.
    Hit search(Point const& p, bool lastWins);

    // The vertex nearest to p, closer than the snapping distance (the first
    // in order of those at the same distance); -1 when none.
    int nearVertex(Point const& p) const;

    Point const& vertex(int node) const { return m_nodes[std::size_t(node)].point; }
    // The second vertex of the segment that starts at node.
    int next(int node) const { return m_nodes[std::size_t(node)].next; }

    // Inserts p after node, inside the segment that starts there; returns
    // the new node.
    int insertAfter(int node, Point const& p);

    // Writes the polylines back, each under its key.
    void writeTo(PolylineMap& outline) const;

private:
    struct Node {
        Point point;
        std::uint64_t label;  // increases along the polyline
        int prev;
        int next;
        int strand;           // position of its polyline in key order
    };
    struct Strand {
        int key;
        Polyline head;  // fields without the vertices
        int first;      // node, -1 when empty
        bool filed;     // two or more vertices: its vertices and segments are filed
    };
    struct Cell {
        std::int64_t x;
        std::int64_t y;
        bool operator==(Cell const& o) const { return x == o.x && y == o.y; }
    };
    struct CellHash {
        std::size_t operator()(Cell const& c) const;
    };
    struct Segment {
        int a;
        int b;
    };
    using Level = std::unordered_map<Cell, std::vector<Segment>, CellHash>;
    struct CellRange {
        int level;
        std::int64_t x0, x1, y0, y1;
    };

    bool before(int a, int b) const;  // a comes before b in scan order
    void fileVertex(int node);
    bool segmentCells(int a, int b, CellRange& range) const;
    void fileSegment(int a);
    void unfileSegment(int a, int b);
    std::uint64_t labelAfter(int node);
    void relabel(int node);
    void spread(int first, int count, std::uint64_t base, std::uint64_t step);

    std::vector<Node> m_nodes;
    std::vector<Strand> m_strands;
    double m_snap;
    PointGrid m_onVertex;
    PointGrid m_nearVertex;
    std::map<int, Level> m_levels;  // segments by the size of their cells
};

} // namespace DXF
} // namespace ZelSystem
