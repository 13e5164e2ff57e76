#include "BasicProcessored.h"

#include "DXFOptionsWidget.h"

#include "TrelDB/Document.h"
#include "TrelDB/PieceEditor.h"
#include "TrelDB/ZelContour.h"
#include "ZelCore/ZelApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTextCodec>

namespace ZelSystem {
namespace DXF {

namespace {

char const kSettingsKey[] = "basic_import_options";

double unitFactor(BasicProcessor::Unit unit)
{
    static double const factors[] = {2.5396825396825, 1.0, 0.1, 0.07936507936507813};
    int const i = int(unit);
    return i >= 0 && i < 4 ? factors[i] : factors[0];
}

QString decodeCompat(std::string const& text)
{
    QTextCodec* codec = ZelApplication::instance()->codecForCompat();
    return codec ? codec->toUnicode(text.c_str()) : QString::fromLatin1(text.c_str());
}

void reportProgress(int percent)
{
    ZelApplication::instance()->mainWindow()->progressReporter()->reportProgress(0x80000, percent);
}

bool hasContour(Block const& block)
{
    for (Polyline const& polyline : block.polylines)
        if (polyline.vertices.size() >= 2)
            return true;
    return false;
}

} // namespace

BasicProcessored::BasicProcessored()
    : BasicProcessor(), panel(nullptr), codec(nullptr), unitScale(1.0), scale(1.0), tolerance(0.001), fileName(),
      unit(UnitInch), entitiesPolylines(nullptr)
{
    panel = new DXFOptionsWidget;
    panel->setSewingAndPointOption(false);

    QSettings settings(static_cast<QObject*>(nullptr));
    QStringList const stored = settings.value(QLatin1String(kSettingsKey)).toStringList();
    if (stored.size() == 2) {
        panel->setUnit(static_cast<Unit>(stored.at(0).toInt(nullptr, 10)));
        // A scale that is not a positive number is ignored (setScale keeps the panel's).
        bool ok = false;
        double const s = stored.at(1).toDouble(&ok);
        if (ok)
            panel->setScale(s);
    }
    unit = panel->unit();
    scale = panel->scale();
    // Follow the user's choices, for when the host deletes the panel first.
    if (QComboBox* box = panel->findChild<QComboBox*>(QStringLiteral("selectUnit")))
        QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), panel,
                         [this]() { unit = panel->unit(); });
    if (QLineEdit* edit = panel->findChild<QLineEdit*>(QStringLiteral("editScale")))
        QObject::connect(edit, &QLineEdit::textChanged, panel, [this]() { scale = panel->scale(); });
}

BasicProcessored::~BasicProcessored()
{
    if (panel) {
        unit = panel->unit();
        scale = panel->scale();
    }
    QStringList stored;
    stored << QStringLiteral("%1").arg(int(unit));
    // Shortest text that reads back to the same double.
    stored << QStringLiteral("%1").arg(scale, 0, 'g', QLocale::FloatingPointShortest);
    QSettings settings(static_cast<QObject*>(nullptr));
    settings.setValue(QLatin1String(kSettingsKey), stored);
    delete panel.data();
}

QWidget* BasicProcessored::optionsPanel() { return panel.data(); }

bool BasicProcessored::initProcessing(QIODevice&, QString const& name)
{
    // A new import starts from an empty tree.
    clearTree();
    entitiesPolylines = nullptr;

    codec = ZelApplication::instance()->codecForCompat();
    if (panel) {
        unit = panel->unit();
        // A scale that is not positive and finite is refused; the last one stays.
        double const s = panel->scale();
        if (DXFOptionsWidget::isValidScale(s))
            scale = s;
    }
    unitScale = scale * unitFactor(unit);
    fileName = name;
    return true;
}

void BasicProcessored::onNewEntity(ParseState const& state)
{
    // Section-level entities of ENTITIES arrive here while its block is
    // open; only a real block that failed is closed.
    if (currentPolylines && currentPolylines == entitiesPolylines) {
        currentVertices = nullptr;
        return;
    }
    BasicProcessor::onNewEntity(state);
}

void BasicProcessored::onBeginSection(ParseState const& state)
{
    BasicProcessor::onBeginSection(state);
    entitiesPolylines = nullptr;
    if (state.name == "ENTITIES") {
        BasicProcessor::onBeginBlock(state);
        if (currentBlocks && !currentBlocks->empty())
            entitiesPolylines = &currentBlocks->back().polylines;
    }
}

void BasicProcessored::onEndSection(ParseState const& state)
{
    BasicProcessor::onEndBlock(state);
    BasicProcessor::onEndSection(state);
    entitiesPolylines = nullptr;
}

bool BasicProcessored::buildDocument(Document& document)
{
    // Pieces over all sections, so progress runs once from the first to 100.
    int n = 0;
    for (Section& section : sections) {
        scaleObjectsInSection(section, unitScale);
        for (Block const& block : section.blocks)
            if (hasContour(block))
                ++n;
    }

    int k = 1;
    for (Section const& section : sections) {
        for (Block const& block : section.blocks) {
            if (!hasContour(block))
                continue;
            boost::shared_ptr<Piece> piece = document.createPiece(decodeCompat(block.name));

            QList<ZelText> texts;
            for (Text const& text : block.texts)
                texts << ZelText(text.x, text.y, text.height, text.angle, decodeCompat(text.text),
                                 decodeCompat(text.style));

            reportProgress(k * 100 / n);
            {
                boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
                addStraightGeometry(*editor, block);
                editor->addPieceText(texts);
            }
            document.addPiece(piece);
            ++k;
        }
    }
    // No piece made: the import reports a processing error.
    return n > 0;
}

} // namespace DXF
} // namespace ZelSystem
