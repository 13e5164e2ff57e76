#pragma once
// Helpers of the geometry and curve tests.
#include "AssertionError.h"
#include "DXFRecords.h"

#include <boost/exception/get_error_info.hpp>
#include <string>

namespace GeomTest {

// Where a failed check threw, as the error carries it.
struct AssertionSite {
    bool thrown = false;
    std::string message;
    std::string function;
    std::string file;
    int line = 0;
};

template <class F>
AssertionSite assertionSite(F&& f)
{
    AssertionSite site;
    try {
        f();
    } catch (ZelSystem::AssertionError const& e) {
        site.thrown = true;
        site.message = e.what();
        if (char const* const* fn = boost::get_error_info<boost::throw_function>(e))
            site.function = *fn;
        if (char const* const* file = boost::get_error_info<boost::throw_file>(e))
            site.file = *file;
        if (int const* line = boost::get_error_info<boost::throw_line>(e))
            site.line = *line;
    }
    return site;
}

// A computed Point: x and y only, every other field zero and no grading.
inline bool isFresh(ZelSystem::DXF::Point const& p)
{
    return p.layer == 0 && p.rule == 0 && !p.flag && p.kind == 0 && p.z == 0.0 && p.angle == 0.0 &&
           p.thickness == 0.0 && p.t == 0.0 && p.grading.empty();
}

// A Point with every field set, to tell whole copies from fresh Points.
inline ZelSystem::DXF::Point fullPoint(double x, double y)
{
    ZelSystem::DXF::Point p(x, y);
    p.layer = 7;
    p.rule = 3;
    p.flag = true;
    p.kind = 2;
    p.z = 1.5;
    p.angle = 30.0;
    p.thickness = 0.25;
    p.t = 0.5;
    p.grading = {ZelSystem::Point2D(1.0, 2.0), ZelSystem::Point2D(3.0, 4.0)};
    return p;
}

inline bool isWholeCopy(ZelSystem::DXF::Point const& copy, ZelSystem::DXF::Point const& of)
{
    return copy.layer == of.layer && copy.rule == of.rule && copy.flag == of.flag && copy.kind == of.kind &&
           copy.x == of.x && copy.y == of.y && copy.z == of.z && copy.angle == of.angle &&
           copy.thickness == of.thickness && copy.t == of.t && copy.grading == of.grading;
}

} // namespace GeomTest
