// trel-import: loads the DXF import plug-in like the host does and imports a file.
#include "ZelCore/Importer.h"

#include <QApplication>
#include <QLibrary>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLibrary module(QString::fromUtf8(TREL_DEFAULT_PLUGIN_DIR) + "/libTrelDxfImport.so");
    using Entry = ZelSystem::ImporterFactory* (*)();
    Entry entry = reinterpret_cast<Entry>(module.resolve("trelplugin"));
    if (!entry) {
        std::fprintf(stderr, "cannot load plug-in: %s\n", module.errorString().toLocal8Bit().constData());
        return 2;
    }
    for (QString const& name : entry()->supportedFormats())
        std::printf("%s\n", name.toLocal8Bit().constData());
    return 0;
}
