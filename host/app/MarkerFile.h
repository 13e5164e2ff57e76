#pragma once
#include <QString>
#include <boost/shared_ptr.hpp>

namespace ZelSystem {
class CDbMarkerDrawing;
}

// Opens the marker a JSON file describes (schema in the README). Null once
// the problem (a missing or unreadable file, bad JSON, a bad field) has been
// printed on stderr.
boost::shared_ptr<ZelSystem::CDbMarkerDrawing> openMarkerFile(QString const& path);
