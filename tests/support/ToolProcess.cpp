/*
 * Starts a program with a prepared environment inside the fixture's temporary folder and returns
 * its exit code and output. The shorter run() overloads end in the longest one, which does the
 * waiting and the checks.
 */
#include "support/ToolProcess.h"

namespace TrelTest {

QProcessEnvironment ToolProcessTest::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    env.insert("TREL_PLUGIN", QString::fromUtf8(TREL_PLUGIN_PATH));
    return env;
}

ToolRun ToolProcessTest::run(QStringList const& arguments, QProcessEnvironment const& env)
{
    return run(QString::fromUtf8(TREL_IMPORT_TOOL), arguments, env);
}

ToolRun ToolProcessTest::run(QString const& program, QStringList const& arguments, QProcessEnvironment const& env,
                             std::function<void(QProcess&)> const& setUp)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.path());
    if (setUp)
        setUp(process);
    process.start(program, arguments);
    ToolRun result;
    // False also comes back when the program could not be started. The second wait lets the killed
    // process end before QProcess is destroyed, and the returned exit code stays -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "trel-import did not finish: " << arguments.join(' ').toStdString();
        return result;
    }
    // A crash is recorded without stopping here, so the output is still collected for the caller.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << arguments.join(' ').toStdString();
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

} // namespace TrelTest
