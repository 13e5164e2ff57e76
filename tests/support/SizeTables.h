#pragma once
// Rule tables that hold a grading nest and no rules.
#include "Grading/RuleTable.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

namespace TrelTest {

// A table whose nest holds the sizes of the list ("S M L"), sample among them.
inline std::unique_ptr<ZelSystem::DXF::RuleTable> tableOfSizes(char const* sizeList, char const* sample)
{
    std::unique_ptr<ZelSystem::DXF::RuleTable> table(new ZelSystem::DXF::RuleTable);
    QByteArray text = QByteArray("SIZE LIST: ") + sizeList + "\nSAMPLE SIZE: " + sample + "\n";
    QBuffer buffer(&text);
    table->parse(buffer, 1.0);
    return table;
}

} // namespace TrelTest
