#pragma once
// A line set that connectLine can join again and again as lines are added,
// each time at the cost of what was added and of the chains it reaches,
// not of the whole set.
#include "Pieces/DxfPieces.h"
#include "Pieces/PointGrid.h"

#include <vector>

namespace ZelSystem {
namespace DXF {

class LineChains {
public:
    LineChains();
    // Room for this many lines.
    void reserve(std::size_t lines);

    // Adds a line, taking its vertices; keys must increase from one call to
    // the next.
    void add(int key, Polyline&& line);
    // What connectLine makes of the whole set. Between two calls the set is
    // already joined, so only the lines added since, and the chains whose
    // ends meet them, can change.
    void connect();
    // The set as it stands; the object is left empty.
    PolylineMap take();

private:
    struct Line {
        int key;
        Polyline line;  // the vertices are the chain's

        bool fresh;     // added since the last connect
        bool alive;     // not yet taken into another chain
    };

    void file(int id);
    void unfile(int id);
    int earliestAt(Point const& end, int id) const;
    void grow(int id);

    std::vector<Line> m_lines;   // in key order: ids order as keys do
    std::vector<int> m_fresh;    // ids added since the last connect
    PointGrid m_ends;            // first and last vertex of every live line
    bool m_hasKey = false;
    int m_lastKey = 0;
};

} // namespace DXF
} // namespace ZelSystem
