// trel-import: loads the DXF import plug-in like the host does, imports one
// file into a new document and dumps the result.
#include "Arguments.h"
#include "MarkerFile.h"
#include "Outputs.h"

#include "TrelDB/Document.h"
#include "TrelDB/DocumentDump.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/Importer.h"
#include "ZelCore/MessageBoxCloser.h"
#include "ZelCore/ZelLocale.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>
#include <unistd.h>

using namespace ZelSystem;

namespace {

int const kExitSuccess = 0;
int const kExitFailed = 1;
int const kExitUsage = 2;

char const* const kUsage =
    "Usage: trel-import FILE [options]\n"
    "       trel-import --list-formats [--plugin PATH]\n"
    "\n"
    "Imports a DXF file into a new document through the DXF import plug-in,\n"
    "loaded and called like the host application does.\n"
    "\n"
    "Options:\n"
    "  --format NAME      format to import with (default \"DXF-Basic\"; see --list-formats)\n"
    "  --unit UNIT        unit of the file, set on the options panel: inch, cm, mm or 1/32inch\n"
    "  --scale PERCENT    scale, typed into the options panel, e.g. 50 or \"50 %\"\n"
    "  --json OUT         write the document and the host record as JSON to OUT\n"
    "  --svg OUT          draw the pieces (or the marker) as SVG into OUT\n"
    "                     (OUT \"-\": standard output; the summary line then goes to stderr)\n"
    "  --marker MARKER    open the marker a JSON file describes in the document first\n"
    "  --quiet            no progress on stderr\n"
    "  --plugin PATH      the plug-in module, or the folder that holds libTrelDxfImport.so\n"
    "                     (default: $TREL_PLUGIN, else the build folder)\n"
    "  --list-formats     list the plug-in's formats: name, key, id and file filter\n"
    "  -h, --help         show this text\n"
    "\n"
    "Messages and log lines of the import go to stderr with their level, a summary line\n"
    "to stdout.\n"
    "No window is shown: Qt runs on the offscreen platform unless QT_QPA_PLATFORM names another.\n"
    "Exit status: 0 when the import succeeded, 1 when it failed, 2 on bad usage.\n";

// Whether the program runs under a leak checker, which must see every
// object freed.
#if defined(__SANITIZE_ADDRESS__)
bool const kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
bool const kLeakChecked = true;
#else
bool const kLeakChecked = false;
#endif
#else
bool const kLeakChecked = false;
#endif

// The document once everything is written: the process ends with it.
Document* g_finishedDocument = nullptr;

void printError(QString const& text)
{
    std::fprintf(stderr, "trel-import: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

int usageError(QString const& text)
{
    printError(text);
    std::fprintf(stderr, "Try 'trel-import --help'.\n");
    return kExitUsage;
}

QString levelName(int level)
{
    switch (level) {
    case 0: return QStringLiteral("error");
    case 1: return QStringLiteral("warning");
    case 3: return QStringLiteral("info");
    default: return QStringLiteral("message");
    }
}

// Progress on stderr: a bar that redraws itself on a terminal, otherwise one
// plain line per report; nothing when quiet.
class ProgressPrinter {
public:
    ProgressPrinter(bool quiet) : m_quiet(quiet), m_terminal(isatty(fileno(stderr)) != 0) {}

    void report(int percent)
    {
        if (m_quiet)
            return;
        if (m_terminal) {
            m_percent = percent;
            m_shown = true;
            draw();
            m_onLine = true;
        } else {
            std::fprintf(stderr, "progress %d%%\n", percent);
        }
        std::fflush(stderr);
    }

    // Prints a line above the bar.
    void line(QString const& text)
    {
        interrupt();
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (m_shown) {
            draw();
            m_onLine = true;
        }
        std::fflush(stderr);
    }

    // Clears the bar off its line, so that someone else can print there;
    // the next report or line draws it again.
    void interrupt()
    {
        if (m_onLine)
            std::fputs("\r\033[K", stderr);
        m_onLine = false;
        std::fflush(stderr);
    }

    void finish()
    {
        if (m_onLine)
            std::fputc('\n', stderr);
        m_onLine = false;
        m_shown = false;
        std::fflush(stderr);
    }

private:
    void draw()
    {
        int const width = 40;
        int const filled = m_percent < 0 ? 0 : m_percent > 100 ? width : m_percent * width / 100;
        std::string bar(std::size_t(filled), '#');
        bar.append(std::size_t(width - filled), '-');
        std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), m_percent);
    }

    bool m_quiet;
    bool m_terminal;
    bool m_shown = false;   // a bar was drawn during this import
    bool m_onLine = false;  // and stands on the current line
    int m_percent = 0;
};

// Takes the progress bar off its line before a message box's text is echoed.
class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(ProgressPrinter& progress) : m_progress(progress) { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            m_progress.interrupt();
        return QObject::eventFilter(watched, event);
    }

private:
    ProgressPrinter& m_progress;
};

// Types text into a line edit key by key and presses Return, as a user
// would; the edit's validator sees every key and may fix the text up.
void typeInto(QLineEdit* edit, QString const& text)
{
    edit->selectAll();
    QKeyEvent clear(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(edit, &clear);
    for (QChar c : text) {
        int const key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
}

struct UnitName {
    char const* name;
    int value;  // the unit the panel's items carry as Qt::UserRole data
};
UnitName const kUnits[] = {{"inch", 0}, {"cm", 1}, {"mm", 2}, {"1/32inch", 3}};

// The module's path: the option, else $TREL_PLUGIN, else the build folder; a
// folder stands for the module in it.
QString resolvePluginPath(QString path)
{
    if (path.isEmpty())
        path = qEnvironmentVariable("TREL_PLUGIN");
    if (path.isEmpty())
        path = QString::fromUtf8(TREL_DEFAULT_PLUGIN_DIR);
    if (QFileInfo(path).isDir())
        path += QStringLiteral("/libTrelDxfImport.so");
    return path;
}

// Two scales are the same when they differ by no more than the rounding of
// the panel's 15 significant digits.
bool sameScale(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

int listFormats(ImporterFactory& factory)
{
    for (QString const& name : factory.supportedFormats()) {
        FileFormat format;
        if (!factory.describeFormat(name, format)) {
            std::printf("%s\t(no description)\n", name.toLocal8Bit().constData());
            continue;
        }
        QString filter = format.filter;
        filter.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        std::printf("%-12s key %-12s id %-4d filter \"%s\"\n", format.name.toLocal8Bit().constData(),
                    format.key.toLocal8Bit().constData(), format.id, filter.toLocal8Bit().constData());
    }
    return kExitSuccess;
}

int run(QStringList const& arguments)
{
    QCommandLineParser parser;
    QCommandLineOption const help({"h", "help"}, "");
    QCommandLineOption const list("list-formats", "");
    QCommandLineOption const formatOption("format", "", "NAME", "DXF-Basic");
    QCommandLineOption const unitOption("unit", "", "UNIT");
    QCommandLineOption const scaleOption("scale", "", "PERCENT");
    QCommandLineOption const jsonOption("json", "", "OUT");
    QCommandLineOption const svgOption("svg", "", "OUT");
    QCommandLineOption const quietOption("quiet", "");
    QCommandLineOption const pluginOption("plugin", "", "PATH");
    QCommandLineOption const markerOption("marker", "", "MARKER");
    QString problem;
    if (!parseArguments(parser,
                        {help, list, formatOption, unitOption, scaleOption, jsonOption, svgOption, quietOption,
                         pluginOption, markerOption},
                        arguments, problem))
        return usageError(problem);
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return kExitSuccess;
    }
    QStringList const files = parser.positionalArguments();
    if (!parser.isSet(list) && files.size() != 1)
        return usageError(files.isEmpty() ? QStringLiteral("no file given") : QStringLiteral("more than one file given"));

    // Check the values the program reads itself before loading anything.
    int unit = -1;
    if (parser.isSet(unitOption)) {
        QString const text = parser.value(unitOption).trimmed().toLower();
        for (UnitName const& u : kUnits)
            if (text == QLatin1String(u.name))
                unit = u.value;
        if (unit < 0)
            return usageError(QStringLiteral("unknown unit \"%1\" (inch, cm, mm or 1/32inch)").arg(parser.value(unitOption)));
    }
    QString const scaleText = parser.value(scaleOption);
    double scale = 0.0;
    if (parser.isSet(scaleOption)) {
        ZelLocale::ParseResult const parsed = ZelLocale().parsePercentage(scaleText);
        if (!parsed.ok || !parsed.complete || !(parsed.value > 0.0) || !std::isfinite(parsed.value))
            return usageError(QStringLiteral("the scale \"%1\" is not a positive percentage, e.g. 50 or \"50 %\"").arg(scaleText));
        scale = parsed.value;
    }

    // The module is loaded by its path, never looked up by name in the
    // system's library folders.
    QString const pluginPath = resolvePluginPath(parser.value(pluginOption));
    if (!QFileInfo::exists(pluginPath)) {
        printError(QStringLiteral("cannot load the plug-in %1: no such file").arg(pluginPath));
        return kExitUsage;
    }
    QLibrary module(QFileInfo(pluginPath).absoluteFilePath());
    if (!module.load()) {
        printError(QStringLiteral("cannot load the plug-in %1: %2").arg(pluginPath, module.errorString()));
        return kExitUsage;
    }
    using Entry = ImporterFactory* (*)();
    Entry const entry = reinterpret_cast<Entry>(module.resolve("trelplugin"));
    ImporterFactory* const factory = entry ? entry() : nullptr;
    if (!factory) {
        printError(QStringLiteral("the plug-in %1 has no entry trelplugin").arg(pluginPath));
        return kExitUsage;
    }
    if (parser.isSet(list))
        return listFormats(*factory);

    QString const format = parser.value(formatOption);
    std::vector<QString> const formats = factory->supportedFormats();
    if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
        QStringList names;
        for (QString const& name : formats)
            names << name;
        return usageError(QStringLiteral("unknown format \"%1\" (%2)").arg(format, names.join(QStringLiteral(", "))));
    }

    QString const fileName = files.first();
    QFileInfo const info(fileName);
    if (!info.exists())
        return usageError(QStringLiteral("%1: no such file").arg(fileName));
    if (info.isDir())
        return usageError(QStringLiteral("%1: is a folder, not a file").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));

    std::vector<OutputPath> outputs;
    if (parser.isSet(jsonOption))
        outputs.push_back({QStringLiteral("--json"), parser.value(jsonOption)});
    if (parser.isSet(svgOption))
        outputs.push_back({QStringLiteral("--svg"), parser.value(svgOption)});
    problem = outputClash(fileName, outputs);
    if (problem.isEmpty() && parser.isSet(markerOption))
        problem = outputClash(parser.value(markerOption), outputs).replace(QStringLiteral("the input file"),
                                                                           QStringLiteral("the marker file"));
    if (!problem.isEmpty())
        return usageError(problem);

    boost::shared_ptr<CDbMarkerDrawing> marker;
    if (parser.isSet(markerOption) && !(marker = openMarkerFile(parser.value(markerOption))))
        return kExitUsage;

    Output json, svg;
    if (parser.isSet(jsonOption) && !json.open(parser.value(jsonOption), problem)) {
        printError(problem);
        return kExitUsage;
    }
    if (parser.isSet(svgOption) && !svg.open(parser.value(svgOption), problem)) {
        printError(problem);
        return kExitUsage;
    }

    boost::shared_ptr<Importer> importer = factory->createImporter(format);
    if (!importer) {
        printError(QStringLiteral("the plug-in gives no importer for %1").arg(format));
        return kExitFailed;
    }
    importer->prepare();

    // Unit and scale go through the importer's own options panel.
    QWidget* const panel = importer->optionsPanel();
    QComboBox* const unitBox = panel ? panel->findChild<QComboBox*>(QStringLiteral("selectUnit")) : nullptr;
    QLineEdit* const scaleEdit = panel ? panel->findChild<QLineEdit*>(QStringLiteral("editScale")) : nullptr;
    if ((unit >= 0 || parser.isSet(scaleOption)) && !panel)
        return usageError(QStringLiteral("%1 has no options panel: --unit and --scale do not apply").arg(format));
    // A refused option leaves the panel as it was, so the importer keeps
    // its last options for the next run.
    int const shownUnit = unitBox ? unitBox->currentIndex() : -1;
    QString const shownScale = scaleEdit ? scaleEdit->text() : QString();
    auto refuse = [&](QString const& text) {
        if (scaleEdit)
            scaleEdit->setText(shownScale);
        if (unitBox)
            unitBox->setCurrentIndex(shownUnit);
        return usageError(text);
    };
    if (unit >= 0) {
        if (!unitBox)
            return refuse(QStringLiteral("the options panel of %1 has no unit selector").arg(format));
        int const index = unitBox->findData(unit, Qt::UserRole);
        if (index < 0)
            return refuse(QStringLiteral("the options panel of %1 offers no unit \"%2\"").arg(format, parser.value(unitOption)));
        unitBox->setCurrentIndex(index);
    }
    if (parser.isSet(scaleOption)) {
        if (!scaleEdit)
            return refuse(QStringLiteral("the options panel of %1 has no scale field").arg(format));
        typeInto(scaleEdit, scaleText);
        QString const held = scaleEdit->text();
        if (!scaleEdit->hasAcceptableInput())
            return refuse(QStringLiteral("the options panel of %1 does not accept the scale \"%2\" (it shows \"%3\")")
                              .arg(format, scaleText, held));
        // The panel may keep an earlier value or cut the text down to one it takes.
        ZelLocale::ParseResult const taken = ZelLocale().parsePercentage(held);
        if (!taken.ok || !taken.complete || !sameScale(taken.value, scale))
            return refuse(QStringLiteral("the options panel of %1 did not take the scale \"%2\": it holds \"%3\"")
                              .arg(format, scaleText, held));
    }

    bool const quiet = parser.isSet(quietOption);
    ProgressPrinter progress(quiet);
    if (unitBox || scaleEdit) {
        QStringList shown;
        if (unitBox)
            shown << QStringLiteral("unit %1").arg(unitBox->currentText());
        if (scaleEdit)
            shown << QStringLiteral("scale %1").arg(scaleEdit->text());
        progress.line(QStringLiteral("options: %1").arg(shown.join(QStringLiteral(", "))));
    }

    std::unique_ptr<Document> owned(new Document);
    Document& document = *owned;
    document.setDrawing(marker);
    bool result = false;
    // Its own failure says more than the refusal: the import runs all the same.
    if (!importer->canImport(document))
        printError(QStringLiteral("%1 cannot import into this document; importing all the same").arg(format));
    {
        HostRecord& record = HostRecord::instance();
        record.onMessage = [&progress](HostRecord::Message const& m) {
            progress.line(QStringLiteral("%1 (%2): %3").arg(levelName(m.level)).arg(m.level).arg(m.text));
        };
        record.onProgress = [&progress](HostRecord::Progress const& p) { progress.report(p.percent); };
        record.onLogLine = [&progress](HostRecord::LogLine const& l) {
            progress.line(QStringLiteral("log (%1): %2").arg(l.level).arg(l.text));
        };
        MessageBoxCloser closer;
        closer.setEcho(true);
        BoxWatcher watcher(progress);  // filters installed last run first
        try {
            result = importer->importDocument(document, &file, info.absoluteFilePath());
        } catch (std::exception const& e) {
            progress.finish();
            printError(QStringLiteral("the import threw an exception: %1").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            progress.finish();
            printError(QStringLiteral("the import threw an exception"));
        }
        // Done with the importer, as a host is once the import returns: the
        // processor goes with it (storing its options), and its memory with it.
        importer.reset();
        progress.finish();
        record.onMessage = nullptr;
        record.onProgress = nullptr;
        record.onLogLine = nullptr;
    }

    // The JSON goes out as it is produced; the SVG is made whole first.
    auto writeJson = [&document](QIODevice& device) { return DocumentDump::writeJson(device, document); };
    auto writeSvg = [&document](QIODevice& device) {
        QByteArray const text = DocumentDump::toSvg(document);
        return device.write(text) == text.size();
    };
    if (json.isOpen() && !json.write(writeJson, problem)) {
        printError(problem);
        return kExitUsage;
    }
    if (svg.isOpen() && !svg.write(writeSvg, problem)) {
        printError(problem);
        return kExitUsage;
    }

    // Standard output holds a dump: the summary goes with the messages.
    FILE* const summary = json.isStdout() || svg.isStdout() ? stderr : stdout;
    std::fprintf(summary, "format %s, file %s, result %s, pieces %d\n", format.toLocal8Bit().constData(),
                 fileName.toLocal8Bit().constData(), result ? "true" : "false", int(document.pieces().size()));
    std::fflush(summary);
    // Everything is written. Freeing the millions of points and contours of
    // a large import one by one takes a sixth of the run, and the process
    // ends right after: the system takes the memory back at once. The
    // document stays reachable; under a leak checker it is freed as usual.
    if (!kLeakChecked)
        g_finishedDocument = owned.release();
    return result ? kExitSuccess : kExitFailed;
}

// Qt's own notices about the platform (the offscreen platform lacks window
// features; no runtime folder in a container) say nothing about the import.
QtMessageHandler g_qtHandler = nullptr;

void filterQtMessages(QtMsgType type, QMessageLogContext const& context, QString const& text)
{
    if (type <= QtWarningMsg
        && (text.startsWith(QLatin1String("This plugin does not support"))
            || text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    g_qtHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    g_qtHandler = qInstallMessageHandler(filterQtMessages);
    // A write past the file-size limit fails with EFBIG, reported like any
    // other failed write, instead of the signal ending the program unheard.
    std::signal(SIGXFSZ, SIG_IGN);
    // The program never shows a window, so it needs no display (a dead
    // DISPLAY would make Qt abort): offscreen unless the user names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The arguments are the program's own: Qt would take some of them
    // (--plugin, -platform, ...) for itself.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The host's settings: the importers keep their last options there.
    QCoreApplication::setOrganizationName(QStringLiteral("Trel"));
    QCoreApplication::setApplicationName(QStringLiteral("trel-import"));
    return run(arguments);
}
