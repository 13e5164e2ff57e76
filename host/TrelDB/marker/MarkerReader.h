#pragma once
#include "TrelDB/Export.h"

#include <QByteArray>
#include <QString>
#include <boost/shared_ptr.hpp>

namespace ZelSystem {

class CDbMarkerDrawing;

namespace MarkerReader {

// Opens the marker a JSON description gives (the schema is in the README):
// the drawing with its fabric, layers, stand-by groups, pieces and styles.
// Its globals and status injections go to the process-wide
// CDbMarkerShareGlobales and MarkerRecord. Null, with the problem in error
// (the path of the bad field first), when the text is not such a description;
// nothing is changed then.
TRELDB_API boost::shared_ptr<CDbMarkerDrawing> readMarker(QByteArray const& json, QString* error);

} // namespace MarkerReader
} // namespace ZelSystem
