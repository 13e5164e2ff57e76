/*
 * Turns a marker file into a drawing, or into one line on stderr. The path is checked first, then
 * the file is read whole and handed to MarkerReader. Each failure prints its own problem here, so
 * the caller only tests for null and adds no message.
 */
#include "MarkerFile.h"

#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/MarkerReader.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

void printProblem(QString const& path, QString const& problem)
{
    // The byte arrays are temporaries that live until the end of this statement, so their
    // constData pointers hold for the whole call.
    std::fprintf(stderr, "trel-import: marker %s: %s\n", path.toLocal8Bit().constData(),
                 problem.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

boost::shared_ptr<ZelSystem::CDbMarkerDrawing> openMarkerFile(QString const& path)
{
    boost::shared_ptr<ZelSystem::CDbMarkerDrawing> none;
    QFileInfo const info(path);
    if (!info.exists()) {
        printProblem(path, QStringLiteral("no such file"));
        return none;
    }
    if (info.isDir()) {
        printProblem(path, QStringLiteral("is a folder, not a file"));
        return none;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printProblem(path, QStringLiteral("cannot read it: %1").arg(file.errorString()));
        return none;
    }
    QString error;
    boost::shared_ptr<ZelSystem::CDbMarkerDrawing> drawing = ZelSystem::MarkerReader::readMarker(file.readAll(), &error);
    if (!drawing)
        printProblem(path, error);
    return drawing;
}
