#pragma once
#include "BasicProcessor.h"
#include "PanelOptions.h"

#include <QString>

class QTextCodec;

namespace ZelSystem {
namespace DXF {

// "DXF-Basic": every block with a polyline becomes a piece of corner
// contours, internal lines and texts. The ENTITIES section counts as one
// more block, named "ENTITIES".
class BasicProcessored : public BasicProcessor {
public:
    BasicProcessored();
    ~BasicProcessored() override;

    QWidget* optionsPanel() override;
    bool initProcessing(QIODevice& device, QString const& fileName) override;
    bool buildDocument(Document& document) override;

    void onNewEntity(ParseState const& state) override;
    void onBeginSection(ParseState const& state) override;
    void onEndSection(ParseState const& state) override;

protected:
    PanelOptions options;
    QTextCodec* codec;
    double unitScale;
    double scale;
    double tolerance;
    QString fileName;

private:
    // Polyline list of the open "ENTITIES" block, else null.
    PolylineList* entitiesPolylines;
};

} // namespace DXF
} // namespace ZelSystem
