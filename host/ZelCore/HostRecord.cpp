#include "ZelCore/HostRecord.h"

namespace ZelSystem {

void HostRecord::clear()
{
    messages.clear();
    logLines.clear();
    progress.clear();
    messageBoxes.clear();
    compatSessions = 0;
}

HostRecord& HostRecord::instance()
{
    static HostRecord record;
    return record;
}

} // namespace ZelSystem
