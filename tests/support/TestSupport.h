#pragma once
#include "ZelCore/HostRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace ZelSystem {
class ImporterFactory;
} // namespace ZelSystem

namespace TrelTest {

// Clears what the host recorded, restores its message channels and drops
// the editor call hook.
void resetHost();

// The texts of the recorded inline-help lines, in order.
QStringList messageTexts();

// DXF text from lines: each entry becomes one line ended by "\n".
std::string dxfLines(std::vector<std::string> const& lines);

// Path of a file of the shared corpus; empty when the corpus is absent.
QString corpusFile(char const* name);

// The factory of the built plug-in module, loaded as the host loads it
// (once, kept loaded); null when the module or its entry point is missing.
ZelSystem::ImporterFactory* moduleFactory();

// Closes every modal message box that opens while it lives, recording its
// text in the host record (the host program does the same).
class MessageBoxCloser {
public:
    MessageBoxCloser();
    ~MessageBoxCloser();
    MessageBoxCloser(MessageBoxCloser const&) = delete;
    MessageBoxCloser& operator=(MessageBoxCloser const&) = delete;

private:
    struct Impl;
    Impl* m_impl;
};

} // namespace TrelTest
