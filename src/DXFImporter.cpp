/*
 * Offers four DXF dialects by name and turns a device's text into document content through the
 * processor of the chosen one. The format table drives everything: the factory looks a row up by
 * name, and the row's maker builds the processor that the new importer holds. An import runs in a
 * fixed order: the processor is initialised, the grammar parses the whole text and fires the
 * processor's callbacks as it goes, and then the processor builds the document from what it
 * gathered. Without a processor the importer refuses every import.
 */
#include "DXFImporter.h"

#include "BasicProcessored.h"
#include "DXFGrammar.h"
#include "DeviceText.h"
#include "BasicProcessor.h"
#include "ImportMessages.h"
#include "Nester/NesterProcessor.h"
#include "Pattern/AAMAProcessor.h"
#include "Pattern/TIIPProcessor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QIODevice>
#include <cstring>

#include "ZelCore/ZelApplication.h"

namespace ZelSystem {

namespace {

// A processor of one dialect, owned by the importer.
using ProcessorMaker = DXF::Processor* (*)();

// Gives each processor class a plain function of one signature, so the table can hold it as a
// pointer. The caller must take ownership of the result.
template <typename P>
DXF::Processor* make()
{
    return new P;
}

// The formats the factory offers, in the order it lists them. The filter
// is the description the host's file dialog shows; a row without a maker
// gives an importer that imports nothing.
struct FormatRow {
    char const* name;
    char const* filter;
    char const* key;
    int id;
    ProcessorMaker maker;
};

FormatRow const kFormats[] = {
    {"DXF-NESTER", QT_TRANSLATE_NOOP("ZelSystem::DXFImporter", "DXF File (*.dxf)\n"), "dxf_nester", 49, &make<DXF::NesterProcessor>},
    {"DXF-AAMA",
     QT_TRANSLATE_NOOP("ZelSystem::DXFImporter", "DXF AAMA File (*.dxf *.aam)\nDXF File (*.dxf)\nDXF AAMA File (*.aam)\n"),
     "dxf_aama", 50, &make<DXF::AAMAProcessor>},
    {"DXF-TIIP", QT_TRANSLATE_NOOP("ZelSystem::DXFImporter", "DXF-TIIP (*.dxf)"), "dxf_tiip", 51, &make<DXF::TIIPProcessor>},
    {"DXF-Basic", QT_TRANSLATE_NOOP("ZelSystem::DXFImporter", "DXF-Basic (*.dxf)"), "dxf_basic", 52,
     &make<DXF::BasicProcessored>},
};

// The match is exact and case-sensitive, so "dxf-aama" finds no row. The result points into the
// static table and must not be freed.
FormatRow const* findFormat(QString const& name)
{
    for (FormatRow const& row : kFormats)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

constexpr int kLogLevel = 2;

// 1-based number of the line that holds text[offset]; CR LF, CR and LF
// each end a line.
long lineAt(char const* text, std::size_t offset)
{
    // For "a\r\nb" and offset 3, the CR is skipped because an LF follows, and the LF raises the
    // count to 2. With offset 2 the LF lies outside the range, so the CR itself counts and the
    // result is again 2.
    long line = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == offset || text[i + 1] != '\n')))
            ++line;
    return line;
}

// Tells the host's log where the grammar stopped, so the break can be found.
void logStop(char const* text, std::size_t offset, std::size_t length, QString const& fileName)
{
    ComposedLine<char> line(DefaultLogger(kLogLevel));
    line << "DXF parsing stopped at line" << lineAt(text, offset);
    if (!fileName.isEmpty())
        line << "of" << fileName.toLocal8Bit().constData();
    if (offset == length)
        line << "(end of the text)";
}

// Restores the cursor on every path out of an import.
struct WaitCursor {
    // Qt stacks override cursors, so each set needs exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

DXFImporterFactory::DXFImporterFactory() : ImporterFactory(nullptr) {}
DXFImporterFactory::~DXFImporterFactory() = default;

std::vector<QString> DXFImporterFactory::supportedFormats() const
{
    std::vector<QString> names;
    for (FormatRow const& row : kFormats)
        names.push_back(QString::fromLatin1(row.name));
    return names;
}

bool DXFImporterFactory::describeFormat(QString const& name, FileFormat& format) const
{
    // Set before the lookup, so an unknown name still changes this field while the others stay as
    // they were.
    format.name = name;
    FormatRow const* row = findFormat(name);
    if (!row)
        return false;
    // The table only marks its texts for translation; the lookup happens here and needs the same
    // context string as the marks.
    format.filter = QCoreApplication::translate("ZelSystem::DXFImporter", row->filter);
    format.id = row->id;
    format.key = QString::fromLatin1(row->key);
    return true;
}

// An unknown name still yields an importer, never null; its processor is empty.
boost::shared_ptr<Importer> DXFImporterFactory::createImporter(QString const& name)
{
    boost::shared_ptr<DXF::Processor> processor;
    FormatRow const* row = findFormat(name);
    if (row && row->maker)
        processor.reset(row->maker());
    return boost::shared_ptr<Importer>(new DXFImporter(processor));
}

DXFImporter::DXFImporter(boost::shared_ptr<DXF::Processor> processor) : m_processor(processor) {}
DXFImporter::~DXFImporter() = default;

bool DXFImporter::canImport(Document const& document) const
{
    return m_processor && m_processor->canImport(&document);
}

QWidget* DXFImporter::optionsPanel() { return m_processor ? m_processor->optionsPanel() : nullptr; }

bool DXFImporter::importDocument(Document& document, QIODevice* device, QString const& fileName)
{
    if (!m_processor)
        return false;
    bool result = false;
    ZelApplication::instance()->beginCompatSession();
    if (!device) {
        emitImportMessage(0, "Error parsing DXF file", true);
        return false;
    }
    if (!m_processor->initProcessing(*device, fileName))
        return false;

    // Declared after the early returns, so those leave the cursor alone, and outside the try, so
    // it lasts through the catch block.
    WaitCursor cursor;
    emitImportMessage(3, "Now importing, please wait...", true);
    try {
        DXF::Grammar::Result parsed;
        {
            // Grammar and text go before the build: the tree holds copies.
            DXF::Grammar grammar(m_processor.get());
            DXF::DeviceText const buffer(*device);
            char const* first = buffer.data();
            // The text ends at the first NUL byte.
            void const* nul = std::memchr(first, '\0', buffer.size());
            char const* last = nul ? static_cast<char const*>(nul) : first + buffer.size();
            // Callbacks fire during this call, so the processor may already hold data when the
            // match fails; the build is then skipped.
            parsed = grammar.parse(first, last);
            if (!parsed.matched || !parsed.complete)
                logStop(first, parsed.stop, std::size_t(last - first), fileName);
        }
        if (!parsed.matched) {
            emitImportMessage(0, "Error parsing DXF file", true);
        } else if (!m_processor->buildDocument(document)) {
            emitImportMessage(0, "Error processing DXF file", true);
        } else {
            // A match that stops short still counts as success. With "EOF" followed by two line
            // ends, the grammar takes one and leaves the other, so the import is reported as
            // partial.
            if (parsed.complete)
                emitImportMessage(3, "Import done successfully", false);
            else
                emitImportMessage(1, "Import done partially", false);
            result = true;
        }
    } catch (...) {
        emitImportMessage(3, "Unexpected error while importing", true);
        result = false;
    }
    return result;
}

DXFImporterFactory* pluginFactory()
{
    // Built on the first call and shared by later ones; callers must not delete it.
    static DXFImporterFactory factory;
    return &factory;
}

} // namespace ZelSystem
