// The JSON texts appended in place against the texts made whole, and a
// one-line text given to the stream as it is against the same as a value.
#include "TrelDB/JsonWriter.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZelSystem;

namespace {

TEST(JsonText, AppendedInPlace)
{
    using namespace DocumentDump;
    QStringList const texts{QString(), QStringLiteral("Eval_Rect(group 3)"), QStringLiteral("Ünïcödé ٣ 名前 \\\"q\\\"\t"),
                             QString(QChar(0)) + QStringLiteral("1") + QChar(0xd800) + QStringLiteral("x") + QChar(0xdc00)};
    for (QString const& s : texts) {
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
    appendJsonInteger(integer, std::numeric_limits<long long>::min());
    EXPECT_EQ(integer, QByteArray::number(std::numeric_limits<long long>::min()));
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
        EXPECT_TRUE(out.finish());
        return text;
    };
    EXPECT_EQ(write(true).toStdString(), write(false).toStdString());
    QByteArray top;
    {
        QBuffer device(&top);
        device.open(QIODevice::WriteOnly);
        JsonStream out(device);
        out.value(QByteArray("\"alone\""));
        EXPECT_TRUE(out.finish());
    }
    EXPECT_EQ(top, "\"alone\"\n");
}

} // namespace
