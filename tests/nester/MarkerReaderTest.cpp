// The stand-in host's marker description: what it opens, and what it refuses.
#include "NesterTestUtil.h"

#include "TrelDB/marker/CDbGrPolysObjectIter.h"
#include "TrelDB/marker/CDbPieceGrandeurObject.h"
#include "TrelDB/marker/DbGroupeUtility.h"
#include "TrelDB/marker/MarkerStatus.h"

using namespace ZelSystem;
using namespace NesterTest;

namespace {

// Feeds short JSON texts to MarkerReader::readMarker and checks either the objects it builds or
// the message it refuses with. Texts that must open go through marker(), which expects a drawing,
// and texts that must fail go through readError(), which expects none. A text can also set
// process-wide state, the shared globals and the injected statuses, so the tests lean on Fixture
// to clear the record and zero the globals before each one. The last test leaves the reader aside
// and checks how groups enter a layer and what happens with layer numbers out of range.
class MarkerReading : public Fixture {};

// Hands back the message for the caller to compare. If a text is accepted by mistake, the
// expectation prints the JSON, which tells which case of a table failed.
QString readError(std::string const& json)
{
    QString error;
    // The length is passed along, so the reader gets exactly the bytes of the string, and an empty
    // string is a valid input.
    Drawing const d = MarkerReader::readMarker(QByteArray(json.data(), int(json.size())), &error);
    EXPECT_FALSE(d) << json;
    return error;
}

} // namespace

TEST_F(MarkerReading, OpensEveryField)
{
    // The second layer is an empty object and the second stand-by group has no name, so the text
    // covers defaults as well as given values.
    Drawing const d = marker(R"({
        "fabric": {"name": "M-7", "width": 140, "polyAreaFlag": false,
                   "layers": [{"occupiedLength": 3.5, "standBy": [
                                 {"name": "A", "outline": [[0,0],[4,0],[4,2]]},
                                 {"type": 1, "outline": [[0,0],[1,0],[1,1]]}]},
                              {}],
                   "pieces": [{"name": "P", "style": 2, "rotationStep": 45, "fineRotation": 2.5, "symmetryX": true,
                               "doubleSymmetryX": true,
                               "sizes": [{"size": 36, "cutDown": true, "outline": [[0,0],[2,0],[2,3]]},
                                         {"size": 38, "outline": [[0,0],[2,0],[2,3]], "linked": [[0,0],[1,0],[1,1]]}]},
                              {"name": "Q", "sizes": []}]},
        "fabricNumber": 1, "monoLayer": 2, "styles": ["X", "Y"],
        "globals": {"noOverlapSpace": 0.25, "curveStep": 0.75},
        "statusInjections": [{"operation": "Eval_Rect", "status": 4, "after": 2}]})");
    ASSERT_TRUE(d);
    CDbTissusObject* f = d->Avoir_Tissu(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, "M-7");
    EXPECT_EQ(f->width, 140.0);
    EXPECT_FALSE(f->polyAreaFlag);
    ASSERT_EQ(f->layers.size(), 2);
    EXPECT_EQ(f->layers[0]->occupiedLength, 3.5);
    // Outline A spans x from 0 to 4 and the unnamed one from 0 to 1. The expected 4 is the farther
    // reach, neither the sum 5 nor the occupiedLength of 3.5 given in the text.
    EXPECT_EQ(f->layers[0]->standByLength, 4.0);  // the stand-by group only
    EXPECT_EQ(f->layers[0]->toPlace, 2);
    EXPECT_EQ(f->layers[0]->groupsToPlace[0]->name, "A");
    // A group without a name is named after its place in the list, counted from one: index 1
    // becomes "stand-by 2".
    EXPECT_EQ(f->layers[0]->groupsToPlace[1]->name, "stand-by 2");
    EXPECT_EQ(f->layers[0]->groupsToPlace[1]->Get_Type_Groupe(), 1);
    // The status starts at -1, a value no check here expects, so the 0 below proves that the call
    // wrote it.
    short monoLayer = 0, status = -1;
    EXPECT_TRUE(d->Document_Est_En_Mode_Mono_Layer(&status, &monoLayer));
    EXPECT_EQ(monoLayer, 2);
    EXPECT_EQ(status, 0);

    CDbPieceObject* p = f->firstPiece;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Get_ZEL_Piece_String(1), "P");
    EXPECT_EQ(p->Get_ZEL_Piece_String(2), "");
    EXPECT_EQ(p->styleIndex, 2);
    EXPECT_EQ(p->Get_ZEL_Rotation_Degre(), 45);
    EXPECT_EQ(p->Valeur_Rotation_Fine_Permise(), 2.5);
    EXPECT_TRUE(p->Symetrie_X_Permise(f));
    EXPECT_FALSE(p->Symetrie_Y_Permise(f));
    EXPECT_TRUE(p->Get_ZEL_Double_Sym_X_On());
    QVector<CDbPieceGrandeurObject*> const sizes = p->Get_Liste_De_Grandeurs_Piece();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0]->sizeNumber, 36);
    // These numbers count sizes from one, while the vector above counts from zero. 1 is size 36
    // with cutDown set, 2 is size 38 without it, and 3 lies past the end and answers false.
    EXPECT_TRUE(p->Piece_Grandeur_En_Cut_Down(1));
    EXPECT_FALSE(p->Piece_Grandeur_En_Cut_Down(2));
    EXPECT_FALSE(p->Piece_Grandeur_En_Cut_Down(3));
    EXPECT_EQ(sizes[1]->linkedOutline.size(), 3);
    ASSERT_NE(p->Get_Piece_Suivante(), nullptr);
    EXPECT_EQ(p->Get_Piece_Suivante()->Get_ZEL_Piece_String(1), "Q");
    // Q gives no style in the text, so the 1 is the default index.
    EXPECT_EQ(p->Get_Piece_Suivante()->styleIndex, 1);
    EXPECT_EQ(p->Get_Piece_Suivante()->Get_Piece_Suivante(), nullptr);
    // Pieces also count from one: 2 finds the second piece, the one P links to as next. With two
    // pieces, 3 returns null and sets BadIndex.
    EXPECT_EQ(f->Trouve_Piece_Selon_Index(2, &status), p->next);
    EXPECT_EQ(f->Trouve_Piece_Selon_Index(3, &status), nullptr);
    EXPECT_EQ(status, MarkerStatus::BadIndex);

    ASSERT_TRUE(d->styleTable);
    ASSERT_EQ(d->styleTable->styles.size(), 2u);
    EXPECT_EQ(d->styleTable->styles[1]->Nom_Fichier_Original_Link_Info(), "Y");
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getEspaceNoOverlap(), 0.25);
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getStepDigitalCourbe(), 0.75);

    // The injection lets two calls pass, then fails the operation.
    CDbGrPolysObject group;
    for (short expected : {0, 0, 4, 4}) {
        // Reset in each round, so that a status left over from the round before cannot satisfy the
        // check. The fourth round shows that the failure lasts and does not hit just one call.
        status = -1;
        group.Eval_Rect(&status);
        EXPECT_EQ(status, expected);
    }
}

TEST_F(MarkerReading, StyleTableAbsentOrNull)
{
    // Leaving "styles" out still gives a table; an explicit null is the way to get a marker
    // without one.
    EXPECT_TRUE(marker(R"({"fabric": {"name": "M", "layers": [{}]}})")->styleTable);
    EXPECT_FALSE(marker(R"({"fabric": {"name": "M", "layers": [{}]}, "styles": null})")->styleTable);
}

TEST_F(MarkerReading, RefusesBadFields)
{
    // A valid fabric member without its outer braces, so that a case can append one wrong
    // top-level member. The refusal then has to come from that member and not from the fabric.
    std::string const fabric = R"("fabric": {"name": "M", "layers": [{}]})";
    struct Case {
        std::string json;
        // The start of the message: the path to the offending value, then the reason. Array
        // positions in the path count from zero, so outline[2] is the third point. Limits can
        // depend on the rest of the text: with a single layer, monoLayer may only be 0 or 1.
        char const* error;
    } const cases[] = {
        {"", "not JSON: "},
        {"{", "not JSON: "},
        {"3", "not JSON: "},
        {"[]", "(top): expected an object"},
        {R"({"fabric": {"layers": [{}]}})", "fabric.name: missing"},
        {R"({"fabric": {"name": 5, "layers": [{}]}})", "fabric.name: expected a string"},
        {R"({"fabric": {"name": "M"}})", "fabric.layers: expected an array"},
        {R"({"fabric": {"name": "M", "layers": [3]}})", "fabric.layers[0]: expected an object"},
        {R"({"fabric": {"name": "M", "layers": [{"standBy": [{"outline": [[0,0],[1,0],[1,"x"]]}]}]}})",
         "fabric.layers[0].standBy[0].outline[2]: expected a point [x, y] of finite numbers"},
        {R"({"fabric": {"name": "M", "layers": [{"standBy": [{"type": 1.5, "outline": [[0,0],[1,0],[1,1]]}]}]}})",
         "fabric.layers[0].standBy[0].type: expected a whole number from -32768 to 32767"},
        {R"({"fabric": {"name": "M", "layers": [{}], "pieces": [{"name": "P"}]}})", "fabric.pieces[0].sizes: expected an array"},
        {R"({"fabric": {"name": "M", "layers": [{}], "pieces": [{"name": "P", "sizes": [{"outline": [[0,0],[1,0],[1,1]]}]}]}})",
         "fabric.pieces[0].sizes[0].size: missing"},
        {R"({"fabric": {"name": "M", "layers": [{}], "pieces": [{"name": "P", "style": 40000, "sizes": []}]}})",
         "fabric.pieces[0].style: expected a whole number from -32768 to 32767"},
        {R"({"fabric": {"name": "M", "layers": [{}], "pieces": [{"name": "P", "symmetryX": 1, "sizes": []}]}})",
         "fabric.pieces[0].symmetryX: expected true or false"},
        {R"({"fabric": {"name": "M", "width": 1e999, "layers": [{}]}})", "not JSON: "},
        {"{" + fabric + R"(, "monoLayer": -1})", "monoLayer: expected a whole number from 0 to 1"},
        {"{" + fabric + R"(, "styles": [1]})", "styles[0]: expected a string"},
        {"{" + fabric + R"(, "styles": "S"})", "styles: expected an array"},
        {"{" + fabric + R"(, "globals": {"curveStep": true}})", "globals.curveStep: expected a finite number"},
        {"{" + fabric + R"(, "globals": {"spacing": 1}})", "globals.spacing: unknown key"},
        {"{" + fabric + R"(, "statusInjections": [{"operation": "Eval_Rect"}]})", "statusInjections[0].status: missing"},
        {"{" + fabric + R"(, "statusInjections": [{"operation": "Eval_Rect", "status": 0}]})",
         "statusInjections[0].status: expected a status other than 0"},
        {"{" + fabric + R"(, "statusInjections": [{"operation": "Eval_Rect", "status": 1, "after": -1}]})",
         "statusInjections[0].after: expected a whole number from 0 to 2147483647"},
        {"{" + fabric + R"(, "statusInjections": [{"operation": "Suivant", "status": 1}]})",
         "statusInjections[0].operation: \"Suivant\" reports no status"},
    };
    for (Case const& c : cases) {
        QString const error = readError(c.json);
        // Compared as a prefix, because after "not JSON: " comes a detail that the table does not
        // spell out.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << c.json << "\n -> " << error.toStdString();
    }
}

// A refused description changes nothing process-wide.
TEST_F(MarkerReading, RefusedDescriptionInjectsNothing)
{
    // The globals and the injection are well formed, and only the unknown key "bogus" makes the
    // reader refuse. If values were applied before the whole text was accepted, curveStep would
    // read 3 and Eval_Rect would report 5.
    readError(R"({"fabric": {"name": "M", "layers": [{}]}, "globals": {"curveStep": 3},
                 "statusInjections": [{"operation": "Eval_Rect", "status": 5}], "bogus": 1})");
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->curveStep, 0.0);
    CDbGrPolysObject group;
    short status = -1;
    group.Eval_Rect(&status);
    EXPECT_EQ(status, 0);
}

// A group belongs to one layer at most; an iterator of no list has no groups.
TEST_F(MarkerReading, GroupsAndLayers)
{
    // This marker has exactly one layer, so layer 2 is the first number out of range.
    Drawing const d = marker(markerJson({}));
    // The unique_ptr owns the group through the refused insertion, which leaves the group free to
    // be inserted again.
    std::unique_ptr<CDbGrPolysObject> group(new CDbGrPolysObject);
    short status = -1;
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabricOf(d), 2, group.get(), &status);
    EXPECT_EQ(status, MarkerStatus::BadLayer);
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabricOf(d), 1, group.get(), &status);
    EXPECT_EQ(status, 0);
    // Ownership is given up only after the insertion reported 0. Keeping it would delete a group
    // that the layer still lists.
    CDbGrPolysObject* const held = group.release();
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabricOf(d), 1, held, &status);
    EXPECT_EQ(status, MarkerStatus::AlreadyPlaced);
    // The second insertion must leave the list as it was, with the group in it once.
    EXPECT_EQ(layerOf(d)->placedGroups.size(), 1u);

    CDbGrPolysObjectIter none(nullptr);
    // Starts out non-null, so the null below shows that Suivant clears the pointer when it finds
    // no group.
    CDbGrPolysObject* next = held;
    EXPECT_FALSE(none.Suivant(&next));
    EXPECT_EQ(next, nullptr);
    // Neither 0 nor 5 names a layer of this fabric. The two getters answer with null and 0.0,
    // while the recalculation reports BadLayer through its status.
    EXPECT_EQ(fabricOf(d)->Get_Liste_Groupes_A_Placer(0), nullptr);
    EXPECT_EQ(fabricOf(d)->Get_Longueur_Occupee_Layer(5), 0.0);
    fabricOf(d)->Recalculer_Longueur_Du_Layer(5, &status);
    EXPECT_EQ(status, MarkerStatus::BadLayer);
}
