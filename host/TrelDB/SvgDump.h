#pragma once
#include "TrelDB/Export.h"

#include <QByteArray>

namespace ZelSystem {

class Document;

namespace DocumentDump {

// The pieces drawn in a grid of cells at one common scale, y axis up (SVG, UTF-8).
TRELDB_API QByteArray toSvg(Document const& document);

} // namespace DocumentDump
} // namespace ZelSystem
