/*
 * Turns one parse state into a single line of text that leaves out whatever is zero or empty, so
 * that states can be compared as strings. describeState hands the fields in a fixed order to three
 * small helpers, which append to the same string, and adds the groups last.
 */
#include "RecordingProcessor.h"

#include <charconv>
#include <cmath>

namespace TrelTest {

namespace {

void number(std::string& out, char const* field, double value)
{
    // Negative zero compares equal to 0.0 but is still written, as "-0", because its sign bit is
    // set.
    if (value == 0.0 && !std::signbit(value))
        return;
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double; it
    // writes no terminator, so r.ptr marks the end.
    std::to_chars_result const r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out += ' ';
    out += field;
    out += '=';
    out.append(buffer, r.ptr);
}

void integer(std::string& out, char const* field, int value)
{
    if (value != 0)
        out += std::string(" ") + field + "=" + std::to_string(value);
}

void text(std::string& out, char const* field, std::string const& value)
{
    if (!value.empty())
        out += std::string(" ") + field + "='" + value + "'";
}

} // namespace

std::string describeState(ZelSystem::DXF::ParseState const& s)
{
    std::string out;
    integer(out, "layer", s.layer);
    number(out, "x", s.x);
    number(out, "x2", s.x2);
    number(out, "y", s.y);
    number(out, "y2", s.y2);
    number(out, "z", s.z);
    number(out, "z2", s.z2);
    number(out, "height", s.height);
    number(out, "angle", s.angle);
    number(out, "angle2", s.angle2);
    number(out, "thickness", s.thickness);
    text(out, "text", s.text);
    text(out, "style", s.style);
    text(out, "name", s.name);
    text(out, "placeholder", s.placeholder);
    text(out, "foldable", s.foldable);
    integer(out, "bundle", s.bundle);
    number(out, "scaleY", s.scaleY);
    integer(out, "flags", s.flags);
    for (auto const& g : s.groups)
        out += " g" + std::to_string(g.first) + "='" + g.second + "'";
    return out;
}

} // namespace TrelTest
