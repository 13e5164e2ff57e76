// Every check of the curve code: the error it throws names the check's site.
#include "Source/Geometries2D.h"
#include "Source/InfoPoint.h"
#include "GeometryTestUtil.h"

#include <gtest/gtest.h>
#include <functional>

using namespace ZelSystem::DXF;

namespace {

struct Site {
    char const* what;
    std::function<void()> call;
    char const* file;
    char const* function;  // the whole signature where it is fixed, else a part of it
    bool exact;
};

std::vector<Site> sites()
{
    return {
        {"angle of a zero vector", [] { Angle_Vecteurs(Point(1, 0), Point(0, 0)); },
         "src/Source/Geometries2D", "double ZelSystem::DXF::Angle_Vecteurs(ZelSystem::DXF::Point, ZelSystem::DXF::Point)",
         true},
        {"angle from a zero vector", [] { Angle_Vecteurs(Point(0, 0), Point(1, 0)); },
         "src/Source/Geometries2D", "double ZelSystem::DXF::Angle_Vecteurs(ZelSystem::DXF::Point, ZelSystem::DXF::Point)",
         true},
        {"signed angle of a point segment",
         [] { angle_signe(Segment(Point(1, 1), Point(1, 1)), Segment(Point(0, 0), Point(1, 0))); },
         "src/Source/Geometries2D", "Angle_Vecteurs", false},
        {"frame of a point segment", [] { CoordAffine f(Segment(Point(2, 3), Point(2, 3)), true); },
         "src/Source/Geometries2D", "ZelSystem::DXF::CoordAffine::CoordAffine(const ZelSystem::DXF::Segment&, bool)",
         true},
        {"projection with a null point", [] { Point a, b, f; Projection(nullptr, &a, &b, &f); },
         "src/Source/InfoPoint",
         "void ZelSystem::DXF::Projection(const ZelSystem::DXF::Point*, const ZelSystem::DXF::Point*, "
         "const ZelSystem::DXF::Point*, ZelSystem::DXF::Point*)",
         true},
        {"projection without a foot", [] { Point p, a, b; Projection(&p, &a, &b, nullptr); },
         "src/Source/InfoPoint",
         "void ZelSystem::DXF::Projection(const ZelSystem::DXF::Point*, const ZelSystem::DXF::Point*, "
         "const ZelSystem::DXF::Point*, ZelSystem::DXF::Point*)",
         true},
        {"projection on a point line", [] { Point p(1, 1), a, b, f; Projection(&p, &a, &b, &f); },
         "src/Source/InfoPoint",
         "void ZelSystem::DXF::Unitaire(const ZelSystem::DXF::Point&, ZelSystem::DXF::Point*)", true},
        {"vertex on its previous vertex", [] { Point c(0, 0), p(0, 0), n(1, 0); InfoPoint i(&c, &p, &n); },
         "src/Source/InfoPoint",
         "double ZelSystem::DXF::my_angle(const ZelSystem::DXF::Point&, const ZelSystem::DXF::Point&)", true},
        {"vertex on its next vertex", [] { Point c(1, 0), p(0, 0), n(1, 0); InfoPoint i(&c, &p, &n); },
         "src/Source/InfoPoint",
         "double ZelSystem::DXF::my_angle(const ZelSystem::DXF::Point&, const ZelSystem::DXF::Point&)", true},
    };
}

} // namespace

TEST(AssertionSites, EachCheckNamesItsSite)
{
    for (Site const& s : sites()) {
        SCOPED_TRACE(s.what);
        GeomTest::AssertionSite site = GeomTest::assertionSite(s.call);
        ASSERT_TRUE(site.thrown);
        EXPECT_EQ(site.message, "Invalid Operation");
        EXPECT_EQ(site.file, s.file);
        if (s.exact)
            EXPECT_EQ(site.function, s.function);
        else
            EXPECT_NE(site.function.find(s.function), std::string::npos) << site.function;
        EXPECT_GT(site.line, 0);
    }
}
