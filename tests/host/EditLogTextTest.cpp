// The edit log's texts written as bytes against the ones Qt's arg and
// number make: every call, numbers of every length, magnitude and sign,
// and those only Qt's own rules give.
#include "TrelDB/EditLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace ZelSystem;

namespace {

// The written text, or the made one where the entry leaves it to Qt.
std::string written(EditLog::Entry const& e)
{
    char text[EditLog::Entry::kTextRoom];
    char* const end = e.writeText(text);
    // The returned end bounds the text, so no terminating zero is needed. After a null both sides
    // of the comparison come from text() and match by themselves, which is why the test also
    // counts the entries really written.
    return end ? std::string(text, end) : e.text().toStdString();
}

TEST(EditLogText, WrittenAsQtMakesIt)
{
    std::mt19937_64 random(5);
    // Qt's default number format keeps six significant digits and takes an exponent below 1e-4 and
    // from 1e6 on. Many of these values sit at those edges, or have a seventh digit of 5 that has
    // to be rounded away.
    std::vector<double> values{0.0, -0.0, 1.0, -1.0, 0.5, 1e-3, 0.00099999, 1e-4, 1e-5, 2.5e-5, 99999.0, 99999.5,
                               100000.0, 123456.0, 999999.0, 1e6, 1234567.0, 1e15, 1e21, 0.1 + 0.2, 583.746,
                               -998.753, 1234.5678, 0.1234565, 12345.65, 123.4565, 5e-324,
                               std::numeric_limits<double>::max(), std::nan(""), HUGE_VAL, -HUGE_VAL};
    double const powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int i = 0; i < 20000; ++i) {
        // The random shift of 0 to 63 spreads the magnitudes: a shift of 60 leaves at most 15, a
        // small one a number of up to 19 digits.
        long long const m = static_cast<long long>(random() >> (random() % 64));
        double const v = (i % 2 ? -1.0 : 1.0) * double(m) / powers[random() % 10];
        values.push_back(v);
        values.push_back(std::nextafter(v, HUGE_VAL));
        std::uint64_t const bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
    }
    EditLog::Call const valueCalls[] = {EditLog::AddInternalSegment, EditLog::AddPunchHole, EditLog::AddMinitor,
                                        EditLog::RotationGroupe, EditLog::LayoutPiece};
    int given = 0;
    // Four neighbouring values fill one entry, so apart from those at the ends each value is tried
    // in all four places.
    for (std::size_t i = 0; i + 3 < values.size(); ++i) {
        for (EditLog::Call call : valueCalls) {
            EditLog::Entry const e(call, values[i], values[i + 1], values[i + 2], values[i + 3]);
            char text[EditLog::Entry::kTextRoom];
            if (e.writeText(text))
                ++given;
            ASSERT_EQ(written(e), e.text().toStdString()) << i;
        }
    }
    // Without this the test would pass even if writeText declined every entry.
    EXPECT_GT(given, 0);
    int const counts[] = {0, 1, 30, -7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    EditLog::Call const countCalls[] = {EditLog::StartEdition,       EditLog::Release,      EditLog::AddContour,
                                        EditLog::AddContourAndSewing, EditLog::AddInternalContour,
                                        EditLog::AddPieceInfo,        EditLog::AddPieceText};
    for (EditLog::Call call : countCalls) {
        for (int a : counts) {
            for (int b : counts) {
                for (int flags = 0; flags < 4; ++flags) {
                    // The third number follows from the other two: 1 and 30 give 31, equal ones 0,
                    // and the largest and smallest int give -1.
                    EditLog::Entry e(call, a, b, a ^ b);
                    e.first = flags & 1;
                    e.second = flags & 2;
                    char text[EditLog::Entry::kTextRoom];
                    // Unlike the calls with doubles, these have no way out to Qt: a null end is a
                    // failure.
                    ASSERT_NE(e.writeText(text), nullptr);
                    ASSERT_EQ(written(e), e.text().toStdString());
                }
            }
        }
    }
}

} // namespace
