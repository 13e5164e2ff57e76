// The host record: what clear() leaves behind.
#include "ZelCore/HostRecord.h"
#include "ZelCore/TextLineComposer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using ZelSystem::HostRecord;

// A long-running caller (a fuzz target, a batch) empties the record between
// runs: nothing recorded stays, not even the vectors' room; the callbacks do.
TEST(HostRecordTest, ClearForgetsEverythingButTheCallbacks)
{
    HostRecord& record = HostRecord::instance();
    TrelTest::resetHost();
    int logged = 0;
    record.onLogLine = [&logged](HostRecord::LogLine const&) { ++logged; };
    for (int i = 0; i < 100; ++i) {
        ZelSystem::TextLineComposer<char>* log = ZelSystem::DefaultLogger(2);
        log->stream << "line " << i;
        ZelSystem::TextLineComposer<char>::TextLine{log};
    }
    record.messages.push_back({0, 0, "m"});
    record.progress.push_back({0, 50});
    record.messageBoxes.push_back({"warning", "t", "x"});
    record.compatSessions = 2;
    ASSERT_EQ(record.logLines.size(), 100u);
    EXPECT_EQ(record.logLines[99].text, "line 99");
    EXPECT_EQ(logged, 100);

    record.clear();
    EXPECT_TRUE(record.messages.empty());
    EXPECT_TRUE(record.logLines.empty());
    EXPECT_TRUE(record.progress.empty());
    EXPECT_TRUE(record.messageBoxes.empty());
    EXPECT_EQ(record.compatSessions, 0);
    EXPECT_EQ(record.messages.capacity(), 0u);
    EXPECT_EQ(record.logLines.capacity(), 0u);
    EXPECT_EQ(record.progress.capacity(), 0u);
    EXPECT_EQ(record.messageBoxes.capacity(), 0u);
    ASSERT_TRUE(record.onLogLine);
    record.onLogLine = nullptr;
}
