/*
 * Collects the calls as text and looks up, by operation name, the status that a call should
 * report, with nothing locked against concurrent use.
 */
#include "TrelDB/marker/MarkerRecord.h"

#include <QLocale>
#include <cmath>

namespace ZelSystem {

void MarkerRecord::injectStatus(QString const& operation, short status, int after)
{
    Injection& injection = m_injections[operation];
    injection.status = status;
    injection.after = after;
    // Injecting again restarts the count, so earlier calls don't use up the new `after`.
    injection.seen = 0;
}

short MarkerRecord::injected(QString const& operation)
{
    auto found = m_injections.find(operation);
    if (found == m_injections.end())
        return 0;
    Injection& injection = found->second;
    ++injection.seen;
    // The current call is already counted: with after = 2, calls one and two give 0, the third
    // gives the status.
    return injection.seen > injection.after ? injection.status : short(0);
}

void MarkerRecord::log(QString const& call) { calls.append(call); }

void MarkerRecord::log(QString const& call, short status)
{
    if (status)
        calls.append(call, QStringLiteral(" -> status %1").arg(status));
    else
        calls.append(call);
}

QString MarkerRecord::number(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

void MarkerRecord::clear()
{
    calls.clear();
    m_injections.clear();
    // Numbers start over, so a group made later can repeat the number of one made before.
    nextGroupId = 1;
}

MarkerRecord& MarkerRecord::instance()
{
    static MarkerRecord record;
    return record;
}

} // namespace ZelSystem
