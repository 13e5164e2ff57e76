// The marker's call log: each call kept as its kind and numbers reads back as
// the text given.
#include "TrelDB/marker/CallLog.h"
#include "TrelDB/marker/MarkerRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZelSystem;

namespace {

// Calls as the marker's methods write them, and texts at the edges of the
// packing: zeros before digits, runs of digits too long for one number,
// digits that are not ASCII, no digits at all.
QStringList sampleCalls()
{
    QString const n = MarkerRecord::number(-0.05);
    // The order counts: the test below picks entry 6, the Get_ZEL_Piece_String call, by its index.
    // 18446744073709551615 is the largest number that 64 unsigned bits hold, and
    // 18446744073709551616 the first they don't.
    QStringList calls{
        QStringLiteral("Eval_Rect(group 3)"),
        QStringLiteral("Eval_Rect(group 3) -> status 7"),
        QStringLiteral("Document_Est_En_Mode_Mono_Layer() -> true, layer 1"),
        QStringLiteral("Translate_GrPolys(group 12, 1, 2, %1 %2)")
            .arg(MarkerRecord::number(-12.5), MarkerRecord::number(1e-07)),
        QStringLiteral("Get_Rect_Englobant_Selon_Blocking(group 4) -> %1 %2 %3 %4")
            .arg(MarkerRecord::number(0.1 + 0.2), MarkerRecord::number(1e300), n,
                 MarkerRecord::number(std::numeric_limits<double>::quiet_NaN())),
        QStringLiteral("Applique_Sym(group 5, X, %1)").arg(MarkerRecord::number(-std::numeric_limits<double>::infinity())),
        QStringLiteral("Get_ZEL_Piece_String(FRONT-38, 2)"),
        QStringLiteral("Ajoute_Un_Style(1 \"SHIRT-2024\")"),
        QStringLiteral("Set_Nom_Fichier_Original_Link_Info(\"Ünïcödé ٣ 名前 \\\"q\\\"\t\")"),
        QStringLiteral("Valide_Index(0) -> false"),
        QStringLiteral("zeros 0 00 007 000123 0.000001 10 100 1000000"),
        QStringLiteral("long 123456789012345678901234567890 000000000000000000000000000001 99999999999999999999"),
        QStringLiteral("18446744073709551615 18446744073709551616 999999999999999999"),
        QStringLiteral("0"),
        QStringLiteral("12"),
        QString(),
        QStringLiteral("Suivant() -> end"),
        QString(QChar(0)) + QStringLiteral("1") + QChar(0xd800),  // a NUL and a lone surrogate
    };
    return calls;
}

TEST(CallLog, ReadsBackTheTextsGiven)
{
    QStringList const calls = sampleCalls();
    CallLog log;
    QStringList expected;
    // Enough calls to span several blocks and index steps.
    for (int round = 0; round < 12000; ++round) {
        for (QString const& c : calls) {
            // Every third round, from round 0, adds a suffix such as " #3", so its texts occur
            // once; the other rounds repeat the samples word for word. The arg call binds to the
            // suffix alone, so percent signs in c stay untouched.
            QString const text = round % 3 ? c : c + QStringLiteral(" #%1").arg(round);
            log.append(text);
            expected << text;
        }
    }
    // A wrong size ends the test here, before positions are read from both lists.
    ASSERT_EQ(log.size(), expected.size());
    EXPECT_TRUE(log == expected);
    EXPECT_EQ(log.toStringList(), expected);
    // Both sides of 64 and 128, then the middle and the last of 12000 * 18 = 216000 texts.
    for (int i : {0, 1, 63, 64, 65, 127, 128, 1000, expected.size() / 2, expected.size() - 1})
        EXPECT_EQ(log.at(i), expected.at(i)) << i;
    EXPECT_EQ(log.mid(100, 30), expected.mid(100, 30));
    // The range starts before the first entry; the log has to cut it as QStringList does.
    EXPECT_EQ(log.mid(-5, 10), expected.mid(-5, 10));
    EXPECT_EQ(log.mid(expected.size() - 3), expected.mid(expected.size() - 3));
    EXPECT_EQ(log.join('\n'), expected.join('\n'));
    // Round 0 holds this text only with " #0" after it, so the first whole match is in round 1, at
    // 18 + 6 = 24.
    EXPECT_EQ(log.indexOf(calls.at(6)), expected.indexOf(calls.at(6)));
    EXPECT_TRUE(log.contains(QStringLiteral("Eval_Rect(group 3) -> status 7")));
    // Group 3 is logged but group 30 is not, so a match that stopped partway through the number
    // would show here.
    EXPECT_FALSE(log.contains(QStringLiteral("Eval_Rect(group 30)")));
    EXPECT_EQ(log.last(), expected.last());

    // The copy has to stand alone: clearing and refilling the log must leave it with the full
    // list, which the last line checks.
    CallLog const copy = log;
    EXPECT_TRUE(copy == expected);
    log.clear();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(log.begin() == log.end());
    log.append(QStringLiteral("Eval_Aire(group 1)"));
    EXPECT_EQ(log.toStringList(), QStringList{"Eval_Aire(group 1)"});
    EXPECT_TRUE(copy == expected);
}

TEST(CallLog, RecordLogsAStatusAfterTheCall)
{
    MarkerRecord record;
    // A status other than 0 is added to the text, negative ones too; 0 or no status leaves the
    // call as given.
    record.log(QStringLiteral("Eval_Rect(group 3)"), 7);
    record.log(QStringLiteral("Eval_Rect(group 4)"), 0);
    record.log(QStringLiteral("Eval_Aire(group 4)"));
    record.log(QStringLiteral("Eval_Aire(group 5)"), -2);
    EXPECT_EQ(QStringList(record.calls), (QStringList{"Eval_Rect(group 3) -> status 7", "Eval_Rect(group 4)",
                                                      "Eval_Aire(group 4)", "Eval_Aire(group 5) -> status -2"}));
    record.clear();
    EXPECT_TRUE(record.calls.isEmpty());
}

} // namespace
