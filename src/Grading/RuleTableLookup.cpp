/*
 * Connects a DXF file with its grade rule table. Variables such as a name or a unit are taken out
 * of the texts of the ENTITIES sections, a table file is then found beside the DXF file or chosen
 * by the user, and its rules can be turned into host grading rules. The search and the name check
 * share one loop, so a file chosen later passes the same tests as the one found first.
 */
#include "Grading/RuleTableLookup.h"

#include "Grading/RuleTableDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <locale>

namespace ZelSystem {
namespace DXF {

namespace {

// 8-bit text by the default locale; safe for every byte value.
std::ctype<char> const& charClass() { return std::use_facet<std::ctype<char>>(std::locale()); }

bool isWhite(char c) { return charClass().is(std::ctype_base::space, c); }

std::string upperCase(std::string text)
{
    std::ctype<char> const& ct = charClass();
    ct.toupper(&text[0], &text[0] + text.size());
    return text;
}

std::string trimmed(std::string const& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isWhite(text[first]))
        ++first;
    while (last > first && isWhite(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The context has to match the one the translations are filed under, or the texts appear
// untranslated.
QString tr(char const* text) { return QCoreApplication::translate("ZelSystem::DXFImporter", text); }

QString ruleTableTitle() { return tr("Grade Rule Table"); }

QString chooseRuleTable(QString const& directory)
{
    return RuleTableDialogs::current().openFileName(tr("Select Grade Rule Table"), directory,
                                                    tr("Rule Table File (*.rul *.grt)"));
}

} // namespace

bool isSpaceOrColon(char c) { return c == ' ' || c == ':' || c == '\t'; }

// The name has to be given in upper case, since only the text is converted. With the name "UNITS",
// the text " Units: Metric" yields "Metric". White space at the end stays in the value, and the
// value is left alone when the name does not match.
bool parseVariable(std::string const& text, std::string const& name, std::string& value)
{
    std::size_t start = 0;
    while (start < text.size() && isWhite(text[start]))
        ++start;
    std::string const rest = text.substr(start);
    if (upperCase(rest.substr(0, name.size())) != name)
        return false;
    std::size_t v = std::min(name.size(), rest.size());
    while (v < rest.size() && isSpaceOrColon(rest[v]))
        ++v;
    value = rest.substr(v);
    return true;
}

bool extractVariable(std::string const& name, std::list<Section>& sections, std::string& value)
{
    for (Section& section : sections) {
        if (section.name != "ENTITIES")
            continue;
        for (auto it = section.texts.begin(); it != section.texts.end(); ++it) {
            if (parseVariable(it->text, name, value)) {
                // The erase invalidates the iterator, so the loop has to be left at once.
                section.texts.erase(it);
                return true;
            }
        }
    }
    return false;
}

// Works on the caller's factor in place, so a second call would count the unit twice: METRIC turns
// 10 into 1. An unknown unit leaves the factor unchanged.
bool parseUnitFactor(std::string const& units, double& factor)
{
    std::string const unit = upperCase(trimmed(units));
    if (unit == "METRIC") {
        factor *= 0.1;
        return true;
    }
    if (unit == "ENGLISH" || unit == "IMPERIAL") {
        factor *= 2.5396825396825;
        return true;
    }
    return false;
}

bool readRuleTable(QString const& dxfPath, std::string const& tableName, RuleTable& table, double factor)
{
    RuleTableDialogs& dialogs = RuleTableDialogs::current();
    QString directory;
    QString path;
    // An empty path names no folder: do not search the current one.
    if (!dxfPath.isEmpty()) {
        QFileInfo const info(dxfPath);
        QDir const dir = info.dir();
        // Only the last suffix is dropped: "a.b.dxf" leads to "a.b.rul" and then "a.b.grt".
        QString const base = info.completeBaseName();
        directory = dir.absolutePath();
        for (char const* suffix : {".rul", ".grt"}) {
            QFileInfo const candidate(dir, base + QLatin1String(suffix));
            if (candidate.isFile()) {
                path = candidate.absoluteFilePath();
                break;
            }
        }
    }

    if (path.isEmpty()) {
        // Without a table name in the DXF file the user is not asked, and the table keeps what it
        // held before.
        if (tableName.empty())
            return false;
        QMessageBox::StandardButton const answer =
            dialogs.question(ruleTableTitle(), tr("No grade rule table found. Please select the file."),
                             QMessageBox::Ok | QMessageBox::Ignore, QMessageBox::Ok);
        if (answer != QMessageBox::Ok)
            return false;
        path = chooseRuleTable(directory);
    }

    while (!path.isEmpty()) {
        // Parsing adds to what the parser holds: sizes are appended and the first rule of a number
        // wins. Without this step, leftovers of an earlier file would mix with the new one.
        table.clear();
        QFile file(path);
        if (!table.parse(file, factor)) {
            // Unreadable or not wholly read: never accepted.
            table.clear();
            return false;
        }
        // The names are compared exactly, including upper and lower case.
        if (table.name() == tableName)
            return true;
        QMessageBox::StandardButton const answer = dialogs.warning(
            ruleTableTitle(),
            tr("The name of the grade rule table is different from the one specified in DXF file. "
               "Import it anyway?"),
            QMessageBox::Yes | QMessageBox::Open | QMessageBox::Ignore, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            return true;
        // A refused table is dropped before the next choice, so cancelling the file dialog leaves
        // an empty table behind.
        table.clear();
        if (answer != QMessageBox::Open)
            return false;
        path = chooseRuleTable(directory);
    }
    // Reached when the user cancels a file dialog, which gives an empty path.
    return false;
}

PointGradingRule CreatePointGradingRule(RuleTable const& table, int rule)
{
    PointGradingRule result(false);
    // Tested first because offset() would write a log line for each size of a missing rule. A size
    // that the rule does not cover still gets (0, 0).
    if (table.ruleExist(rule)) {
        QList<SizeNumber> const sizes = table.gradingNest().sizeNumberList();
        for (SizeNumber const& size : sizes)
            result.setOffset(size, table.offset(rule, size));
    }
    return result;
}

} // namespace DXF
} // namespace ZelSystem
