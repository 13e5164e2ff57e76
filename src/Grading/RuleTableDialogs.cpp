/*
 * Routes the questions, warnings and file choices of the rule-table lookup through one replaceable
 * object. Callers ask current() for it; install() swaps in a substitute, and without one the real
 * Qt dialogs open on the host's main window.
 */
#include "Grading/RuleTableDialogs.h"

#include "ZelCore/ZelApplication.h"

#include <QFileDialog>

namespace ZelSystem {
namespace DXF {

namespace {

// Not owned: an installed object has to stay alive until another one, or null, takes its place.
RuleTableDialogs* installed = nullptr;

QWidget* parentWindow() { return ZelApplication::instance()->mainWindow(); }

} // namespace

RuleTableDialogs::~RuleTableDialogs() = default;

QMessageBox::StandardButton RuleTableDialogs::question(QString const& title, QString const& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parentWindow(), title, text, buttons, defaultButton);
}

QMessageBox::StandardButton RuleTableDialogs::warning(QString const& title, QString const& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::warning(parentWindow(), title, text, buttons, defaultButton);
}

QString RuleTableDialogs::openFileName(QString const& caption, QString const& directory, QString const& filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, directory, filter);
}

RuleTableDialogs& RuleTableDialogs::current()
{
    // Built at the first call and kept until the program ends.
    static RuleTableDialogs real;
    return installed ? *installed : real;
}

// Nested installs have to be undone in reverse order, each putting back the pointer it was given.
RuleTableDialogs* RuleTableDialogs::install(RuleTableDialogs* dialogs)
{
    RuleTableDialogs* previous = installed;
    installed = dialogs;
    return previous;
}

} // namespace DXF
} // namespace ZelSystem
