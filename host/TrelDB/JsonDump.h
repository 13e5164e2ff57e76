#pragma once
#include "TrelDB/Export.h"
#include "ZelCore/HostRecord.h"

#include <QByteArray>

class QIODevice;

namespace ZelSystem {

class Document;

namespace DocumentDump {

// Version of the JSON layout; raised whenever a key changes meaning or goes away.
constexpr int kJsonVersion = 1;

// The document and what the host recorded, as one JSON object (UTF-8, keys
// in a fixed order, numbers in their shortest round-trip form), written into
// device as it is produced, in chunks. Points get an id per distinct
// ZelPoint object within their piece. False when the device did not take
// all of it.
TRELDB_API bool writeJson(QIODevice& device, Document const& document,
                          HostRecord const& record = HostRecord::instance());

// The same text as one array.
TRELDB_API QByteArray toJson(Document const& document,
                             HostRecord const& record = HostRecord::instance());

} // namespace DocumentDump
} // namespace ZelSystem
