/*
 * Places the inserts of a nester's DXF file on a fabric of a marker in mono-layer mode.
 * buildDocument drives the work in a fixed order: parameter texts, block templates, insert records
 * copied from the templates, then placement. Each step relies on members filled before it, above
 * all drawing, fabric, layer, templates and inserts. A block that yields no template leaves its
 * reason in m_noTemplate, and its inserts are logged and skipped, while a host call that reports a
 * bad status stops the import through ZEL_ASSERT. When placement fails midway, the marker's
 * lengths and tables are still brought up to date before the error goes on.
 */
#include "Nester/NesterProcessor.h"

#include "AssertionError.h"
#include "ImportMessages.h"
#include "Nester/BlockData.h"
#include "Nester/NesterNumbers.h"
#include "TextDecoding.h"

#include "TrelDB/Document.h"
#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbGrPolysObjectIter.h"
#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbMarkPointObject.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbMarkerShareGlobales.h"
#include "TrelDB/marker/CDbPieceGrandeurObject.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbStyleObject.h"
#include "TrelDB/marker/CDbStyleObjectTable.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/DbGroupeUtility.h"
#include "TrelDB/marker/PlacementObserver.h"
#include "TrelDB/marker/SemiAutomatic.h"
#include "TrelDB/marker/TableLayerCutDownCommand.h"
#include "TrelDB/marker/t_1_Based.h"
#include "ZelCore/ZelApplication.h"

#include <QStringList>
#include <QTextCodec>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ZelSystem {
namespace DXF {

namespace {

// The host's font table; kept with the keywords, read by nothing.
QString const cstFontTableFile = QStringLiteral("ZELFNT.TBL");

} // namespace

// Eleven letters long; Retourner_Region_Block_Par_Nom relies on that length.
QString const DXF_CS_NOM_POLY_STAND_BY = QStringLiteral("POLYSTANDBY");
// The keys below must stay in capitals, because createBlockText upper-cases a text's key before
// comparing. The values CM, INCH, TRUE and FALSE are compared there as written, so "cm" or "true"
// does not match.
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

// The status of a piece block without a NAME.
constexpr short kStatusNoName = 3014;
// The status of a flag value other than "TRUE" or "FALSE".
constexpr short kStatusBadFlag = 8002;
// The host log level of skipped inserts, as the rule table's lines.
constexpr int kLogLevel = 2;

QString decodeWith(QTextCodec* codec, std::string const& text)
{
    return decodeText(codec, text.data(), int(text.size()));
}

// A non-empty value read as a number; an empty one keeps the field.
void readShort(QString const& value, short& field)
{
    // Only an empty value keeps the field: text that is no number converts to 0 and overwrites it.
    if (!value.isEmpty())
        field = value.toShort(nullptr, 10);
}

void readDouble(QString const& value, double& field)
{
    if (!value.isEmpty())
        field = value.toDouble();
}

} // namespace

// ---------------------------------------------------------------- conversions

double Convertir_Une_String_CM_INCH_En_Unit(QString const& text)
{
    if (text == k_DXF_CS_CM)
        return 1.0;
    if (text == k_DXF_CS_INCH)
        return 0.39375000000000615;
    // A unit other than the two above, an empty one included, ends the import.
    ZEL_FAIL();
}

short Convertir_Une_String_Rot_En_Chiffre(QString const& text)
{
    if (text.isEmpty())
        return 0;
    // Text that is no number converts to 0 and passes as no rotation, while a number outside the
    // list, such as 270, is refused.
    short const v = text.toShort(nullptr, 10);
    ZEL_ASSERT(v == 0 || v == 45 || v == 90 || v == 180);
    return v;
}

void Convertir_Une_String_False_True_En_Booleen(QString const& text, short* status, bool* value)
{
    ZEL_ASSERT(status && value);
    *value = false;
    *status = 0;
    // An empty text is neither word, so it sets the bad-flag status and leaves the value false.
    if (text == k_DXF_CS_TRUE)
        *value = true;
    else if (text != k_DXF_CS_FALSE)
        *status = kStatusBadFlag;
}

// Brings an angle into 0 to 359. fmod keeps the sign, so -450 first becomes -90; adding 360 gives
// 270. The second fmod is there for results that were not negative: 90 becomes 450 and then 90
// again, and 0 becomes 360 and then 0.
short Normalise_Angle(short angle)
{
    short const r = short(std::trunc(std::fmod(float(angle), 360.0f)));
    return short(std::trunc(std::fmod(float(r + 360), 360.0f)));
}

// Trades one symmetry for the other plus a half turn, which gives the same shape. The new angle
// may be negative: 180 becomes 0, 0 becomes 180 and 10 becomes -170. The trade is allowed when no
// turn is left, when the piece has a rotation step, or when its fine rotation reaches the new
// angle. A refusal leaves the three values as they were.
bool Remplace_Symetrie(CDbPieceObject* piece, bool* drop, bool* take, short* angle)
{
    ZEL_ASSERT(piece && drop && take && angle);
    short const n = short(*angle > 0 ? *angle - 180 : *angle + 180);
    bool const allowed = n == 0 || piece->Get_ZEL_Rotation_Degre() != 0
                         || piece->Valeur_Rotation_Fine_Permise() >= double(std::abs(int(n)));
    if (!allowed)
        return false;
    *drop = false;
    *take = true;
    *angle = n;
    return true;
}

// Splits an angle into the nearest multiple of the step and a signed remainder. With step 45, 100
// lies between 90 and 135 and gives base 90, fine 10; 350 lies between 315 and 360 and gives base
// 0, fine -10, the 360 being normalised. Halfway between two multiples the lower one is kept.
// Without a step the base is 0 and the fine part takes the shorter way round, so 350 gives -10.
void Fractionne_Angle(short angle, short step, short* base, short* fine)
{
    ZEL_ASSERT(base && fine);
    int const a = Normalise_Angle(angle);
    if (a == 0) {
        *base = 0;
        *fine = 0;
        return;
    }
    if (step != 0) {
        int const lo = step * (a / step);
        int const hi = lo + step;
        if (std::abs(a - lo) > std::abs(a - hi)) {
            *base = Normalise_Angle(short(hi));
            *fine = short(a - hi);
        } else {
            *base = short(lo);
            *fine = short(a - lo);
        }
        return;
    }
    *base = 0;
    *fine = short(std::abs(a) <= std::abs(a - 360) ? a : a - 360);
}

// ---------------------------------------------------------------- lookups

bool Nom_Style_Existe_Dans_Liste(CDbStyleObjectTable* table, QString const& name, short* index, StyleNames* known)
{
    ZEL_ASSERT(table && index);
    *index = 0;
    short const count = short(table->styles.size());
    // Without the cache the table is searched anew. Both ways give the first style of the name,
    // counted from 1, and leave the index 0 when there is none.
    if (!known) {
        for (short k = 0; k < count; ++k) {
            CDbStyleObject const* style = table->styles[std::size_t(k)];
            if (style && style->Nom_Fichier_Original_Link_Info() == name) {
                *index = short(k + 1);
                return true;
            }
        }
        return false;
    }
    // Only styles appended since the last call are read, since seen lives on in the cache between
    // calls. This holds as long as the table only grows and the styles already read keep their
    // names.
    for (; known->seen < count; ++known->seen) {
        CDbStyleObject const* style = table->styles[std::size_t(known->seen)];
        if (!style)
            continue;
        QString const link = style->Nom_Fichier_Original_Link_Info();
        // The first style of a name must win, as in the plain search.
        if (!known->first.contains(link))
            known->first.insert(link, short(known->seen + 1));
    }
    auto const found = known->first.constFind(name);
    if (found == known->first.constEnd())
        return false;
    *index = found.value();
    return true;
}

PieceChain::PieceChain(CDbPieceObject* first) : m_first(first), m_listed(false) {}

// Lists the chain on the first call and answers from the hash afterwards, so pieces chained or
// renamed later are not noticed. Names are trimmed on both sides of the comparison. The returned
// pointer leads into the hash and is good only while the chain object lives.
PieceChain::Named const* PieceChain::named(QString const& name)
{
    if (!m_listed) {
        m_listed = true;
        int position = 1;
        for (CDbPieceObject* piece = m_first; piece; piece = piece->Get_Piece_Suivante(), ++position) {
            Named& named = m_byName[piece->Get_ZEL_Piece_String(1).trimmed()];
            Entry const entry{position, piece};
            // The earliest piece is kept for each style, but the latest one of the name whatever
            // its style; the lookup falls back on the latter.
            if (!named.firstOfStyle.contains(piece->styleIndex))
                named.firstOfStyle.insert(piece->styleIndex, entry);
            named.last = entry;
        }
    }
    auto const found = m_byName.constFind(name.trimmed());
    return found == m_byName.constEnd() ? nullptr : &found.value();
}

// Prefers the first piece of the name in the wanted style and otherwise takes the last piece of
// that name. With the name at position 2 in style 1, 5 in style 3 and 8 in style 1, style 1 gives
// 2 and style 4 gives 8. An unknown name returns null with status 0; only an empty name sets a
// status. The index is written only when a piece is found.
CDbPieceObject* Trouve_Piece_Par_Nom(PieceChain& chain, QString const& name, short style, short* status,
                                     short* index)
{
    ZEL_ASSERT(status && index);
    *status = 0;
    if (name.isEmpty()) {
        *status = kStatusNoName;
        return nullptr;
    }
    PieceChain::Named const* pieces = chain.named(name);
    if (!pieces || !pieces->last.piece)
        return nullptr;
    auto const ofStyle = pieces->firstOfStyle.constFind(style);
    PieceChain::Entry const& chosen = ofStyle != pieces->firstOfStyle.constEnd() ? ofStyle.value() : pieces->last;
    *index = short(chosen.position);
    return chosen.piece;
}

// ---------------------------------------------------------------- processor

NesterProcessor::NesterProcessor()
    : BasicProcessor(), fabric(nullptr), codec(nullptr), layer(0), piecesNb(0), piecesInstNb(0), units(0.0),
      scale(0.0), width(0.0), fabricGap(0.0), topSpace(0.0), botSpace(0.0), leftSpace(0.0), napActive(false),
      flipActive(false), rotPref(0), flipHPref(false), flipVPref(false), lTiltPref(0.0), rTiltPref(0.0),
      m_standByListed(false), m_standByFabric(nullptr), m_standByLayer(0)
{
}

NesterProcessor::~NesterProcessor()
{
    drawing.reset();
    templates.clear();
    inserts.clear();
}

// Accepts only a document whose drawing reports mono-layer mode without an error status.
// buildDocument asks the same again, because it also needs the layer number.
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
    layer = 0;
    piecesNb = 0;
    piecesInstNb = 0;
    rotPref = 0;
    // Needed because createBlockText writes only the fields the file names, so values of the
    // previous file would otherwise stay.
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
    // The base class may file nothing. Without this check back() would be an earlier insert, and
    // its fields would be overwritten.
    if (!currentInserts || currentInserts->size() == before)
        return;
    Insert& insert = currentInserts->back();
    insert.placeholder = state.placeholder;
    insert.foldable = state.foldable;
    insert.rotation = state.angle;
    insert.scaleY = state.scaleY;
    insert.bundle = state.bundle;
}

QString NesterProcessor::decode(std::string const& text) const { return decodeWith(codec, text); }

// Returns false when there is no drawing, the host gives a bad status, or no fabric is found; up
// to there the marker is not touched. Later failures are raised instead of returned.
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
    if (mono)
        fabric = drawing->Avoir_Tissu(short(drawing->fabricNumber - 1));
    if (!fabric)
        return false;

    // The parameters first: a file its marker refuses changes nothing.
    reportImportProgress(10);
    createBlockText();
    reportImportProgress(20);
    createBlockData();
    reportImportProgress(30);
    createInsertData();
    reportImportProgress(40);
    Placer_Pieces_Insert_Dans_Tissu(document);
    reportImportProgress(90);

    // These two follow the placement because they work from what now lies on the layer.
    // bringMarkerUpToDate makes the same calls in the same order when placement fails.
    drawing->Refaire_La_Table_En_Mono_Layer(layer, &status);
    ZEL_ASSERT(status == 0);
    TableLayerCutDownCommand::Update_Nb_A_Placer_Layer_Tissu(drawing.get(), fabric, layer, &status);
    ZEL_ASSERT(status == 0);
    reportImportProgress(100);
    return true;
}

// Reads the "KEY: value" texts outside the blocks, in every section. A later text of the same key
// overwrites the earlier one, unknown keys are passed over, and anything after a second colon is
// dropped: "WIDTH: 150: x" gives 150.
void NesterProcessor::createBlockText()
{
    for (Section const& section : sections) {
        for (Text const& text : section.texts) {
            QStringList const parts = decode(text.text).split(QLatin1Char(':'), Qt::KeepEmptyParts);
            if (parts.size() < 2)
                continue;
            QString const key = parts[0].trimmed().toUpper();
            QString const value = parts[1].trimmed();
            if (key == k_DXF_CS_MARKER_NAME) {
                // A file made for another marker stops here, before styles or groups are added.
                // The names must match exactly, letter case included; a file without this key is
                // not checked.
                ZEL_ASSERT(fabric && value == fabric->name);
            } else if (key == k_DXF_CS_PIECES_NB) {
                readShort(value, piecesNb);
            } else if (key == k_DXF_CS_PIECES_INST_NB) {
                readShort(value, piecesInstNb);
            } else if (key == k_DXF_NEST_CS_UNITS) {
                units = Convertir_Une_String_CM_INCH_En_Unit(value);
            } else if (key == k_DXF_CS_SCALE) {
                readDouble(value, scale);
            } else if (key == k_DXF_CS_WIDTH) {
                readDouble(value, width);
            } else if (key == k_DXF_CS_FABRIC_GAP) {
                readDouble(value, fabricGap);
            } else if (key == k_DXF_CS_TOP_SPACE) {
                readDouble(value, topSpace);
            } else if (key == k_DXF_CS_BOT_SPACE) {
                readDouble(value, botSpace);
            } else if (key == k_DXF_CS_LEFT_SPACE) {
                readDouble(value, leftSpace);
            } else if (key == k_DXF_CS_NAP_ACTIVE || key == k_DXF_CS_FLIP_ACTIVE || key == k_DXF_CS_FLIP_H_PREF
                       || key == k_DXF_CS_FLIP_V_PREF) {
                // The four flags share one reading. Unlike the number fields, an empty flag value
                // is an error and ends the import.
                bool* const field = key == k_DXF_CS_NAP_ACTIVE    ? &napActive
                                    : key == k_DXF_CS_FLIP_ACTIVE ? &flipActive
                                    : key == k_DXF_CS_FLIP_H_PREF ? &flipHPref
                                                                  : &flipVPref;
                short status = 0;
                Convertir_Une_String_False_True_En_Booleen(value, &status, field);
                ZEL_ASSERT(status == 0);
            } else if (key == k_DXF_CS_ROT_PREF) {
                rotPref = Convertir_Une_String_Rot_En_Chiffre(value);
            } else if (key == k_DXF_CS_L_TILT_PREF) {
                readDouble(value, lTiltPref);
            } else if (key == k_DXF_CS_R_TILT_PREF) {
                readDouble(value, rTiltPref);
            }
        }
    }
}

void NesterProcessor::Enlever_Blocking_Groupes_Standby() {}

// Gives 1 for a stand-by block and 0 for a piece block. The keyword fills all eleven characters
// looked at, so the name must begin with it: "POLYSTANDBY_3" gives 1, "XPOLYSTANDBY" gives 0. It
// uses the application's codec rather than the member, as the BlockData constructor calls it
// without a processor.
int NesterProcessor::Retourner_Region_Block_Par_Nom(std::string const& name)
{
    if (name.size() <= 10)
        return 0;
    QString const decoded = decodeWith(ZelApplication::instance()->codecForCompat(), name);
    return decoded.left(11).contains(DXF_CS_NOM_POLY_STAND_BY) ? 1 : 0;
}

// Turns each block into a template tied to a piece and size of the fabric, or to the stand-by
// area. A block that cannot be tied gets a reason in m_noTemplate, which createInsertData logs for
// each insert of it, so one bad block does not stop the import.
void NesterProcessor::createBlockData()
{
    ZEL_ASSERT(drawing && fabric);
    m_noTemplate.clear();
    // Both caches serve the whole run. Styles added below reach the first one by themselves,
    // because it reads on from where it stopped.
    StyleNames styles;
    PieceChain chain(fabric->firstPiece);
    // emplace keeps the first reason when several blocks of one name are refused.
    auto const reject = [this](std::string const& block, QString const& why) { m_noTemplate.emplace(block, why); };

    for (Section const& section : sections) {
        for (Block const& block : section.blocks) {
            QString name, style;
            short size = -1000;
            bool preflip = false;
            for (Text const& text : block.texts) {
                QStringList const parts = decode(text.text).split(QLatin1Char(':'), Qt::KeepEmptyParts);
                // Stricter than createBlockText: a value with a colon of its own makes three
                // parts, and the text is ignored.
                if (parts.size() != 2)
                    continue;
                QString const key = parts[0].toUpper();
                if (key == QLatin1String("NAME"))
                    name = parts[1].trimmed();
                else if (key == QLatin1String("STYLE"))
                    style = parts[1].trimmed();
                else if (key == QLatin1String("SIZE"))
                    size = parts[1].toShort(nullptr, 10);
                else if (key == QLatin1String("PREFLIP"))
                    preflip = parts[1].trimmed().toUpper() == k_DXF_CS_TRUE;
            }

            std::unique_ptr<BlockData> tpl(new BlockData);
            tpl->name = block.name;
            tpl->notPreflipped = !preflip;
            tpl->yScale = 1;
            tpl->size = size;
            tpl->region = Retourner_Region_Block_Par_Nom(block.name);
            // A stand-by template keeps piece and size index 0. Its SIZE is not a garment size but
            // the 1-based number of a stand-by group, used by Localiser_Groupe_Dans_StandBy.
            if (tpl->region == 1) {
                templates.push_back(std::move(tpl));
                continue;
            }

            short styleIndex = 0;
            if (!Nom_Style_Existe_Dans_Liste(drawing->styleTable.get(), style, &styleIndex, &styles)) {
                // An unknown style is appended, so its 1-based index equals the new length of the
                // table.
                std::unique_ptr<CDbStyleObject> added(new CDbStyleObject(1));
                added->Set_Nom_Fichier_Original_Link_Info(style);
                drawing->styleTable->Ajoute_Un_Style(added.release());
                styleIndex = short(drawing->styleTable->styles.size());
            }

            short status = 0;
            short pieceIndex = 0;
            CDbPieceObject* const piece = Trouve_Piece_Par_Nom(chain, name, styleIndex, &status, &pieceIndex);
            if (status == kStatusNoName) {
                // Only this block: the later ones are still read.
                reject(block.name, QStringLiteral("the block has no NAME"));
                continue;
            }
            if (!piece) {
                reject(block.name, QStringLiteral("no piece named \"%1\" on fabric \"%2\"").arg(name, fabric->name));
                continue;
            }

            short sizeIndex = 0;
            QVector<CDbPieceGrandeurObject*> const sizes = piece->Get_Liste_De_Grandeurs_Piece();
            // The loop stops below SHRT_MAX so that i + 1 still fits the 16-bit index. A size that
            // is cut down is passed over, and a later entry with the same number may still match.
            for (int i = 0; i < sizes.size() && i < SHRT_MAX; ++i) {
                if (sizes[i] && sizes[i]->sizeNumber == size && !piece->Piece_Grandeur_En_Cut_Down(short(i + 1))) {
                    sizeIndex = short(i + 1);
                    break;
                }
            }
            if (sizeIndex == 0) {
                // The host takes 1-based size indexes only.
                reject(block.name, QStringLiteral("piece \"%1\" has no size %2 that is not cut down").arg(name).arg(size));
                continue;
            }
            tpl->pieceIndex = pieceIndex;
            tpl->sizeIndex = sizeIndex;
            templates.push_back(std::move(tpl));
        }
    }
}

// Makes one record per insert whose block has a template. The records copy what they need from the
// template and the insert, so placement looks at neither again.
void NesterProcessor::createInsertData()
{
    std::unordered_map<std::string, BlockData const*> byName;
    // When blocks share a name, the first template counts. The pointers stay good because
    // templates is not changed while the map is in use.
    for (auto const& t : templates)
        byName.emplace(t->name, t.get());
    // Forces a new listing of the stand-by groups: the same fabric and layer may hold other groups
    // than at the last import.
    m_standByListed = false;

    for (Section const& section : sections) {
        for (Insert const& insert : section.inserts) {
            auto const found = byName.find(insert.name);
            if (found == byName.end()) {
                auto const why = m_noTemplate.find(insert.name);
                logSkippedInsert(insert.name, why != m_noTemplate.end() ? why->second
                                                                        : QStringLiteral("no block of that name"));
                continue;
            }
            // Looked up for piece blocks too, where the size may happen to match a group number;
            // placeRecord uses the group only for stand-by records. All groups are found before
            // any is placed, so the numbers refer to the marker as it was.
            CDbGrPolysObject* const group = Localiser_Groupe_Dans_StandBy(found->second->size);
            inserts.emplace_back(new BlockData(group, *found->second, insert));
        }
    }
}

// Gives the stand-by group with that 1-based number in the layer's list of groups, or null when
// the number is out of range, as with the -1000 of a block without SIZE. The list is kept until
// fabric or layer changes or createInsertData asks for a new one.
CDbGrPolysObject* NesterProcessor::Localiser_Groupe_Dans_StandBy(short ordinal)
{
    if (!m_standByListed || m_standByFabric != fabric || m_standByLayer != layer) {
        m_standByListed = true;
        m_standByFabric = fabric;
        m_standByLayer = layer;
        m_standBy.clear();
        if (fabric && t_1_Based(layer).Valide_Index()) {
            CDbGrPolysObjectIter groups(fabric->Get_Liste_Groupes_A_Placer(layer));
            CDbGrPolysObject* group = nullptr;
            // No more groups than a short can number are listed.
            while (m_standBy.size() < std::size_t(SHRT_MAX) && groups.Suivant(&group))
                if (group && group->Get_Type_Groupe() == CDbGrPolysObject::StandByGroup)
                    m_standBy.push_back(group);
        }
    }
    return ordinal >= 1 && std::size_t(ordinal) <= m_standBy.size() ? m_standBy[std::size_t(ordinal - 1)] : nullptr;
}

// Works out mirror, preflip and angle of a record, then trades symmetries the piece does not
// permit for permitted ones. Only a yScale of exactly -1 counts as a mirror. The angle starts in 0
// to 359 but may leave as a negative number after a trade.
void NesterProcessor::Get_Info_Placement_Du_Block(BlockData const& record, CDbPieceObject* piece, double* x,
                                                  double* y, bool* symX, bool* symY, short* angle, bool* preflip)
{
    ZEL_ASSERT(x && y && symX && symY && angle && preflip);
    *x = record.x;
    *y = record.y;
    *preflip = !record.notPreflipped;
    *symX = record.yScale == -1;
    *symY = false;
    *angle = Normalise_Angle(wholeDegrees(record.angle));
    // Stand-by records have no piece and so no permissions to check; they keep the values of the
    // file.
    if (!piece)
        return;

    // A preflipped piece gains one more permitted axis: X when its double symmetry in X is on,
    // otherwise Y.
    bool const doubleX = piece->Get_ZEL_Double_Sym_X_On();
    bool const allowX = piece->Symetrie_X_Permise(fabric) || (*preflip && doubleX);
    bool const allowY = piece->Symetrie_Y_Permise(fabric) || (*preflip && !doubleX);
    // Only Y is permitted, so a mirror in X at 0 degrees becomes a mirror in Y at 180, if the
    // piece may turn that far.
    if (*symX && !allowX && allowY)
        Remplace_Symetrie(piece, symX, symY, angle);

    // A half turn traded for symmetries.
    if (*angle == 0 || piece->Get_ZEL_Rotation_Degre() != 0)
        return;
    // From here the piece has no rotation step and a turn left to get rid of. A mirror in X at 180
    // degrees becomes a mirror in Y at 0, which needs no turn at all.
    if (*symX && !*symY) {
        if (allowY)
            Remplace_Symetrie(piece, symX, symY, angle);
    } else if (*symY && !*symX) {
        if (allowX)
            Remplace_Symetrie(piece, symY, symX, angle);
    } else if (!*symX && !*symY) {
        if (allowX && allowY) {
            // Mirroring in both axes equals a half turn, so 180 degrees without mirrors becomes
            // both mirrors at 0. The call sets symY and clears symX, hence the line that sets symX
            // afterwards.
            if (Remplace_Symetrie(piece, symX, symY, angle))
                *symX = true;
        } else if (allowX) {
            Remplace_Symetrie(piece, symY, symX, angle);
        } else if (allowY) {
            Remplace_Symetrie(piece, symX, symY, angle);
        }
    }
}

void NesterProcessor::Placer_Pieces_Insert_Dans_Tissu(Document& document)
{
    ZEL_ASSERT(drawing && fabric);
    short status = 0;
    m_placed.clear();
    if (!inserts.empty()) {
        // Measured once, so that the x of each insert counts from the same start although placing
        // adds to the layer's length.
        double const occupied = fabric->Get_Longueur_Occupee_Layer(layer);
        // Every piece first: a bad index raises before anything moves.
        std::vector<CDbPieceObject*> pieces(inserts.size(), nullptr);
        for (std::size_t i = 0; i < inserts.size(); ++i) {
            // Index 0 marks a stand-by record; its entry stays null.
            if (inserts[i]->pieceIndex == 0)
                continue;
            pieces[i] = fabric->Trouve_Piece_Selon_Index(inserts[i]->pieceIndex, &status);
            ZEL_ASSERT(status == 0);
        }
        // Groups placed before the failure stay on the marker, so its lengths and tables must be
        // made to agree with them before the error is passed on.
        try {
            for (std::size_t i = 0; i < inserts.size(); ++i)
                placeRecord(document, *inserts[i], pieces[i], occupied);
        } catch (...) {
            bringMarkerUpToDate();
            throw;
        }
    }
    fabric->Recalculer_Longueur_Du_Layer(layer, &status);
    ZEL_ASSERT(status == 0);
    fabric->Set_Longueur_Occupee_Stand_By(layer, fabric->Recalculer_Longueur_Du_Layer_Stand_By(layer));
}

// Puts one record on the layer: a piece block gets a new group around a new polygon, a stand-by
// block moves its existing group. Both then go through the same move, mirrors and turn. Those must
// keep this order, since each one starts from the place the step before it left.
void NesterProcessor::placeRecord(Document& document, BlockData const& record, CDbPieceObject* piece,
                                  double occupied)
{
    double x = 0.0, y = 0.0;
    bool symX = false, symY = false, preflip = false;
    short angle = 0;
    Get_Info_Placement_Du_Block(record, piece, &x, &y, &symX, &symY, &angle, &preflip);

    short status = 0;
    CDbPolygone* polygon = nullptr;
    CDbGrPolysObject* group = nullptr;
    if (record.region == 0) {
        CDbMarkerShareGlobales const* const globals = CDbMarkerShareGlobales::instance();
        double const space = globals->getEspaceNoOverlap();
        double const step = globals->getStepDigitalCourbe();
        // The host is told the opposite of preflip, and the flip itself is made just below.
        SemiAutomatic::Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(
            drawing.get(), 1, fabric, layer, piece, record.sizeIndex, record.pieceIndex, !preflip, space, step,
            &status, &polygon);
        ZEL_ASSERT(status == 0 && polygon);
        if (preflip) {
            polygon->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, &status);
            ZEL_ASSERT(status == 0);
        }
        polygon->Calculer_Aire_Du_Poly(fabric->polyAreaFlag);
        if (polygon->linkedPolygon)
            polygon->linkedPolygon->Calculer_Aire_Du_Poly(fabric->polyAreaFlag);

        // Ours until the layer takes it.
        std::unique_ptr<CDbGrPolysObject> made(new CDbGrPolysObject);
        made->Inserer_Polygone_Dans_Groupe(polygon, &status);
        ZEL_ASSERT(status == 0);
        made->Eval_Rect(&status);
        ZEL_ASSERT(status == 0);
        made->Eval_Aire(&status);
        ZEL_ASSERT(status == 0);
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing.get(), polygon, layer, fabric, -1, &status, false);
        ZEL_ASSERT(status == 0);
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, made.get(), &status);
        ZEL_ASSERT(status == 0);
        // Released only after the status check, so that a refused group is still deleted.
        group = made.release();
    } else {
        group = record.standByGroup;
        if (!group) {
            logSkippedInsert(record.name,
                             QStringLiteral("no stand-by group %1 on layer %2").arg(record.size).arg(layer));
            return;
        }
        // Two inserts with the same SIZE name the same group. Only the first moves it; a second
        // move would undo the first and count its length twice.
        if (!m_placed.insert(group).second) {
            logSkippedInsert(record.name, QStringLiteral("its stand-by group is already placed"));
            return;
        }
        group->Set_Etat_Groupe(1);
    }

    // The rectangle's lower-left corner onto the insertion point.
    Rect_Reel rect = group->Get_Rect_Englobant_Selon_Blocking();
    // With 500 occupied, an insert at x 20 and a rectangle starting at 5, the shift is 515 and the
    // left edge lands on 520.
    group->Translate_GrPolys(fabric, layer, CDbMarkPointObject(occupied + x - rect.left, y - rect.bottom));
    // Read again after the move, because the mirrors take their axes from the rectangle's new
    // lower and left edges.
    rect = group->Get_Rect_Englobant_Selon_Blocking();
    if (symX)
        group->Applique_Sym(drawing.get(), true, rect.bottom);
    if (symY)
        group->Applique_Sym(drawing.get(), false, rect.left);

    short const step = piece ? piece->Get_ZEL_Rotation_Degre() : short(45);
    short base = 0, fine = 0;
    Fractionne_Angle(angle, step, &base, &fine);
    // The group is turned by the full angle about the insertion point. The base and fine parts are
    // only recorded with it, so 100 degrees with step 45 turns by 100 and stores 90 and 10.
    group->Applique_Rotation_Fine(t_Point2D{occupied + x, y}, double(angle));
    group->Set_Parametres_Rotation(base, double(fine));

    // The range is tested before the pointer, because layers counts from 0 while layer counts from
    // 1.
    ZEL_ASSERT(layer >= 1 && layer <= fabric->layers.size() && fabric->layers[layer - 1]);
    fabric->layers[layer - 1]->occupiedLength += group->length;

    // Stand-by records are left out, as they have no polygon here to fold.
    if (record.region == 0 && record.fold != 0) {
        short foldStatus = 0;
        DbGroupeUtility::Plier_poly(drawing.get(), fabric, layer, group, polygon, record.fold == 1, &foldStatus);
        ZEL_ASSERT(foldStatus == 0);
    }

    // Told last, when the group has its final place; a document without an observer is fine.
    if (boost::shared_ptr<PlacementObserver> const observer = document.placementObserver())
        observer->groupPlaced(group);
}

// Runs inside the catch of Placer_Pieces_Insert_Dans_Tissu, so statuses are ignored on purpose: an
// assertion here would replace the error being passed on. The status is cleared between calls so
// that one failure is not carried into the next.
void NesterProcessor::bringMarkerUpToDate()
{
    // Their own failures cannot be reported past the first one.
    short status = 0;
    fabric->Recalculer_Longueur_Du_Layer(layer, &status);
    fabric->Set_Longueur_Occupee_Stand_By(layer, fabric->Recalculer_Longueur_Du_Layer_Stand_By(layer));
    status = 0;
    drawing->Refaire_La_Table_En_Mono_Layer(layer, &status);
    status = 0;
    TableLayerCutDownCommand::Update_Nb_A_Placer_Layer_Tissu(drawing.get(), fabric, layer, &status);
}

void NesterProcessor::logSkippedInsert(std::string const& block, QString const& reason) const
{
    // The block name is decoded with the file's codec and the finished line encoded for the local
    // 8-bit log.
    QString const line = QStringLiteral("Insert of block \"%1\" skipped: %2").arg(decode(block), reason);
    ComposedLine<char>(DefaultLogger(kLogLevel)) << line.toLocal8Bit().toStdString();
}

} // namespace DXF
} // namespace ZelSystem
