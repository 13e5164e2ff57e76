#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/marker/MarkerRecord.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace ZelSystem {

class Document;

namespace DocumentDump {

// An ordered JSON value: members keep the order they were added in.
struct TRELDB_API JsonTree {
    enum Kind { Null, Boolean, Integer, Number, String, Array, Object };

    static JsonTree null() { return JsonTree(); }
    static JsonTree boolean(bool v);
    static JsonTree integer(long long v);
    static JsonTree number(double v);
    static JsonTree string(QString const& v);
    static JsonTree array();
    static JsonTree object();

    JsonTree& add(char const* key, JsonTree value);
    JsonTree& push(JsonTree value);
    // Written on one line however long, as point records are.
    JsonTree& oneLine()
    {
        singleLine = true;
        return *this;
    }

    Kind kind = Null;
    bool flag = false;
    long long whole = 0;
    double real = 0.0;
    QString text;
    bool singleLine = false;
    std::vector<JsonTree> items;
    std::vector<std::pair<QByteArray, JsonTree>> members;
};

// The marker object of the document's JSON: the current fabric, the style
// table, the placements in order, the layers and the calls the marker
// database heard. Null when the document has no drawing.
TRELDB_API JsonTree markerJson(Document const& document, MarkerRecord const& record = MarkerRecord::instance());

class JsonStream;

// The same object written into the stream as it is produced: a nester
// import's calls run into millions.
TRELDB_API void writeMarkerJson(JsonStream& out, Document const& document,
                                MarkerRecord const& record = MarkerRecord::instance());

// The current fabric's layers, each with its occupied length, the groups
// placed onto it and those still waiting (SVG, UTF-8, y axis up).
TRELDB_API QByteArray markerSvg(Document const& document);

} // namespace DocumentDump
} // namespace ZelSystem
