/*
 * Abstract link between a drawing parser and an import: the handlers receive the parse state at
 * each reported event, and the remaining methods offer options, accept or refuse a document and
 * fill it.
 */
#pragma once
#include "ParseState.h"

#include <QString>

// Forward declarations are enough, since the interface uses these types only by pointer or
// reference.
class QIODevice;
class QWidget;

namespace ZelSystem {

class Document;

namespace DXF {

// What the grammar reports, entity by entity, in file order.
class Processor {
public:
    // Virtual, so that an implementation can be deleted through a Processor pointer.
    virtual ~Processor() {}
    virtual QWidget* optionsPanel() = 0;
    virtual bool canImport(Document const* document) const = 0;
    // The default accepts without reading the device; override it only when an import has to
    // prepare something.
    virtual bool initProcessing(QIODevice&, QString const&) { return true; }
    virtual bool buildDocument(Document& document) = 0;

    virtual void onNewATTDEF(ParseState const& state) = 0;
    virtual void onNewVertex(ParseState const& state) = 0;
    virtual void onNewPoint(ParseState const& state) = 0;
    virtual void onNewText(ParseState const& state) = 0;
    virtual void onNewLine(ParseState const& state) = 0;
    virtual void onNewCircle(ParseState const& state) = 0;
    virtual void onNewArc(ParseState const& state) = 0;
    virtual void onNewEntity(ParseState const& state) = 0;
    virtual void onBeginPolyline(ParseState const& state) = 0;
    virtual void onEndPolyline(ParseState const& state) = 0;
    virtual void onBeginBlock(ParseState const& state) = 0;
    virtual void onEndBlock(ParseState const& state) = 0;
    virtual void onNewInsert(ParseState const& state) = 0;
    virtual void onBeginSection(ParseState const& state) = 0;
    virtual void onEndSection(ParseState const& state) = 0;
};

} // namespace DXF
} // namespace ZelSystem
