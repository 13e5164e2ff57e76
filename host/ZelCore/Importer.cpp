/*
 * Supplies the default importer behaviour, an empty prepare step, and the out-of-line destructors.
 */
#include "ZelCore/Importer.h"

namespace ZelSystem {

Importer::~Importer() = default;
void Importer::prepare() {}

ImporterFactory::ImporterFactory(QObject* parent) : QObject(parent) {}
ImporterFactory::~ImporterFactory() = default;

} // namespace ZelSystem
