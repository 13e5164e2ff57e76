#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/CallLog.h"

#include <QString>
#include <QStringList>
#include <map>

namespace ZelSystem {

// What the plug-in asked of the marker database, in call order, and the
// statuses a test or a marker file wants some operations to report.
// Process-wide, like the host record.
struct TRELDB_API MarkerRecord {
    // One call each: "Eval_Rect(group 3)"; a reported failure ends in " -> status 7".
    CallLog calls;

    // The operation reports status on every call after its first `after` calls.
    void injectStatus(QString const& operation, short status, int after = 0);
    // Counts one call of the operation; the status injected for it, else 0.
    short injected(QString const& operation);

    void log(QString const& call);
    // log, with the status the call reports when it is not 0.
    void log(QString const& call, short status);

    // A number for the log: the shortest text that reads back to it.
    static QString number(double v);

    // Group numbers, unique within the process.
    int nextGroupId = 1;

    // Forgets the calls, the injections and the group count.
    void clear();
    static MarkerRecord& instance();

private:
    struct Injection {
        short status = 0;
        int after = 0;
        int seen = 0;
    };
    std::map<QString, Injection> m_injections;
};

} // namespace ZelSystem
