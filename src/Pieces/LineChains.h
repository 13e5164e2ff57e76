#pragma once
// A line set that connectLine can join again and again as lines are added,
// each time at the cost of what was added and of the chains it reaches,
// not of the whole set.
#include "Pieces/DxfPieces.h"
#include "Pieces/PointGrid.h"

#include <deque>
#include <map>
#include <vector>

namespace ZelSystem {
namespace DXF {

class LineChains {
public:
    LineChains();

    // Adds a line; keys must increase from one call to the next.
    void add(int key, Polyline const& line);
    // What connectLine makes of the whole set. Between two calls the set is
    // already joined, so only the lines added since, and the chains whose
    // ends meet them, can change.
    void connect();
    // The set as it stands; the object is left empty.
    PolylineMap take();

private:
    struct Line {
        int key;
        Polyline head;  // fields without the vertices
        std::deque<Point> points;
        bool fresh;     // added since the last connect
        bool alive;     // not yet taken into another chain
    };

    void file(int id);
    void unfile(int id);
    void grow(int id);

    std::vector<Line> m_lines;
    std::map<int, int> m_byKey;  // live lines
    std::vector<int> m_fresh;    // ids added since the last connect, by key
    PointGrid m_ends;            // first and last vertex of every live line
    bool m_hasKey = false;
    int m_lastKey = 0;
};

} // namespace DXF
} // namespace ZelSystem
