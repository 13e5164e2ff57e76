#pragma once
// A line set that connectLine can join again and again as lines are added,
// each time at the cost of what was added and of the chains it reaches,
// not of the whole set.
#include "Pieces/DxfPieces.h"
#include "Pieces/PointGrid.h"

#include <memory>
#include <set>
#include <vector>

namespace ZelSystem {
namespace DXF {

// The ends of lines: each distinct position filed once, with the ids of
// the lines that end there in id order, so that finding the earliest line at
// an end or taking one out costs the same however many lines end there.
class LineEnds {
public:
    explicit LineEnds(double tolerance);
    void reserve(std::size_t ends);
    // A position with a coordinate that is not finite is not filed.
    void insert(Point const& p, int id);
    // Takes out one end of that id filed at exactly this position, if any.
    void remove(Point const& p, int id);
    void clear();
    // The smallest id above `above` with an end within the tolerance of p
    // on both axes; -1 when there is none.
    int earliestAbove(Point const& p, int above) const;
    // Appends the ids with an end within the tolerance of p, one per end.
    void idsWithin(Point const& p, std::vector<int>& ids) const;

private:
    // The ids at one position: up to two in place, more in a set.
    struct Spot {
        double x;
        double y;
        int count = 0;
        int ids[2] = {0, 0};
        std::unique_ptr<std::multiset<int>> many;
    };
    int spotAt(Point const& p) const;  // -1 when the position has none

    PointGrid m_grid;  // one entry per distinct position: its spot
    std::vector<Spot> m_spots;
};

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
        bool seed = false;  // its ends are filed in m_seeds
    };

    void file(int id);
    void unfile(int id);
    // The open chains joined before are filed apart, so that a new line
    // finds those it may continue without passing the closed chains that
    // also end there.
    void fileSeed(int id);
    void unfileSeed(int id);
    int earliestAt(Point const& end, int id) const;
    void grow(int id);

    std::vector<Line> m_lines;   // in key order: ids order as keys do
    std::vector<int> m_fresh;    // ids added since the last connect
    LineEnds m_ends;             // first and last vertex of every live line
    LineEnds m_seeds;            // the same of the open chains joined before
    bool m_seedsFiled = false;   // m_seeds is kept from the second connect on
    bool m_hasKey = false;
    int m_lastKey = 0;
};

} // namespace DXF
} // namespace ZelSystem
