/*
 * Gives tests a known host state and access to the corpus, the plug-in module and the closing of
 * message boxes. The host record is one shared instance, so resetHost() has to run between tests
 * to keep them independent.
 */
#include "support/TestSupport.h"

#include "TrelDB/PieceEditor.h"
#include "ZelCore/MessageBoxCloser.h"
#include "ZelCore/TextLineComposer.h"

#include <QFileInfo>
#include <QLibrary>

namespace TrelTest {

void resetHost()
{
    ZelSystem::HostRecord::instance().clear();
    // A callback left by an earlier test could refer to locals that no longer exist.
    ZelSystem::HostRecord::instance().onMessage = nullptr;
    ZelSystem::HostRecord::instance().onProgress = nullptr;
    ZelSystem::HostRecord::instance().onLogLine = nullptr;
    ZelSystem::resetHostChannels();
    ZelSystem::PieceEditor::setCallHook(nullptr);
}

QStringList messageTexts()
{
    QStringList texts;
    for (auto const& m : ZelSystem::HostRecord::instance().messages)
        texts << m.text;
    return texts;
}

std::string dxfLines(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

QString corpusFile(char const* name)
{
    QString path = QString::fromUtf8(TREL_CORPUS_DIR) + QLatin1Char('/') + QString::fromUtf8(name);
    return QFileInfo::exists(path) ? path : QString();
}

ZelSystem::ImporterFactory* moduleFactory()
{
    static QLibrary module(QString::fromUtf8(TREL_PLUGIN_PATH));
    using Entry = ZelSystem::ImporterFactory* (*)();
    // resolve() loads the module if needed, so a failed load and a missing symbol both end as a
    // null entry.
    Entry entry = reinterpret_cast<Entry>(module.resolve("trelplugin"));
    return entry ? entry() : nullptr;
}

struct MessageBoxCloser::Impl {
    ZelSystem::MessageBoxCloser closer;
};

MessageBoxCloser::MessageBoxCloser() : m_impl(new Impl) {}
// Impl has to be complete here, or delete would skip the inner closer's destructor.
MessageBoxCloser::~MessageBoxCloser() { delete m_impl; }

} // namespace TrelTest
