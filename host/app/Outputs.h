#pragma once
// Where trel-import writes its dumps.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFileDevice;
class QIODevice;

namespace ZelSystem {

// One dump's destination: "-" (or any path to the program's standard output)
// is standard output; a device or a pipe is written as it is, never replaced;
// a file is created before the import, so that a bad path fails early,
// written into as the dump is produced and put in place in one piece at the
// end (a failed write leaves the file as it was).
class Output {
public:
    Output();
    ~Output();

    // False, with the problem, when path cannot be written.
    bool open(QString const& path, QString& problem);
    bool isOpen() const { return m_kind != Kind::None; }
    bool isStdout() const { return m_kind == Kind::Stdout; }
    // Runs dump on the output's device (it returns false when the device
    // did not take all it wrote), then ends the output: standard output and
    // devices flushed, a file put in place. False, with the problem, on failure.
    bool write(std::function<bool(QIODevice&)> const& dump, QString& problem);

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
