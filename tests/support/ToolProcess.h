#pragma once
// The host program trel-import run as a separate process.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace TrelTest {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool with the test's plug-in, offscreen, in a temporary folder
// that also holds its settings.
class ToolProcessTest : public ::testing::Test {
protected:
    QProcessEnvironment environment() const;

    ToolRun run(QStringList const& arguments) { return run(arguments, environment()); }
    ToolRun run(QStringList const& arguments, QProcessEnvironment const& env);
    // program: the tool or what starts it; setUp: anything more the process
    // needs. A process that does not end within a minute is killed and fails
    // the test, as does one that crashes.
    ToolRun run(QString const& program, QStringList const& arguments, QProcessEnvironment const& env,
                std::function<void(QProcess&)> const& setUp = nullptr);

    // A file of the temporary folder.
    QString path(QString const& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace TrelTest
