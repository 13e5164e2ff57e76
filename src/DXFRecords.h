#pragma once
// Value records of the DXF entity tree.
#include "ZelCore/Point2D.h"

#include <list>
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

// A POINT entity or a polyline vertex.
struct Point : RecordHead {
    int kind = 0;  // 0 as read, 1 corner, 2 curve point, 3 notch vertex
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double angle = 0.0;      // degrees
    double thickness = 0.0;
    double t = 0.0;          // curve parameter of the fitting
    std::vector<Point2D> grading;  // one offset per size of the grading nest

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    Point& operator*=(double s);
};

struct Polyline : RecordHead {
    int flags = 0;   // group 70
    int index = 0;   // running index within the block
    std::list<Point> vertices;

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

struct Block : RecordHead {
    std::string name;
    int flags = 0;
    double x = 0.0;
    double y = 0.0;
    std::list<Polyline> polylines;
    std::list<Point> points;
    std::list<Point> punchHoles;
    std::list<Line> lines;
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
