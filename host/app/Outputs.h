#pragma once
// Where trel-import writes its dumps.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QFileDevice;

namespace ZelSystem {

// One dump's destination: "-" (or any path to the program's standard output)
// is standard output; a device or a pipe is written as it is, never replaced;
// a file is created before the import, so that a bad path fails early, and
// replaced in one piece afterwards.
class Output {
public:
    Output();
    ~Output();

    // False, with the problem, when path cannot be written.
    bool open(QString const& path, QString& problem);
    bool isOpen() const { return m_kind != Kind::None; }
    bool isStdout() const { return m_kind == Kind::Stdout; }
    // Writes the whole dump; false, with the problem, on failure.
    bool write(QByteArray const& data, QString& problem);

private:
    enum class Kind { None, Stdout, Device, File };
    Kind m_kind = Kind::None;
    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
};

// An output given on the command line: its option and its path.
struct OutputPath {
    QString option;
    QString path;
};

// The problem when an output is the input file or the same file as an
// output before it; empty when there is none.
QString outputClash(QString const& input, std::vector<OutputPath> const& outputs);

} // namespace ZelSystem
