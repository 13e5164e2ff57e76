#pragma once
// Value records of the DXF entity tree.
#include "NodePool.h"
#include "ZelCore/Point2D.h"

#include <cstddef>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace ZelSystem {
namespace DXF {

// Fields every record but Section begins with.
struct RecordHead {
    int layer = 0;     // group 8 as an integer
    int rule = 0;      // grade rule number
    bool flag = false;
};

// The offsets of a point, one per size of the grading nest, with the vector
// calls the code makes. Most points have none: an empty list is one pointer.
class OffsetList {
public:
    using value_type = Point2D;
    using const_iterator = std::vector<Point2D>::const_iterator;
    using iterator = std::vector<Point2D>::iterator;
    using size_type = std::size_t;

    OffsetList() = default;
    OffsetList(std::vector<Point2D> offsets) { *this = std::move(offsets); }
    OffsetList(std::initializer_list<Point2D> offsets) : OffsetList(std::vector<Point2D>(offsets)) {}
    OffsetList(OffsetList const& o) { *this = o; }
    OffsetList(OffsetList&& o) noexcept = default;
    OffsetList& operator=(OffsetList const& o)
    {
        if (this != &o)
            m_offsets.reset(o.empty() ? nullptr : new std::vector<Point2D>(*o.m_offsets));
        return *this;
    }
    OffsetList& operator=(OffsetList&& o) noexcept = default;
    OffsetList& operator=(std::initializer_list<Point2D> offsets) { return *this = std::vector<Point2D>(offsets); }
    OffsetList& operator=(std::vector<Point2D> offsets)
    {
        m_offsets.reset(offsets.empty() ? nullptr : new std::vector<Point2D>(std::move(offsets)));
        return *this;
    }

    // The offsets as a vector.
    std::vector<Point2D> const& vector() const { return m_offsets ? *m_offsets : none(); }
    operator std::vector<Point2D> const&() const { return vector(); }

    bool empty() const { return !m_offsets || m_offsets->empty(); }
    std::size_t size() const { return m_offsets ? m_offsets->size() : 0; }
    Point2D const& operator[](std::size_t i) const { return (*m_offsets)[i]; }
    Point2D& operator[](std::size_t i) { return (*m_offsets)[i]; }
    Point2D const& at(std::size_t i) const { return vector().at(i); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    void push_back(Point2D const& p) { grown().push_back(p); }
    void resize(std::size_t n) { grown().resize(n); }
    void clear() { m_offsets.reset(); }

    friend bool operator==(OffsetList const& a, OffsetList const& b) { return a.vector() == b.vector(); }
    friend bool operator!=(OffsetList const& a, OffsetList const& b) { return !(a == b); }

private:
    static std::vector<Point2D> const& none();
    std::vector<Point2D>& grown()
    {
        if (!m_offsets)
            m_offsets.reset(new std::vector<Point2D>);
        return *m_offsets;
    }

    std::unique_ptr<std::vector<Point2D>> m_offsets;
};

// A POINT entity or a polyline vertex.
struct Point : RecordHead {
    int kind = 0;  // 0 as read, 1 corner, 2 curve point, 3 notch vertex
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double angle = 0.0;      // degrees
    double thickness = 0.0;
    double t = 0.0;          // curve parameter of the fitting
    OffsetList grading;  // one offset per size of the grading nest

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    Point& operator*=(double s);
};

// The vertices of a polyline, of a chain or of any run of points: their
// nodes come from the node pool.
using PointList = std::list<Point, PoolAllocator<Point>>;

struct Polyline : RecordHead {
    int flags = 0;   // group 70
    int index = 0;   // running index within the block
    PointList vertices;

    void scale(double s);
};

struct Line : RecordHead {
    Point start;
    Point end;
    int index = -1;

    void scale(double s);
};

struct Text : RecordHead {
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    double angle = 0.0;
    std::string text;
    std::string style;

    void scale(double s);
};

// A block's polylines, which a file has by the hundred thousand. (Its lines
// stay with the heap: the memory they leave is what the build's own vectors
// take next.)
using PolylineList = std::list<Polyline, PoolAllocator<Polyline>>;
using LineList = std::list<Line>;

struct Block : RecordHead {
    std::string name;
    int flags = 0;
    double x = 0.0;
    double y = 0.0;
    PolylineList polylines;
    PointList points;
    PointList punchHoles;
    LineList lines;
    std::list<Text> texts;

    void scale(double s);
};

struct Insert : RecordHead {
    std::string placeholder;
    std::string foldable;
    std::string name;
    double x = 0.0;
    double y = 0.0;
    double rotation = 0.0;  // group 50, degrees
    double scaleY = 0.0;    // group 42
    int bundle = 0;

    void scale(double s);
};

struct Section {
    std::string name;
    std::list<Text> texts;
    std::list<Block> blocks;
    std::list<Insert> inserts;
};

// Relative equality: each coordinate within 1e-12 of the larger magnitude; a
// non-finite coordinate equals none.
bool isSamePos(Point const& a, Point const& b);
// Absolute equality: each coordinate within tolerance.
bool isSamePos(Point const& a, Point const& b, double tolerance);

// Scales the blocks and inserts of a section; section texts stay.
void scaleObjectsInSection(Section& section, double s);

} // namespace DXF
} // namespace ZelSystem
