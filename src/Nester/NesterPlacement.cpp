// The placement: each insert record onto the fabric's layer, moved,
// mirrored, turned and folded.
#include "Nester/NesterProcessor.h"

#include "Nester/BlockData.h"
#include "Nester/NesterAssert.h"
#include "Nester/NesterNumbers.h"

#include "TrelDB/Document.h"
#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbMarkPointObject.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbMarkerShareGlobales.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/DbGroupeUtility.h"
#include "TrelDB/marker/PlacementObserver.h"
#include "TrelDB/marker/SemiAutomatic.h"
#include "TrelDB/marker/TableLayerCutDownCommand.h"

#include <cmath>
#include <cstdlib>

namespace ZelSystem {
namespace DXF {

short Normalise_Angle(short angle)
{
    // A float holds every 16-bit whole number exactly, so nothing is lost. The first step gives
    // -359 to 359, the second lifts negatives: -450 becomes -90, then 270, while 360 becomes 0,
    // then 360, then 0.
    short const r = short(std::trunc(std::fmod(float(angle), 360.0f)));
    return short(std::trunc(std::fmod(float(r + 360), 360.0f)));
}

// Mirroring in one axis equals mirroring in the other plus a half turn, which is why the angle
// moves by 180 with the swap. On refusal nothing is written, so callers can go on with the values
// they had.
bool Remplace_Symetrie(CDbPieceObject* piece, bool* drop, bool* take, short* angle)
{
    NESTER_ASSERT(piece && drop && take && angle);
    // Moving toward zero keeps the result small: 200 becomes 20, 90 becomes -90, and 0 becomes
    // 180. The result may be negative; Fractionne_Angle normalises it again.
    short const n = short(*angle > 0 ? *angle - 180 : *angle + 180);
    // A piece without a rotation step and with 10 degrees of fine rotation accepts 180, which
    // becomes 0, but refuses 200, which becomes 20.
    bool const allowed = n == 0 || piece->Get_ZEL_Rotation_Degre() != 0
                         || piece->Valeur_Rotation_Fine_Permise() >= double(std::abs(int(n)));
    if (!allowed)
        return false;
    *drop = false;
    *take = true;
    *angle = n;
    return true;
}

void Fractionne_Angle(short angle, short step, short* base, short* fine)
{
    NESTER_ASSERT(base && fine);
    int const a = Normalise_Angle(angle);
    if (a == 0) {
        *base = 0;
        *fine = 0;
        return;
    }
    // The nearer multiple wins and a tie takes the lower one. With step 45, an angle of 350 lies
    // between 315 and 360, so base is 0 and fine is -10. With step 90, an angle of 45 gives base 0
    // and fine 45.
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

void NesterProcessor::Enlever_Blocking_Groupes_Standby() {}

// Turns a record into the position, symmetries and angle to apply. The record's y scale of -1 is
// the only source of symX at first; symY can come only from a trade made below, where the piece's
// permissions decide.
void NesterProcessor::Get_Info_Placement_Du_Block(BlockData const& record, CDbPieceObject* piece, double* x,
                                                  double* y, bool* symX, bool* symY, short* angle, bool* preflip)
{
    NESTER_ASSERT(x && y && symX && symY && angle && preflip);
    *x = record.x;
    *y = record.y;
    *preflip = !record.notPreflipped;
    *symX = record.yScale == -1;
    *symY = false;
    *angle = Normalise_Angle(wholeDegrees(record.angle));
    // Stand-by records come without a piece; they keep the symmetry and angle of the insert.
    if (!piece)
        return;

    bool const doubleX = piece->Get_ZEL_Double_Sym_X_On();
    // A preflipped piece may be mirrored in one axis even where the fabric forbids it: X with
    // double X symmetry, otherwise Y.
    bool const allowX = piece->Symetrie_X_Permise(fabric) || (*preflip && doubleX);
    bool const allowY = piece->Symetrie_Y_Permise(fabric) || (*preflip && !doubleX);
    // A forbidden X mirror is traded for an allowed Y mirror and a half turn. If the trade is
    // refused the X mirror stays.
    if (*symX && !allowX && allowY)
        Remplace_Symetrie(piece, symX, symY, angle);

    // A half turn traded for symmetries.
    if (*angle == 0 || piece->Get_ZEL_Rotation_Degre() != 0)
        return;
    // With exactly one symmetry set, the trade moves it to the other axis: symX at 180 degrees
    // becomes symY at 0.
    if (*symX && !*symY) {
        if (allowY)
            Remplace_Symetrie(piece, symX, symY, angle);
    } else if (*symY && !*symX) {
        if (allowX)
            Remplace_Symetrie(piece, symY, symX, angle);
    } else if (!*symX && !*symY) {
        // Both mirrors together equal a half turn, so 180 degrees without symmetry becomes symX
        // and symY at 0. Remplace_Symetrie clears its drop argument, so symX is set again after it
        // succeeds.
        if (allowX && allowY) {
            if (Remplace_Symetrie(piece, symX, symY, angle))
                *symX = true;
        } else if (allowX) {
            Remplace_Symetrie(piece, symY, symX, angle);
        } else if (allowY) {
            Remplace_Symetrie(piece, symX, symY, angle);
        }
    }
}

// Places all records on one layer, then renews the layer's lengths. On success the tables are left
// to buildDocument; on failure they are renewed here, because the groups already placed stay in
// the marker.
void NesterProcessor::Placer_Pieces_Insert_Dans_Tissu(Document& document)
{
    NESTER_ASSERT(drawing && fabric);
    short status = 0;
    // Holds groups of this build only; entries from an earlier one would make its stand-by groups
    // look already placed.
    m_placed.clear();
    if (!inserts.empty()) {
        // Taken once, so that all inserts share one origin. placeRecord adds to the layer's
        // occupied length as it goes, and the file's coordinates do not count those additions.
        double const occupied = fabric->Get_Longueur_Occupee_Layer(layer);
        // Every piece first: a bad index raises before anything moves.
        std::vector<CDbPieceObject*> pieces(inserts.size(), nullptr);
        for (std::size_t i = 0; i < inserts.size(); ++i) {
            // Index 0 marks a stand-by record, whose piece stays null.
            if (inserts[i]->pieceIndex == 0)
                continue;
            pieces[i] = fabric->Trouve_Piece_Selon_Index(inserts[i]->pieceIndex, &status);
            NESTER_ASSERT(status == 0);
        }
        try {
            for (std::size_t i = 0; i < inserts.size(); ++i)
                placeRecord(document, *inserts[i], pieces[i], occupied);
        } catch (...) {
            // Their own failures cannot be reported past the first one.
            updateLayerLengths();
            updateLayerTables();
            throw;
        }
    }
    status = updateLayerLengths();
    if (status != 0)
        updateLayerTables();  // before the failure leaves
    NESTER_ASSERT(status == 0);
}

// Gets a group, either built from the piece's polygon or taken from the stand-by list, then moves,
// mirrors, turns and perhaps folds it. A stand-by record may be skipped with a log line before its
// group is touched; a failed check throws.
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
        SemiAutomatic::Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(
            drawing.get(), 1, fabric, layer, piece, record.sizeIndex, record.pieceIndex, !preflip, space, step,
            &status, &polygon);
        NESTER_ASSERT(status == 0 && polygon);
        // The polygon was asked for with the negated flag, so the preflip is applied here as a
        // mirror of its own, before area and rectangle are computed.
        if (preflip) {
            polygon->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, &status);
            NESTER_ASSERT(status == 0);
        }
        polygon->Calculer_Aire_Du_Poly(fabric->polyAreaFlag);
        if (polygon->linkedPolygon)
            polygon->linkedPolygon->Calculer_Aire_Du_Poly(fabric->polyAreaFlag);

        // Ours until the layer takes it.
        std::unique_ptr<CDbGrPolysObject> made(new CDbGrPolysObject);
        made->Inserer_Polygone_Dans_Groupe(polygon, &status);
        NESTER_ASSERT(status == 0);
        made->Eval_Rect(&status);
        NESTER_ASSERT(status == 0);
        made->Eval_Aire(&status);
        NESTER_ASSERT(status == 0);
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing.get(), polygon, layer, fabric, -1, &status, false);
        NESTER_ASSERT(status == 0);
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, made.get(), &status);
        NESTER_ASSERT(status == 0);
        // Gives up ownership only after the layer has reported success; released earlier, the
        // group would leak if a check above threw.
        group = made.release();
    } else {
        // createInsertData found this group by taking the block's SIZE as an ordinal, which is why
        // the log line names the size.
        group = record.standByGroup;
        if (!group) {
            logSkippedInsert(record.name,
                             QStringLiteral("no stand-by group %1 on layer %2").arg(record.size).arg(layer));
            return;
        }
        // Two inserts can name the same stand-by group; the first one places it, and moving it
        // again would undo that placement.
        if (!m_placed.insert(group).second) {
            logSkippedInsert(record.name, QStringLiteral("its stand-by group is already placed"));
            return;
        }
        group->Set_Etat_Groupe(1);
    }

    // The group is placed from here on: the observer hears of it, also when
    // a later step fails.
    auto const placed = [&document, group] {
        if (boost::shared_ptr<PlacementObserver> const observer = document.placementObserver())
            observer->groupPlaced(group);
    };
    try {
        // The rectangle's lower-left corner onto the insertion point.
        Rect_Reel rect = group->Get_Rect_Englobant_Selon_Blocking();
        // The move is relative: with 100 occupied, x 5 and a left edge at 20, the group shifts by
        // 85 and its left edge lands at 105.
        group->Translate_GrPolys(fabric, layer, CDbMarkPointObject(occupied + x - rect.left, y - rect.bottom));
        // Read again after the move, because the mirror axes must run through the corner at its
        // new place.
        rect = group->Get_Rect_Englobant_Selon_Blocking();
        if (symX)
            group->Applique_Sym(drawing.get(), true, rect.bottom);
        if (symY)
            group->Applique_Sym(drawing.get(), false, rect.left);

        // Stand-by groups have no piece to give a step, so 45 degrees is used for the split.
        short const step = piece ? piece->Get_ZEL_Rotation_Degre() : short(45);
        short base = 0, fine = 0;
        Fractionne_Angle(angle, step, &base, &fine);
        // The whole angle turns the group about the insertion point; the split into base and fine
        // only feeds the rotation parameters stored next.
        group->Applique_Rotation_Fine(t_Point2D{occupied + x, y}, double(angle));
        group->Set_Parametres_Rotation(base, double(fine));

        // The layer number is 1-based and the list 0-based, so the range is checked before the
        // entry is used.
        NESTER_ASSERT(layer >= 1 && layer <= fabric->layers.size() && fabric->layers[layer - 1]);
        fabric->layers[layer - 1]->occupiedLength += group->length;

        // Only piece blocks fold: polygon is null for a stand-by group. Fold 1 passes true and
        // fold 2 false.
        if (record.region == 0 && record.fold != 0) {
            short foldStatus = 0;
            DbGroupeUtility::Plier_poly(drawing.get(), fabric, layer, group, polygon, record.fold == 1, &foldStatus);
            NESTER_ASSERT(foldStatus == 0);
        }
    } catch (...) {
        placed();
        throw;
    }
    placed();
}

short NesterProcessor::updateLayerLengths()
{
    short status = 0;
    fabric->Recalculer_Longueur_Du_Layer(layer, &status);
    // Runs even when the line before reported a failure, so that the stand-by length does not lag
    // behind the groups already moved.
    fabric->Set_Longueur_Occupee_Stand_By(layer, fabric->Recalculer_Longueur_Du_Layer_Stand_By(layer));
    return status;
}

short NesterProcessor::updateLayerTables()
{
    short tableStatus = 0;
    drawing->Refaire_La_Table_En_Mono_Layer(layer, &tableStatus);
    short countStatus = 0;
    TableLayerCutDownCommand::Update_Nb_A_Placer_Layer_Tissu(drawing.get(), fabric, layer, &countStatus);
    // A failed table rebuild takes precedence over the status of the counts.
    return tableStatus != 0 ? tableStatus : countStatus;
}

} // namespace DXF
} // namespace ZelSystem
