/*
 * Holds the process-wide host record; clear drops the entries together with their storage but
 * leaves the callbacks set.
 */
#include "ZelCore/HostRecord.h"

namespace ZelSystem {

void HostRecord::clear()
{
    std::vector<Message>().swap(messages);
    std::vector<LogLine>().swap(logLines);
    std::vector<Progress>().swap(progress);
    std::vector<MessageBox>().swap(messageBoxes);
    compatSessions = 0;
}

HostRecord& HostRecord::instance()
{
    static HostRecord record;
    return record;
}

} // namespace ZelSystem
