#pragma once
// The grade rule table that belongs to a DXF file: its name and unit in
// the file's texts, the table file beside it.
#include "DXFRecords.h"
#include "Grading/RuleTable.h"
#include "TrelDB/Grading.h"

#include <QString>

#include <list>
#include <string>

namespace ZelSystem {
namespace DXF {

// The blank, the colon and the tab.
bool isSpaceOrColon(char c);

// True when the text, less its leading white space, begins with the name
// (compared upper-cased); value then takes the rest, less its leading
// blanks, tabs and colons.
bool parseVariable(std::string const& text, std::string const& name, std::string& value);

// Looks for the variable in the texts of the sections named "ENTITIES" and
// removes the first text that holds it.
bool extractVariable(std::string const& name, std::list<Section>& sections, std::string& value);

// Multiplies factor by the length factor of "METRIC", "ENGLISH" or
// "IMPERIAL" (any case, blanks around ignored); false for any other text.
bool parseUnitFactor(std::string const& units, double& factor);

// Finds the rule table next to the DXF file (same base name, ".rul" before
// ".grt"), or lets the user choose one, and parses it into the table.
// True only for a table that was read completely and either has the given
// name or was accepted by the user. The dialogs go through RuleTableDialogs.
bool readRuleTable(QString const& dxfPath, std::string const& tableName, RuleTable& table, double factor);

// A host grading rule with the rule's offset at every size of the table;
// without offsets when the table lacks the rule.
PointGradingRule CreatePointGradingRule(RuleTable const& table, int rule);

} // namespace DXF
} // namespace ZelSystem
