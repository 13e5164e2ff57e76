// The JSON texts appended in place against the texts made whole, and a
// one-line text given to the stream as it is against the same as a value.
#include "TrelDB/JsonWriter.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <limits>

using namespace ZelSystem;

namespace {

TEST(JsonText, AppendedInPlace)
{
    using namespace DocumentDump;
    // The last text holds a NUL, a high surrogate followed by a plain letter, and a low surrogate
    // with nothing before it.
    QStringList const texts{QString(), QStringLiteral("Eval_Rect(group 3)"), QStringLiteral("Ünïcödé ٣ 名前 \\\"q\\\"\t"),
                             QString(QChar(0)) + QStringLiteral("1") + QChar(0xd800) + QStringLiteral("x") + QChar(0xdc00)};
    for (QString const& s : texts) {
        // The buffer starts with a byte of its own, so an append that overwrote or cleared it
        // would be noticed.
        QByteArray out("x");
        appendJsonString(out, s);
        EXPECT_EQ(out, "x" + jsonString(s));
    }
    EXPECT_EQ(jsonString(QStringLiteral("a\"b\\c\n\r\t\b\f") + QChar(1) + QStringLiteral("é")),
              QByteArray("\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\xc3\xa9\""));
    for (double v : {0.0, -0.0, 1.5, -1e-300, 1e21, 0.1 + 0.2, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        QByteArray out;
        appendJsonNumber(out, v);
        EXPECT_EQ(out, jsonNumber(v)) << v;
    }
    QByteArray integer;
    // The smallest long long has no positive counterpart in its type, so a writer that simply
    // negated it would overflow.
    appendJsonInteger(integer, std::numeric_limits<long long>::min());
    EXPECT_EQ(integer, QByteArray::number(std::numeric_limits<long long>::min()));
}

// Numbers take the shortest text that reads back, as std::to_chars gives
// it: decimals of every length and magnitude, their neighbours, edges
// between the fixed and the exponent form, and any bit pattern.
TEST(JsonText, NumbersAsTheShortestText)
{
    using namespace DocumentDump;
    std::mt19937_64 random(7);
    auto check = [](double v) {
        char expected[64];
        char got[kJsonNumberRoom];
        std::string const want(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
        std::string const have(got, writeJsonNumber(got, v));
        // For NaN and the infinities to_chars gives words that are not JSON numbers, so there is
        // nothing to compare. The writer has still run on them by now.
        if (!std::isfinite(v))
            return;
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        ASSERT_EQ(have, want) << "bits " << bits;
    };
    double const powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    for (int i = 0; i < 400000; ++i) {
        // The shift varies the length of the integer and the power places the decimal point: 1234
        // with k = 2 gives 12.34.
        long long const m = static_cast<long long>(random() >> (random() % 64));
        int const k = int(random() % 11);
        double const v = (i % 2 ? -1.0 : 1.0) * double(m) / powers[k];
        check(v);
        // The next double up or down usually needs 16 or 17 digits where v needs few: just above
        // 0.3 comes 0.30000000000000004. A writer that stopped at the short text would read back
        // as the wrong number.
        check(std::nextafter(v, HUGE_VAL));
        check(std::nextafter(v, -HUGE_VAL));
        std::uint64_t const bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        check(any);
    }
    // to_chars takes the shorter form and the fixed one on a tie: 10000 stays as it is against
    // 1e+04, 100000 becomes 1e+05, and 120000 stays because 1.2e+05 is longer. 9007199254740993 is
    // not a double, so the literal already rounds to ...992.
    for (double v : {0.0, -0.0, 0.001, 0.00099999999999999, 0.0011, 0.01, 0.1, 0.3, 0.1 + 0.2, 1.0, 9.999999999999998,
                     10000.0, 99999.0, 100000.0, 120000.0, 1e15, 999999999999999.9, 1e15 - 0.5, 9007199254740993.0,
                     123456.789, 5e-324, 1.7976931348623157e308})
        check(v);
}

// Decimals of up to eight places below 10^5, as coordinates mostly are, and
// their neighbours: the shortest text, as std::to_chars gives it.
TEST(JsonText, ShortDecimalsAsTheShortestText)
{
    using namespace DocumentDump;
    std::mt19937_64 random(13);
    double const powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    auto check = [](double v) {
        char expected[64];
        char got[kJsonNumberRoom];
        std::string const want(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
        ASSERT_EQ(std::string(got, writeJsonNumber(got, v)), want) << v;
    };
    for (int i = 0; i < 300000; ++i) {
        int const k = int(random() % 9);
        // With k = 2 the integer is below 10000000 and the value at most 99999.99. The integer
        // stays below 1e13 and the power is exact, so the one division gives the same double as
        // reading the decimal would.
        double const v = (i % 2 ? -1.0 : 1.0) * double(random() % static_cast<std::uint64_t>(1e5 * powers[k])) / powers[k];
        check(v);
        check(std::nextafter(v, HUGE_VAL));
        check(std::nextafter(v, -HUGE_VAL));
    }
    // Edges of that range: its lower end near 0.001, its upper end near 100000, and numbers with
    // nine or more places, which eight places can't express.
    for (double v : {0.001, 0.00100000001, 0.0010000000100000001, 0.5, 99999.99999999, 99999.999999999, 99999.0,
                     12345.678901, 1e-3 + 1e-11, 0.12345678, 0.123456789})
        check(v);
}

// Short and long texts, in one-line containers and in broken ones.
TEST(JsonText, OneLineTextGivenAsItIs)
{
    using namespace DocumentDump;
    auto write = [](bool raw) {
        QByteArray text;
        QBuffer device(&text);
        device.open(QIODevice::WriteOnly);
        JsonStream out(device);
        out.beginObject();
        // Five entries make a list of 50 characters, forty one of 430. The key repeats in the same
        // object, which doesn't matter as only the texts are compared.
        for (int n : {1, 5, 40}) {
            out.key("list");
            out.beginArray();
            for (int i = 0; i < n; ++i) {
                QByteArray const one = jsonString(QStringLiteral("call %1").arg(i));
                if (raw)
                    out.value(one);
                else
                    out.value(Json::oneLineText(one));
            }
            out.end();
        }
        out.end();
        // The text is complete only after finish(), so it has to run before the buffer is
        // returned.
        EXPECT_TRUE(out.finish());
        return text;
    };
    EXPECT_EQ(write(true).toStdString(), write(false).toStdString());
    QByteArray top;
    {
        QBuffer device(&top);
        device.open(QIODevice::WriteOnly);
        JsonStream out(device);
        // A value with no container around it; the line break after it belongs to the stream's
        // output, not to the value.
        out.value(QByteArray("\"alone\""));
        EXPECT_TRUE(out.finish());
    }
    EXPECT_EQ(top, "\"alone\"\n");
}

// Texts of every kind of character, written at a place against made whole.
TEST(JsonText, StringWrittenAtAPlace)
{
    using namespace DocumentDump;
    // Besides the unpaired surrogates there is one proper pair, which has to come out as a single
    // character, followed by 0x7f.
    QStringList texts{QString(), QStringLiteral("Piece Name: PIECE0"), QStringLiteral("Ünïcödé ٣ 名前 \\\"q\\\"\t"),
                      QString(QChar(0)) + QStringLiteral("1") + QChar(0xd800) + QStringLiteral("x") + QChar(0xdc00),
                      QString(QChar(0xdbff)), QStringLiteral("a") + QChar(0xd83d) + QChar(0xde00) + QChar(0x7f)};
    QString controls;
    for (ushort c = 0; c < 0x80; ++c)
        controls += QChar(c);
    texts << controls;
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        QString t;
        int const n = int(random() % 40);
        for (int j = 0; j < n; ++j) {
            // One character in three comes from the whole 16-bit range, so surrogates without a
            // partner turn up as well; the others are ASCII, with its control characters and
            // quotes.
            ushort const c = random() % 3 == 0 ? ushort(random() % 0x10000) : ushort(random() % 0x80);
            t += QChar(c);
        }
        texts << t;
    }
    for (QString const& t : texts) {
        // jsonStringRoom has to be an upper bound, as writeJsonString gets no size to stop at.
        // Even the empty text needs room for its two quotes. The string is then cut to the end
        // returned.
        std::string written(jsonStringRoom(t), '\0');
        written.resize(std::size_t(writeJsonString(&written[0], t) - written.data()));
        ASSERT_EQ(written, jsonString(t).toStdString()) << t.toStdString();
    }
}

// A one-line value written into the stream's room reads as the same text
// given whole: at the top, in containers that stay on one line and in ones
// that break, the first of them too.
TEST(JsonText, ValueWrittenIntoTheRoom)
{
    using namespace DocumentDump;
    auto write = [](bool room) {
        QByteArray text;
        QBuffer device(&text);
        device.open(QIODevice::WriteOnly);
        JsonStream out(device);
        auto one = [&](QByteArray const& v) {
            if (room)
                out.value(std::size_t(v.size()), [&v](char* at) {
                    std::memcpy(at, v.constData(), std::size_t(v.size()));
                    return at + v.size();
                });
            else
                out.value(v);
        };
        out.beginObject();
        // No entries gives empty containers, and one entry of 150 makes the first value long by
        // itself. Five entries of 3 make a list of 25 characters, five of 30 one of 160.
        for (int n : {0, 1, 2, 5, 40}) {
            for (int size : {3, 30, 99, 150}) {
                out.key("list");
                out.beginArray();
                for (int i = 0; i < n; ++i)
                    one(QByteArray(size, 'a' + char(i % 26)));
                out.end();
                out.key("nested");
                out.beginObject();
                // The same list one level deeper starts further right, so it has less of its line
                // left.
                out.key("inner");
                out.beginArray();
                for (int i = 0; i < n; ++i)
                    one(QByteArray(size, 'z' - char(i % 26)));
                out.end();
                out.end();
            }
        }
        out.end();
        EXPECT_TRUE(out.finish());
        return text;
    };
    EXPECT_EQ(write(true).toStdString(), write(false).toStdString());
    QByteArray top;
    {
        QBuffer device(&top);
        device.open(QIODevice::WriteOnly);
        JsonStream out(device);
        out.value(7, [](char* at) {
            std::memcpy(at, "\"alone\"", 7);
            return at + 7;
        });
        EXPECT_TRUE(out.finish());
    }
    EXPECT_EQ(top, "\"alone\"\n");
}

} // namespace
