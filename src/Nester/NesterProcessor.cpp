/*
 * Runs the import of a nester file from the check of the marker to the last table update. During
 * parsing, onNewInsert completes the inserts that the base class files; buildDocument then binds
 * the drawing, fabric and layer and works through parameters, templates, insert records and
 * placement. Each stage leaves its result in members that the next one reads, so their order is
 * fixed. A marker that does not fit makes buildDocument return false, while a failed check inside
 * a stage throws. The keywords and the log lines shared by the stages are defined here too.
 */
#include "Nester/NesterProcessor.h"

#include "ImportMessages.h"
#include "Nester/BlockData.h"
#include "Nester/NesterAssert.h"
#include "TextDecoding.h"

#include "TrelDB/Document.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "ZelCore/ZelApplication.h"

#include <QTextCodec>

namespace ZelSystem {
namespace DXF {

namespace {

// The host's font table; kept with the keywords, read by nothing.
QString const cstFontTableFile = QStringLiteral("ZELFNT.TBL");

} // namespace

// Retourner_Region_Block_Par_Nom relies on the 11 characters of this keyword; its two length
// limits must change along with it.
QString const DXF_CS_NOM_POLY_STAND_BY = QStringLiteral("POLYSTANDBY");
// Keys read from the file are turned to upper case before they are compared, so a keyword with a
// lower-case letter would never match.
QString const k_DXF_CS_MARKER_NAME = QStringLiteral("MARKER");
QString const k_DXF_CS_PIECES_NB = QStringLiteral("NPIECE");
QString const k_DXF_CS_PIECES_INST_NB = QStringLiteral("NINSTANCE");
QString const k_DXF_NEST_CS_UNITS = QStringLiteral("UNIT");
QString const k_DXF_CS_SCALE = QStringLiteral("SCALE");
QString const k_DXF_CS_WIDTH = QStringLiteral("WIDTH");
QString const k_DXF_CS_FABRIC_GAP = QStringLiteral("GAP");
QString const k_DXF_CS_TOP_SPACE = QStringLiteral("TSALV");
QString const k_DXF_CS_BOT_SPACE = QStringLiteral("BSALV");
QString const k_DXF_CS_LEFT_SPACE = QStringLiteral("LSALV");
QString const k_DXF_CS_NAP_ACTIVE = QStringLiteral("NAPACTIVE");
QString const k_DXF_CS_FLIP_ACTIVE = QStringLiteral("FLIPACTIVE");
QString const k_DXF_CS_ROT_PREF = QStringLiteral("ROT");
QString const k_DXF_CS_FLIP_H_PREF = QStringLiteral("HFLIP");
QString const k_DXF_CS_FLIP_V_PREF = QStringLiteral("VFLIP");
QString const k_DXF_CS_L_TILT_PREF = QStringLiteral("LTILT");
QString const k_DXF_CS_R_TILT_PREF = QStringLiteral("RTILT");
QString const k_DXF_CS_CM = QStringLiteral("CM");
QString const k_DXF_CS_INCH = QStringLiteral("INCH");
QString const k_DXF_CS_FALSE = QStringLiteral("FALSE");
QString const k_DXF_CS_TRUE = QStringLiteral("TRUE");

namespace {

// The host log level of skipped inserts, as the rule table's lines.
constexpr int kLogLevel = 2;

} // namespace

// The fabric, codec and layer are placeholders until initProcessing sets the codec and
// buildDocument binds the marker.
NesterProcessor::NesterProcessor()
    : BasicProcessor(), fabric(nullptr), codec(nullptr), layer(0), piecesNb(0), piecesInstNb(0), units(0.0),
      scale(0.0), width(0.0), fabricGap(0.0), topSpace(0.0), botSpace(0.0), leftSpace(0.0), napActive(false),
      flipActive(false), rotPref(0), flipHPref(false), flipVPref(false), lTiltPref(0.0), rTiltPref(0.0),
      m_standByListed(false), m_standByFabric(nullptr), m_standByLayer(0)
{
}

// Defined in a source that includes BlockData.h, since deleting the records through unique_ptr
// needs the complete type. The records' stand-by pointers are not owned, so letting go of the
// drawing first does no harm to their deletion.
NesterProcessor::~NesterProcessor()
{
    drawing.reset();
    templates.clear();
    inserts.clear();
}

// Accepts only a document whose drawing is in mono-layer mode. The layer number is dropped here;
// buildDocument asks for it again.
bool NesterProcessor::canImport(Document const* document) const
{
    if (!document)
        return false;
    boost::shared_ptr<CDbMarkerDrawing> const marker = document->drawing();
    if (!marker)
        return false;
    short status = 0;
    short monoLayer = 0;
    bool const mono = marker->Document_Est_En_Mode_Mono_Layer(&status, &monoLayer);
    return status == 0 && mono;
}

bool NesterProcessor::initProcessing(QIODevice&, QString const&)
{
    // A new import starts from an empty tree and no records.
    clearTree();
    templates.clear();
    inserts.clear();

    codec = ZelApplication::instance()->codecForCompat();
    // The parameters go back to zero because an empty value in the file keeps its field, which
    // would otherwise carry a number over from the previous import.
    layer = 0;
    piecesNb = 0;
    piecesInstNb = 0;
    rotPref = 0;
    units = scale = width = fabricGap = topSpace = botSpace = leftSpace = lTiltPref = rTiltPref = 0.0;
    napActive = flipActive = flipHPref = flipVPref = false;
    return true;
}

void NesterProcessor::onNewInsert(ParseState const& state)
{
    // The collector files the insert with its layer, name and place; the
    // nester reads the rest of it too.
    std::size_t const before = currentInserts ? currentInserts->size() : 0;
    BasicProcessor::onNewInsert(state);
    // The base class may file nothing, and then back() would be an earlier insert or, in an empty
    // list, undefined. The count taken before the call tells the cases apart.
    if (!currentInserts || currentInserts->size() == before)
        return;
    Insert& insert = currentInserts->back();
    insert.placeholder = state.placeholder;
    insert.foldable = state.foldable;
    insert.rotation = state.angle;
    insert.scaleY = state.scaleY;
    insert.bundle = state.bundle;
}

QString NesterProcessor::decode(std::string const& text) const
{
    return decodeText(codec, text.data(), int(text.size()));
}

bool NesterProcessor::buildDocument(Document& document)
{
    reportImportProgress(5);
    short status = 0;
    drawing = document.drawing();
    // The fabric belonged to the drawing held before.
    fabric = nullptr;
    if (!drawing)
        return false;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&status, &layer);
    if (status != 0)
        return false;
    // Outside mono-layer mode the fabric stays null and the import ends with false just below.
    if (mono)
        fabric = drawing->Avoir_Tissu(short(drawing->fabricNumber - 1));
    if (!fabric)
        return false;

    // The parameters first: a file its marker refuses changes nothing.
    reportImportProgress(10);
    createBlockText();
    reportImportProgress(20);
    // From here on the marker itself can change: this step adds styles that its table lacks.
    createBlockData();
    reportImportProgress(30);
    // Needs the templates and the reasons for missing ones, both left by createBlockData.
    createInsertData();
    reportImportProgress(40);
    Placer_Pieces_Insert_Dans_Tissu(document);
    reportImportProgress(90);

    // Runs after the placement has renewed the lengths, and also when no insert was placed.
    status = updateLayerTables();
    NESTER_ASSERT(status == 0);
    reportImportProgress(100);
    return true;
}

void NesterProcessor::logSkippedInsert(std::string const& block, QString const& reason) const
{
    logInsert(block, QStringLiteral(" skipped: ") + reason);
}

void NesterProcessor::logInsert(std::string const& block, QString const& what) const
{
    // Both texts go in with one arg call, so a "%2" inside a block name is not taken for a place
    // marker. The second text brings its own leading blank or colon.
    QString const line = QStringLiteral("Insert of block \"%1\"%2").arg(decode(block), what);
    ComposedLine<char>(DefaultLogger(kLogLevel)) << line.toLocal8Bit().toStdString();
}

} // namespace DXF
} // namespace ZelSystem
