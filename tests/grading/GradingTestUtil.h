#pragma once
// Helpers of the grading tests: tables from short texts, the log lines.
#include "Grading/RuleTableParser.h"
#include "ZelCore/HostRecord.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <string>

namespace GradingTest {

// Parses the text into the table through an in-memory device.
inline bool parseText(ZelSystem::DXF::RuleTable& table, std::string const& text, double factor = 1.0)
{
    QByteArray data(text.data(), int(text.size()));
    QBuffer device(&data);
    return table.parse(device, factor);
}

// Texts of the log lines recorded at a level.
inline QStringList logTexts(int level = 2)
{
    QStringList texts;
    for (auto const& line : ZelSystem::HostRecord::instance().logLines)
        if (line.level == level)
            texts << line.text;
    return texts;
}

} // namespace GradingTest
