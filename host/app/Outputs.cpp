/*
 * Opens, fills and finishes the dump destinations, and finds outputs that would overwrite the
 * input or each other. Paths are compared by the file they reach, not by their spelling. The same
 * comparison lets open notice a path that leads to standard output. main.cpp checks for clashes
 * first, then opens each output before the import and writes it afterwards.
 */
#include "Outputs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ZelSystem {

namespace {

bool isStdoutName(QString const& path) { return path == QLatin1String("-"); }

// The file a path names: its device and inode when it exists, else the
// absolute path it would be created at.
struct FileId {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    QString path;

    bool operator==(FileId const& other) const
    {
        if (exists != other.exists)
            return false;
        // Device and inode match through links and different spellings; a file not there yet has
        // only its path to compare.
        return exists ? device == other.device && inode == other.inode : path == other.path;
    }
};

FileId fromStat(int result, struct stat const& st)
{
    FileId id;
    if (result == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    }
    return id;
}

FileId stdoutId()
{
    struct stat st;
    FileId id = fromStat(::fstat(STDOUT_FILENO, &st), st);
    // Standard output is closed. "-" cannot equal a path from pathId, since those are absolute.
    if (!id.exists)
        id.path = QStringLiteral("-");
    return id;
}

FileId pathId(QString const& path)
{
    struct stat st;
    FileId id = fromStat(::stat(QFile::encodeName(path).constData(), &st), st);
    if (!id.exists) {
        QFileInfo const info(path);
        // The file does not exist, so only its folder can be resolved: "a.json" and "./a.json" get
        // the same path, also through a linked folder. A missing folder resolves to an empty text,
        // and the absolute path is used instead.
        QString const folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        id.path = (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    }
    return id;
}

FileId outputId(QString const& path) { return isStdoutName(path) ? stdoutId() : pathId(path); }

} // namespace

Output::Output() = default;
Output::~Output() = default;

bool Output::open(QString const& path, QString& problem)
{
    m_path = path;
    struct stat st;
    bool const exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    bool opened = false;
    // Also catches "/dev/stdout" and the file that standard output is redirected to; a new file
    // renamed over that one would part it from the stream.
    if (isStdoutName(path) || (exists && pathId(path) == stdoutId())) {
        m_file.reset(new QFile);
        m_kind = Kind::Stdout;
        // Opened by descriptor, which QFile leaves open when it is destroyed, so stdio can still
        // use it.
        opened = static_cast<QFile*>(m_file.get())->open(STDOUT_FILENO, QIODevice::WriteOnly);
    } else {
        // st is filled in only when exists is true, so exists is tested first. A folder goes on to
        // QSaveFile, whose open refuses it with a reason.
        if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            // A device or a pipe: renaming a new file over it would replace it.
            m_file.reset(new QFile(path));
            m_kind = Kind::Device;
        } else {
            m_file.reset(new QSaveFile(path));
            m_kind = Kind::File;
        }
        opened = m_file->open(QIODevice::WriteOnly);
    }
    if (!opened) {
        problem = QStringLiteral("cannot write %1: %2").arg(path, m_file->errorString());
        m_file.reset();
        // Back to None, so isOpen is false and write does nothing.
        m_kind = Kind::None;
        return false;
    }
    return true;
}

bool Output::write(std::function<bool(QIODevice&)> const& dump, QString& problem)
{
    if (m_kind == Kind::None)
        return true;
    if (m_kind == Kind::Stdout)
        std::fflush(stdout);  // what went out through stdio before stays ahead
    // Cleared so that a code left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    bool ok = dump(*m_file) && m_file->flush();
    QSaveFile* const file = m_kind == Kind::File ? static_cast<QSaveFile*>(m_file.get()) : nullptr;
    // Reached only when dump and flush both succeeded: commit renames the temporary file over the
    // target.
    if (ok && file)
        ok = file->commit();
    if (!ok) {
        // The system's reason: Qt drops it when a write stops part way.
        QString const reason = errno ? QString::fromLocal8Bit(std::strerror(errno)) : m_file->errorString();
        QString const where = m_kind == Kind::Stdout ? QStringLiteral("%1 (standard output)").arg(m_path) : m_path;
        problem = QStringLiteral("cannot write %1: %2").arg(where, reason);
        if (file)
            file->cancelWriting();  // the file stays as it was
    }
    return ok;
}

QString outputClash(QString const& input, std::vector<OutputPath> const& outputs)
{
    // The input is looked up as a plain path: "-" here means a file of that name, not a stream.
    FileId const inputId = pathId(input);
    std::vector<FileId> ids;
    for (OutputPath const& output : outputs) {
        FileId const id = outputId(output.path);
        if (id == inputId)
            return QStringLiteral("%1 %2 is the input file").arg(output.option, output.path);
        // ids[i] belongs to outputs[i], as each pass adds one id. With "--json - --svg -" the
        // second pass finds the first id and returns "--svg - is the same file as --json -".
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return QStringLiteral("%1 %2 is the same file as %3 %4")
                    .arg(output.option, output.path, outputs[i].option, outputs[i].path);
        ids.push_back(id);
    }
    return QString();
}

} // namespace ZelSystem
