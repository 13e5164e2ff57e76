/*
 * Checks the measures taken at a vertex C from its neighbours P and N, and the foot of a
 * perpendicular written through a pointer. The tests build an InfoPoint, through measure() when
 * both neighbours exist and directly when one is null. They compare it whole through
 * expectFields(), or field by field where an infinity or a NaN is expected. Angles are in degrees,
 * and a left turn has a negative turnAngle.
 */
#include "Source/InfoPoint.h"
#include "GeometryTestUtil.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace ZelSystem::DXF;

namespace {

// Points are taken by value so that temporaries can be passed and still have an address; the order
// is current, previous, next.
InfoPoint measure(Point c, Point p, Point n)
{
    return InfoPoint(&c, &p, &n);
}

// The twelve fields in their order.
std::vector<double> fields(InfoPoint const& i)
{
    // expectFields() pairs these by position with its names and the expected lists, so a new order
    // has to be made in all three.
    return {i.inAngle,    i.outAngle,    i.turnAngle,  i.reverseTurnAngle, i.outLength, i.inLength,
            i.lengthRatio, i.deflection, i.chordLength, i.chordAngle,      i.curvature, i.inSlope};
}

void expectFields(InfoPoint const& got, std::vector<double> const& want)
{
    std::vector<double> g = fields(got);
    ASSERT_EQ(g.size(), want.size());
    char const* names[] = {"inAngle",    "outAngle",   "turnAngle",   "reverseTurnAngle",
                           "outLength",  "inLength",   "lengthRatio", "deflection",
                           "chordLength", "chordAngle", "curvature",  "inSlope"};
    for (size_t k = 0; k < g.size(); ++k)
        EXPECT_NEAR(g[k], want[k], 1e-12) << names[k];
}

} // namespace

TEST(InfoPoint, DefaultAndEquality)
{
    InfoPoint a, b;
    for (double f : fields(a))
        EXPECT_EQ(f, 0.0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.curvature = 1.0;
    EXPECT_TRUE(a != b);
    InfoPoint n;
    // NaN is unequal to itself, so one NaN field makes an object differ even from itself, and !=
    // has to agree.
    n.inSlope = NAN;
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
}

TEST(InfoPoint, ThreePointConfigurations)
{
    double const r = std::sqrt(0.5);
    double const s = std::sqrt(2.0);
    // For the apex, P to C is (-1, 1), which points at 135 degrees, yet inAngle is -135: its sign
    // is opposite to the direction of travel. Curvature is one over the radius of the circle
    // through the three points, 1 for the apex and sqrt(2) for the left turn.
    struct Case {
        char const* what;
        Point c, p, n;
        std::vector<double> want;
    } const cases[] = {
        {"left turn", Point(1, 0), Point(0, 0), Point(1, 1), {-0.0, 90, -90, 90, 1, 1, 1, r, s, 45, s, 0}},
        {"right turn", Point(1, 0), Point(0, 0), Point(1, -1), {-0.0, -90, 90, -90, 1, 1, 1, r, s, -45, s, 0}},
        {"apex", Point(0, 1), Point(1, 0), Point(-1, 0), {-135, -135, -90, 90, s, s, 1, 1, 2, -180, 1, -1}},
        {"straight on", Point(1, 0), Point(0, 0), Point(2, 0), {0, 0, 0, 0, 1, 1, 1, 0, 2, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        expectFields(measure(c.c, c.p, c.n), c.want);
    }
}

TEST(InfoPoint, MissingNeighbours)
{
    Point c(1, 1), n(4, 5), p(1, 0);
    InfoPoint onlyNext(&c, nullptr, &n);
    expectFields(onlyNext, {0, 53.13010235415598, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0});

    InfoPoint onlyPrevious(&c, &p, nullptr);
    EXPECT_EQ(onlyPrevious.inLength, 1.0);
    EXPECT_TRUE(std::isinf(onlyPrevious.inSlope));  // vertical incoming segment
    EXPECT_EQ(onlyPrevious.outLength, 0.0);
    EXPECT_EQ(onlyPrevious.lengthRatio, 0.0);

    InfoPoint alone(&c, nullptr, nullptr);
    EXPECT_TRUE(alone == InfoPoint());
}

TEST(InfoPoint, ReverseTurnOfAShortVector)
{
    // The tiny outgoing vector is replaced by (0, 1) before the angle.
    InfoPoint i = measure(Point(1, 0), Point(0, 0), Point(1 + 1e-13, 1e-13));
    // Left as it is, the outgoing vector would point at about 45 degrees, so 90 shows that the
    // replacement was used.
    EXPECT_NEAR(i.reverseTurnAngle, 90.0, 1e-12);
}

TEST(InfoPoint, RunDoublingBackGivesMeasures)
{
    // P equal to N around C: no chord, the deflection is the distance to P.
    InfoPoint i = measure(Point(3, 4), Point(0, 0), Point(0, 0));
    EXPECT_EQ(i.deflection, 5.0);
    EXPECT_EQ(i.chordLength, 0.0);
    EXPECT_EQ(i.chordAngle, 0.0);
    EXPECT_EQ(i.inLength, 5.0);
    EXPECT_EQ(i.outLength, 5.0);
    EXPECT_NEAR(std::fabs(i.turnAngle), 180.0, 1e-12);

    // C within 1e-12 of P as well: still measured.
    InfoPoint j = measure(Point(1e-13, 0), Point(0, 0), Point(0, 0));
    EXPECT_EQ(j.chordLength, 0.0);
    EXPECT_EQ(j.deflection, 1e-13);
}

TEST(InfoPoint, DegenerateVertices)
{
    // C on P with both neighbours, and C on N: the angle of a zero vector.
    EXPECT_THROW(measure(Point(0, 0), Point(0, 0), Point(1, 0)), ZelSystem::AssertionError);
    EXPECT_THROW(measure(Point(1, 0), Point(0, 0), Point(1, 0)), ZelSystem::AssertionError);
    Point c(2, 2), p(2, 2);
    // Without N the zero incoming vector raises nothing and leaves NaN, which needs isnan because
    // it equals no value.
    InfoPoint onlyPrevious(&c, &p, nullptr);
    EXPECT_TRUE(std::isnan(onlyPrevious.inAngle));
    EXPECT_TRUE(std::isnan(onlyPrevious.inSlope));
}

TEST(InfoPointProjection, FootWrites)
{
    Point a(0, 0), b(10, 0), p(3, 4);
    Point foot = GeomTest::fullPoint(-1, -1);
    Projection(&p, &a, &b, &foot);
    EXPECT_EQ(foot.x, 3.0);
    EXPECT_EQ(foot.y, 0.0);
    EXPECT_TRUE(GeomTest::isFresh(foot));

    // p within 1e-12 of a: only x and y of foot change.
    Point nearA(1e-13, 0);
    Point kept = GeomTest::fullPoint(-1, -1);
    Projection(&nearA, &a, &b, &kept);
    EXPECT_EQ(kept.x, 0.0);
    EXPECT_EQ(kept.y, 0.0);
    EXPECT_EQ(kept.kind, 2);
    EXPECT_EQ(kept.grading.size(), 2u);
}
