#include "FuzzSupport.h"

#include "DXFImporter.h"
#include "TrelDB/Document.h"
#include "TrelDB/marker/MarkerReader.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/MessageBoxCloser.h"

#include <QApplication>
#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>

namespace TrelFuzz {

void initHost(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroyed among the exit handlers, after
    // Qt's own statics, it would close the windows message boxes left behind.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    static QTemporaryDir settings;
    QCoreApplication::setOrganizationName("TrelFuzz");
    QCoreApplication::setApplicationName("TrelFuzz");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    static ZelSystem::MessageBoxCloser closer;
}

void importBytes(char const* format, uint8_t const* data, size_t size, char const* markerJson)
{
    ZelSystem::HostRecord::instance().clear();
    ZelSystem::MarkerRecord::instance().clear();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<char const*>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    ZelSystem::Document document;
    if (markerJson)
        document.setDrawing(ZelSystem::MarkerReader::readMarker(QByteArray(markerJson), nullptr));
    boost::shared_ptr<ZelSystem::Importer> importer =
        ZelSystem::pluginFactory()->createImporter(QString::fromLatin1(format));
    importer->importDocument(document, &device, QStringLiteral("fuzz.dxf"));
    // Modal boxes opened during the import were answered by the closer's timer.
    QCoreApplication::processEvents();
}

} // namespace TrelFuzz
