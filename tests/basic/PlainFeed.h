/*
 * Builds ParseState records by hand and passes them straight to a Processor's callbacks, so a test
 * controls exactly which events arrive and in what order, with no DXF text involved. Each call
 * fills a fresh ParseState, so no field carries over from one event to the next. The test supplies
 * the nesting itself: nothing here checks that a block lies in a section or that begin() came
 * first.
 */
#pragma once
// Drives a processor's callbacks the way the grammar would.
#include "BasicProcessored.h"
#include "DXFOptionsWidget.h"

#include <QBuffer>
#include <initializer_list>
#include <string>
#include <utility>

namespace PlainTest {

using ZelSystem::DXF::ParseState;
using ZelSystem::DXF::Processor;

// Holds only a reference, so the processor must outlive the feed.
struct Feed {
    Processor& p;

    void section(char const* name)
    {
        ParseState s;
        s.name = name;
        s.layer = 4;
        p.onBeginSection(s);
    }
    void endSection() { p.onEndSection(ParseState()); }
    void block(std::string const& name)
    {
        ParseState s;
        s.name = name;
        s.x = 100.0;
        s.y = 200.0;
        p.onBeginBlock(s);
    }
    void endBlock() { p.onEndBlock(ParseState()); }
    void vertex(double x, double y)
    {
        ParseState s;
        s.x = x;
        s.y = y;
        p.onNewVertex(s);
    }
    // POLYLINE, its VERTEXes and, when closed is set, SEQEND.
    void polyline(std::initializer_list<std::pair<double, double>> points, bool ended = true)
    {
        p.onBeginPolyline(ParseState());
        for (auto const& xy : points)
            vertex(xy.first, xy.second);
        // Passing false leaves the polyline open, so a test can see what the next event does to
        // it.
        if (ended)
            p.onEndPolyline(ParseState());
    }
    void line(double x, double y, double x2, double y2)
    {
        ParseState s;
        s.x = x;
        s.y = y;
        s.x2 = x2;
        s.y2 = y2;
        p.onNewLine(s);
    }
    void point(double x, double y)
    {
        ParseState s;
        s.x = x;
        s.y = y;
        p.onNewPoint(s);
    }
    void text(std::string const& value, double x = 1.0, double y = 2.0, double height = 0.5, double angle = 30.0)
    {
        ParseState s;
        s.text = value;
        s.x = x;
        s.y = y;
        s.height = height;
        s.angle = angle;
        p.onNewText(s);
    }
    void insert(std::string const& name)
    {
        ParseState s;
        s.name = name;
        p.onNewInsert(s);
    }
    // Any entity the grammar reports without a callback of its own.
    void entity(int code = 10, std::string const& value = "3")
    {
        ParseState s;
        s.groups[code] = value;
        p.onNewEntity(s);
    }
    // A square with its first corner at (x, y), closed on its first vertex.
    void square(double x, double y)
    {
        // square(2, 3) sends (2,3), (3,3), (3,4), (2,4), (2,3): five vertices, the last repeating
        // the first.
        polyline({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}, {x, y}});
    }
    void begin()
    {
        // The buffer is empty, unopened and gone on return; only the file name carries
        // information.
        QBuffer device;
        p.initProcessing(device, QStringLiteral("test.dxf"));
    }
};

inline ZelSystem::DXF::DXFOptionsWidget* panelOf(Processor& p)
{
    // The cast is unchecked, so the processor's panel must really be a DXFOptionsWidget.
    return static_cast<ZelSystem::DXF::DXFOptionsWidget*>(p.optionsPanel());
}

} // namespace PlainTest
