#include "AssertionError.h"

#include <QCoreApplication>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>
#include <cstring>
#include <mutex>
#include <set>

namespace ZelSystem {
namespace {

std::string utf8UpToNul(QString const& message)
{
    QByteArray const bytes = message.toUtf8();
    return std::string(bytes.constData());  // stops at the first NUL byte
}

} // namespace

NonFatalError::NonFatalError(QString const& message) : std::logic_error(utf8UpToNul(message)) {}
NonFatalError::~NonFatalError() noexcept = default;

AssertionError::AssertionError(QString const& message) : NonFatalError(message) {}
AssertionError::~AssertionError() noexcept = default;

std::string assertionSourcePath(char const* file)
{
    std::string path(file ? file : "");
    // Relative to the project root: from the last "src/" or "host/" component on.
    for (char const* root : {"/src/", "/host/"}) {
        std::string::size_type at = path.rfind(root);
        if (at != std::string::npos) {
            path.erase(0, at + 1);
            break;
        }
    }
    std::string::size_type slash = path.rfind('/');
    std::string::size_type dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path;
}

void throwAssertion(char const* function, char const* file, int line)
{
    AssertionError error(QCoreApplication::translate("ZelSystem::ZelApplication", "Invalid Operation"));
    // throw_file keeps a pointer: give it text that lives as long as the process.
    static std::set<std::string> paths;
    static std::mutex pathsMutex;
    char const* path;
    {
        std::lock_guard<std::mutex> lock(pathsMutex);
        path = paths.insert(assertionSourcePath(file)).first->c_str();
    }
    error << boost::throw_function(function) << boost::throw_file(path)
          << boost::throw_line(line);
    throw error;
}

} // namespace ZelSystem
