#pragma once
// The dialogs of the rule-table lookup. The base class shows the real Qt
// dialogs on the host main window; tests and the host program can install
// a subclass that answers them.
#include <QMessageBox>
#include <QString>

namespace ZelSystem {
namespace DXF {

class RuleTableDialogs {
public:
    virtual ~RuleTableDialogs();

    virtual QMessageBox::StandardButton question(QString const& title, QString const& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);
    virtual QMessageBox::StandardButton warning(QString const& title, QString const& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
    // The chosen file, or an empty text when the user cancels.
    virtual QString openFileName(QString const& caption, QString const& directory, QString const& filter);

    // The dialogs in use: the installed ones, else the real ones.
    static RuleTableDialogs& current();
    // Installs dialogs (not owned; null restores the real ones) and returns
    // those installed before (null for the real ones).
    static RuleTableDialogs* install(RuleTableDialogs* dialogs);
};

// Installs dialogs for the lifetime of the object.
class ScopedRuleTableDialogs {
public:
    explicit ScopedRuleTableDialogs(RuleTableDialogs* dialogs) : m_previous(RuleTableDialogs::install(dialogs)) {}
    ~ScopedRuleTableDialogs() { RuleTableDialogs::install(m_previous); }
    ScopedRuleTableDialogs(ScopedRuleTableDialogs const&) = delete;
    ScopedRuleTableDialogs& operator=(ScopedRuleTableDialogs const&) = delete;

private:
    RuleTableDialogs* m_previous;
};

} // namespace DXF
} // namespace ZelSystem
