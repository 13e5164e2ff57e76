/*
 * Runs one import through the plug-in's factory and gathers its result, its document and what the
 * host recorded meanwhile. The public functions differ in the device and document they supply;
 * runImport() does the rest.
 */
#include "support/ImportRun.h"
#include "support/TestSupport.h"

#include "DXFImporter.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/MessageBoxCloser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

namespace TrelTest {

namespace {

ImportRun runImport(QIODevice* device, QString const& format, QString const& fileName,
                    std::unique_ptr<ZelSystem::Document> document = nullptr)
{
    ImportRun run;
    // The importer fills this document in place, and the caller owns it afterwards through the
    // returned run.
    run.document = document ? std::move(document) : std::unique_ptr<ZelSystem::Document>(new ZelSystem::Document);
    ZelSystem::HostRecord& record = ZelSystem::HostRecord::instance();
    // The host record is shared by the process and may hold earlier entries, so these counts mark
    // where this import's own begin: with 3 messages present, copying starts at index 3.
    std::size_t const firstMessage = record.messages.size();
    std::size_t const firstBox = record.messageBoxes.size();
    {
        // Declared before the importer, the closer is destroyed after it, so it is still there for
        // boxes opened during the import or by the events processed below.
        ZelSystem::MessageBoxCloser closer;
        boost::shared_ptr<ZelSystem::Importer> importer = ZelSystem::pluginFactory()->createImporter(format);
        run.result = importer->importDocument(*run.document, device, fileName);
        QCoreApplication::processEvents();
    }
    for (std::size_t i = firstMessage; i < record.messages.size(); ++i)
        run.messages << record.messages[i].text;
    for (std::size_t i = firstBox; i < record.messageBoxes.size(); ++i)
        run.messageBoxes << record.messageBoxes[i].text;
    return run;
}

} // namespace

ImportRun importBytes(QByteArray const& bytes, QString const& format, QString const& fileName)
{
    // QBuffer works on the array it is given a pointer to, so this local has to outlive the
    // device.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    return runImport(&device, format, fileName);
}

ImportRun importBytesInto(std::unique_ptr<ZelSystem::Document> document, QByteArray const& bytes,
                          QString const& format)
{
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    return runImport(&device, format, QStringLiteral("test.dxf"), std::move(document));
}

ImportRun importFile(QString const& path, QString const& format)
{
    QFile file(path);
    // A file that cannot be opened gives a default run: result false, no messages and a null
    // document.
    if (!file.open(QIODevice::ReadOnly))
        return ImportRun();
    return runImport(&file, format, path);
}

} // namespace TrelTest
