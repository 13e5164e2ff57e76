#pragma once
#include "BasicProcessor.h"

#include <QHash>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QTextCodec;

namespace ZelSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbStyleObjectTable;
class CDbTissusObject;

namespace DXF {

// Keywords of the nester's texts.
extern QString const DXF_CS_NOM_POLY_STAND_BY;
extern QString const k_DXF_CS_MARKER_NAME;
extern QString const k_DXF_CS_PIECES_NB;
extern QString const k_DXF_CS_PIECES_INST_NB;
extern QString const k_DXF_NEST_CS_UNITS;
extern QString const k_DXF_CS_SCALE;
extern QString const k_DXF_CS_WIDTH;
extern QString const k_DXF_CS_FABRIC_GAP;
extern QString const k_DXF_CS_TOP_SPACE;
extern QString const k_DXF_CS_BOT_SPACE;
extern QString const k_DXF_CS_LEFT_SPACE;
extern QString const k_DXF_CS_NAP_ACTIVE;
extern QString const k_DXF_CS_FLIP_ACTIVE;
extern QString const k_DXF_CS_ROT_PREF;
extern QString const k_DXF_CS_FLIP_H_PREF;
extern QString const k_DXF_CS_FLIP_V_PREF;
extern QString const k_DXF_CS_L_TILT_PREF;
extern QString const k_DXF_CS_R_TILT_PREF;
extern QString const k_DXF_CS_CM;
extern QString const k_DXF_CS_INCH;
extern QString const k_DXF_CS_FALSE;
extern QString const k_DXF_CS_TRUE;

// "DXF-NESTER": a marker written by a nesting program. It creates no
// pieces: it places the pieces of the marker open in the document onto one
// layer of the marker's fabric, where the file's inserts put them.
class NesterProcessor : public BasicProcessor {
public:
    struct BlockData;

    NesterProcessor();
    ~NesterProcessor() override;

    bool canImport(Document const* document) const override;
    bool initProcessing(QIODevice& device, QString const& fileName) override;
    bool buildDocument(Document& document) override;
    // Keeps every field of the insert.
    void onNewInsert(ParseState const& state) override;

    // The marker parameters of the section texts ("KEY:value").
    void createBlockText();
    // Does nothing.
    void Enlever_Blocking_Groupes_Standby();
    // One template per usable block.
    void createBlockData();
    // One record per insert of a block that has a template.
    void createInsertData();
    // The stand-by group of the ordinal (1 is the first) among the groups
    // waiting on the layer, or null.
    CDbGrPolysObject* Localiser_Groupe_Dans_StandBy(short ordinal);
    // 1 for a block name that begins with "POLYSTANDBY", else 0.
    static int Retourner_Region_Block_Par_Nom(std::string const& name);
    void Get_Info_Placement_Du_Block(BlockData const& record, CDbPieceObject* piece, double* x, double* y,
                                     bool* symX, bool* symY, short* angle, bool* preflip);
    void Placer_Pieces_Insert_Dans_Tissu(Document& document);

    std::vector<std::unique_ptr<BlockData>> templates;
    std::vector<std::unique_ptr<BlockData>> inserts;
    boost::shared_ptr<CDbMarkerDrawing> drawing;
    CDbTissusObject* fabric;  // the drawing's
    QTextCodec* codec;
    short layer;  // 1-based
    // The marker parameters: checked, kept, read by nothing later.
    short piecesNb;
    short piecesInstNb;
    double units;
    double scale;
    double width;
    double fabricGap;
    double topSpace;
    double botSpace;
    double leftSpace;
    bool napActive;
    bool flipActive;
    short rotPref;
    bool flipHPref;
    bool flipVPref;
    double lTiltPref;
    double rTiltPref;

private:
    QString decode(std::string const& text) const;
    // Places one insert record; a skipped one leaves a log line.
    void placeRecord(Document& document, BlockData const& record, CDbPieceObject* piece, double occupied);
    // The marker brought up to date with what was placed: the layer's
    // lengths, then its mono-layer table and the counts to place. Each step
    // runs whatever the one before reported; the result is the first
    // failing status, else 0.
    short updateLayerLengths();
    short updateLayerTables();
    void logSkippedInsert(std::string const& block, QString const& reason) const;
    // One line of the host log about an insert of the block: "Insert of
    // block "NAME"" and what.
    void logInsert(std::string const& block, QString const& what) const;

    // Why a block gave no template, by block name (the first such block).
    std::unordered_map<std::string, QString> m_noTemplate;
    // The stand-by groups of the layer, listed once per fabric and layer.
    std::vector<CDbGrPolysObject*> m_standBy;
    bool m_standByListed;
    CDbTissusObject const* m_standByFabric;
    short m_standByLayer;
    // Stand-by groups placed during this build.
    std::unordered_set<CDbGrPolysObject*> m_placed;
};

// The unit factor of a UNIT value: "CM" 1, "INCH" the inverse of the inch
// factor; anything else throws AssertionError.
double Convertir_Une_String_CM_INCH_En_Unit(QString const& text);
// The rotation of a ROT value: empty or not a number 0; 0, 45, 90 and 180
// as they are; any other number throws AssertionError.
short Convertir_Une_String_Rot_En_Chiffre(QString const& text);
// "TRUE" true, "FALSE" false, anything else status 8002 (value false).
void Convertir_Une_String_False_True_En_Booleen(QString const& text, short* status, bool* value);

// Any angle into 0..359.
short Normalise_Angle(short angle);
// Trades the symmetry drop for the symmetry take and a half turn, when the
// new angle is 0, the piece has a rotation step, or its fine rotation
// allows the new angle.
bool Remplace_Symetrie(CDbPieceObject* piece, bool* drop, bool* take, short* angle);
// Splits the angle into a multiple of the step (base) and a residual (fine).
void Fractionne_Angle(short angle, short step, short* base, short* fine);

// The link names of a style table seen so far, each at its first 1-based position.
struct StyleNames {
    QHash<QString, short> first;
    int seen = 0;
};
// Whether a style of the table has the link name; index is its 1-based
// position, else 0. With known, the names are looked up there, brought up
// to date with the styles the table gained since.
bool Nom_Style_Existe_Dans_Liste(CDbStyleObjectTable* table, QString const& name, short* index,
                                 StyleNames* known = nullptr);

// The pieces of a fabric's chain by trimmed name, with their 1-based
// positions; listed from the chain once, on first use.
class PieceChain {
public:
    struct Entry {
        int position = 0;
        CDbPieceObject* piece = nullptr;
    };
    struct Named {
        QHash<short, Entry> firstOfStyle;
        Entry last;
    };
    explicit PieceChain(CDbPieceObject* first);
    // The pieces of that name; null when there is none.
    Named const* named(QString const& name);

private:
    CDbPieceObject* m_first;
    bool m_listed;
    QHash<QString, Named> m_byName;
};

// The piece of that name for the style: the first of that name with the
// style, else the last of that name; index gets its position. An empty name
// sets status 3014; no piece of the name gives null and leaves index.
CDbPieceObject* Trouve_Piece_Par_Nom(PieceChain& chain, QString const& name, short style, short* status,
                                     short* index);

} // namespace DXF
} // namespace ZelSystem
