/*
 * Prepares a Qt process without a display and feeds byte inputs to an import. The host is set up
 * once, before the first import, because importBytes handles the application's pending events at
 * its end. The process-wide records are cleared before each import, while the document and
 * importer are local to the call. The curve helpers go together: readRun makes three offsets a
 * point, matching the three sizes of the graded table.
 */
#include "FuzzSupport.h"

#include "DXFImporter.h"
#include "Grading/RuleTable.h"
#include "TrelDB/Document.h"
#include "TrelDB/marker/MarkerReader.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "ZelCore/HostRecord.h"
#include "ZelCore/MessageBoxCloser.h"

#include <QApplication>
#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>

namespace TrelFuzz {

void initHost(int* argc, char*** argv)
{
    // Must precede the QApplication, whose constructor picks the platform plug-in.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroyed among the exit handlers, after
    // Qt's own statics, it would close the windows message boxes left behind.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    static QTemporaryDir settings;
    // A QSettings built without arguments takes these names and the format below, so it works in
    // the temporary folder and leaves the user's own settings alone.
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
    // fromRawData makes no copy, so data must outlive the device.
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

ZelSystem::DXF::RuleTable& sizeTable(bool graded)
{
    static ZelSystem::DXF::RuleTable none;
    static ZelSystem::DXF::RuleTable three;
    static bool filled = false;
    if (!filled) {
        QByteArray text("SIZE LIST: S M L\nSAMPLE SIZE: M\n");
        QBuffer buffer(&text);
        three.parse(buffer, 1.0);
        filled = true;
    }
    return graded ? three : none;
}

std::vector<ZelSystem::DXF::Point> readRun(uint8_t const* data, size_t size, double step, bool graded)
{
    using ZelSystem::Point2D;
    using ZelSystem::DXF::Point;
    std::vector<Point> run;
    double x = 0.0, y = 0.0;
    for (size_t i = 0; i + 4 <= size && run.size() < 400; i += 4) {
        int16_t dx, dy;
        // The bytes may not be aligned for a 16-bit read, hence memcpy.
        std::memcpy(&dx, data + i, 2);
        std::memcpy(&dy, data + i + 2, 2);
        x += dx * step;
        y += dy * step;
        Point p(x, y);
        p.kind = 2;
        // With dx 500 and dy 200 the offsets are (0.5, 0), none and (0, 0.2).
        if (graded)
            p.grading = {Point2D(dx * 1e-3, 0.0), Point2D(), Point2D(0.0, dy * 1e-3)};
        run.push_back(p);
    }
    return run;
}

} // namespace TrelFuzz
