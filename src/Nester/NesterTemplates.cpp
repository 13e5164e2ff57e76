// Block templates (a DXF block tied to a piece and size, or to the stand-by
// area) and the insert records made from them.
#include "Nester/NesterProcessor.h"

#include "Nester/BlockData.h"
#include "Nester/NesterAssert.h"
#include "TextDecoding.h"

#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbGrPolysObjectIter.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbPieceGrandeurObject.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbStyleObject.h"
#include "TrelDB/marker/CDbStyleObjectTable.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/t_1_Based.h"
#include "ZelCore/ZelApplication.h"

#include <QStringList>
#include <climits>

namespace ZelSystem {
namespace DXF {

namespace {

// The status of a piece block without a NAME.
constexpr short kStatusNoName = 3014;

} // namespace

// Finds a style by its link name. Without known it scans the table each time; with known it reads
// only the styles added since the last call, which suits createBlockData with its one lookup per
// block.
bool Nom_Style_Existe_Dans_Liste(CDbStyleObjectTable* table, QString const& name, short* index, StyleNames* known)
{
    NESTER_ASSERT(table && index);
    *index = 0;
    short const count = short(table->styles.size());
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
    // Relies on the table growing only at its end while known is in use. After 3 styles seen and
    // one added, the next call reads just the fourth and files it at position 4.
    for (; known->seen < count; ++known->seen) {
        CDbStyleObject const* style = table->styles[std::size_t(known->seen)];
        // A null entry is passed over but still takes up a position, so the indexes stay those of
        // the table.
        if (!style)
            continue;
        QString const link = style->Nom_Fichier_Original_Link_Info();
        // The first of several equal names is kept, so that this path answers as the plain scan
        // does.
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

// Lists the chain on the first call; pieces linked in later are not seen. The returned pointer
// leads into the hash, which does not change after that, so it holds for the life of the chain
// object.
PieceChain::Named const* PieceChain::named(QString const& name)
{
    if (!m_listed) {
        m_listed = true;
        int position = 1;
        for (CDbPieceObject* piece = m_first; piece; piece = piece->Get_Piece_Suivante(), ++position) {
            // Names are trimmed both here and in the lookup, so blanks around them make no
            // difference.
            Named& named = m_byName[piece->Get_ZEL_Piece_String(1).trimmed()];
            // The position counts every piece of the chain, whatever its name, because placement
            // looks the piece up again by that index.
            Entry const entry{position, piece};
            if (!named.firstOfStyle.contains(piece->styleIndex))
                named.firstOfStyle.insert(piece->styleIndex, entry);
            named.last = entry;
        }
    }
    auto const found = m_byName.constFind(name.trimmed());
    return found == m_byName.constEnd() ? nullptr : &found.value();
}

// With pieces A of style 1, B, A of style 2 and A of style 2, name A and style 2 give position 3,
// while style 5 falls back to the last A at position 4.
CDbPieceObject* Trouve_Piece_Par_Nom(PieceChain& chain, QString const& name, short style, short* status,
                                     short* index)
{
    NESTER_ASSERT(status && index);
    *status = 0;
    // The status separates a block without a name from a name that no piece has; both return null.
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

int NesterProcessor::Retourner_Region_Block_Par_Nom(std::string const& name)
{
    // The keyword has 11 characters, so a shorter name cannot begin with it and needs no decoding.
    if (name.size() <= 10)
        return 0;
    QString const decoded =
        decodeText(ZelApplication::instance()->codecForCompat(), name.data(), int(name.size()));
    // Among exactly 11 characters the 11-character keyword can only stand at the start, so this is
    // a prefix test, and letter case counts.
    return decoded.left(11).contains(DXF_CS_NOM_POLY_STAND_BY) ? 1 : 0;
}

// Reads each block's texts, then ties the block to the stand-by area or to a piece and size of the
// fabric. A block that cannot be tied leaves a reason in m_noTemplate, which createInsertData logs
// for its inserts. Templates are appended; initProcessing is what empties the list.
void NesterProcessor::createBlockData()
{
    NESTER_ASSERT(drawing && fabric);
    m_noTemplate.clear();
    StyleNames styles;
    PieceChain chain(fabric->firstPiece);
    // emplace does not replace an entry, so the first reason for a block name stays.
    auto const reject = [this](std::string const& block, QString const& why) { m_noTemplate.emplace(block, why); };

    for (Section const& section : sections) {
        for (Block const& block : section.blocks) {
            // Declared inside the loop so that a block without one of these texts does not inherit
            // it from the block before.
            QString name, style;
            short size = -1000;
            bool preflip = false;
            for (Text const& text : block.texts) {
                QStringList const parts = decode(text.text).split(QLatin1Char(':'), Qt::KeepEmptyParts);
                // Only texts with exactly one colon count; other notes on the block are passed
                // over.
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
            // A stand-by block needs no piece or size: its indexes stay 0, which tells the
            // placement that there is no piece, and its SIZE serves as the group's ordinal.
            if (tpl->region == 1) {
                templates.push_back(std::move(tpl));
                continue;
            }

            short styleIndex = 0;
            // A style the table lacks is added, and its position is the table's new size. The
            // styles cache picks the addition up at the next lookup, so later blocks of the same
            // style reuse it.
            if (!Nom_Style_Existe_Dans_Liste(drawing->styleTable.get(), style, &styleIndex, &styles)) {
                std::unique_ptr<CDbStyleObject> added(new CDbStyleObject(1));
                added->Set_Nom_Fichier_Original_Link_Info(style);
                drawing->styleTable->Ajoute_Un_Style(added.release());
                styleIndex = short(drawing->styleTable->styles.size());
            }

            short status = 0;
            short pieceIndex = 0;
            // For a style just added no piece can be expected to match, so the last piece of the
            // name is taken.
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
            // The bound keeps i + 1 within a short: the last i is 32766.
            for (int i = 0; i < sizes.size() && i < SHRT_MAX; ++i) {
                // With sizes 36, 38 and 40, SIZE 38 gives index 2. If that entry is cut down, the
                // search goes on to a later entry of the same number.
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

void NesterProcessor::createInsertData()
{
    std::unordered_map<std::string, BlockData const*> byName;
    // The first template of a name wins. The map's plain pointers stay good because templates is
    // not changed in this method.
    for (auto const& t : templates)
        byName.emplace(t->name, t.get());
    // Forces a fresh list even for the same fabric and layer, since an earlier build may have
    // taken groups out of the waiting ones.
    m_standByListed = false;

    for (Section const& section : sections) {
        for (Insert const& insert : section.inserts) {
            auto const found = byName.find(insert.name);
            if (found == byName.end()) {
                // Asked only when no template has the name, so a usable block outweighs a rejected
                // one of the same name.
                auto const why = m_noTemplate.find(insert.name);
                logSkippedInsert(insert.name, why != m_noTemplate.end() ? why->second
                                                                        : QStringLiteral("no block of that name"));
                continue;
            }
            // Looked up for piece blocks as well, but placeRecord uses the group only for stand-by
            // records.
            CDbGrPolysObject* const group = Localiser_Groupe_Dans_StandBy(found->second->size);
            std::unique_ptr<BlockData> record(new BlockData(group, *found->second, insert));
            // A fold value other than UP or DOWN: placed all the same, without a fold.
            if (record->region == 0 && record->fold == 0 && !insert.foldable.empty())
                logInsert(insert.name, QStringLiteral(": comment \"FOLDABLE%1\" not understood, no fold")
                                           .arg(decode(insert.foldable)));
            inserts.push_back(std::move(record));
        }
    }
}

// Lists the waiting stand-by groups once and answers from that list. All ordinals are resolved
// before anything is placed, so moving a group does not shift the numbers of the others.
CDbGrPolysObject* NesterProcessor::Localiser_Groupe_Dans_StandBy(short ordinal)
{
    if (!m_standByListed || m_standByFabric != fabric || m_standByLayer != layer) {
        m_standByListed = true;
        m_standByFabric = fabric;
        m_standByLayer = layer;
        m_standBy.clear();
        // Without a fabric or a valid layer the list stays empty, and every ordinal gives null.
        if (fabric && t_1_Based(layer).Valide_Index()) {
            CDbGrPolysObjectIter groups(fabric->Get_Liste_Groupes_A_Placer(layer));
            CDbGrPolysObject* group = nullptr;
            // The list stops at 32767 entries, the highest ordinal a short can hold.
            while (m_standBy.size() < std::size_t(SHRT_MAX) && groups.Suivant(&group))
                if (group && group->Get_Type_Groupe() == CDbGrPolysObject::StandByGroup)
                    m_standBy.push_back(group);
        }
    }
    // Of three groups, ordinal 2 gives the second; 0, 4 and the -1000 of a block without SIZE give
    // null.
    return ordinal >= 1 && std::size_t(ordinal) <= m_standBy.size() ? m_standBy[std::size_t(ordinal - 1)] : nullptr;
}

} // namespace DXF
} // namespace ZelSystem
