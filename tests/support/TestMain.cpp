// Test entry: a real QApplication on the offscreen platform and settings in
// a temporary folder, so no test reads or writes a user's settings.
#include "support/TestSupport.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class HostReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(::testing::TestInfo const&) override { TrelTest::resetHost(); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("TrelTests");
    QCoreApplication::setApplicationName("TrelDxfImportTests");
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settingsDir.path());
    ::testing::UnitTest::GetInstance()->listeners().Append(new HostReset);
    return RUN_ALL_TESTS();
}
