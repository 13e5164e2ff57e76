#pragma once
#include "ZelCore/Export.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace ZelSystem {

// What the plug-in did to the host application, in call order. Tests and
// the host program read it; nothing in the host depends on it.
struct ZELCORE_API HostRecord {
    struct Message {
        int level;   // inline-help level the line was emitted on
        int kind;    // composer kind at emission
        QString text;
    };
    struct LogLine {
        int level;
        QString text;
    };
    struct Progress {
        int code;
        int percent;
    };
    struct MessageBox {
        QString kind;  // "warning", "question", "information", "critical"
        QString title;
        QString text;
    };

    std::vector<Message> messages;
    std::vector<LogLine> logLines;
    std::vector<Progress> progress;
    std::vector<MessageBox> messageBoxes;
    int compatSessions = 0;

    // Called for every progress report, message line and log line as it happens.
    std::function<void(Progress const&)> onProgress;
    std::function<void(Message const&)> onMessage;
    std::function<void(LogLine const&)> onLogLine;

    void clear();
    static HostRecord& instance();
};

} // namespace ZelSystem
