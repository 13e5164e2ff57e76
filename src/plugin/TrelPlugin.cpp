#include "DXFImporter.h"

// The entry the host resolves by name.
extern "C" __attribute__((visibility("default"))) ZelSystem::ImporterFactory* trelplugin()
{
    return ZelSystem::pluginFactory();
}
