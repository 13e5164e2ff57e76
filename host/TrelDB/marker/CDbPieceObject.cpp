/*
 * Answers questions about a marker piece from its stored fields and logs each answer, so a
 * caller's queries show up in the record in order. The piece owns its sizes and hands out plain
 * pointers to them, which are valid only while the piece lives. Size indexes are 1-based positions
 * in the order of addSize, not size numbers. The host-side sizeAt and addSize do not log.
 */
#include "TrelDB/marker/CDbPieceObject.h"

#include "TrelDB/marker/CDbPieceGrandeurObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"
#include "TrelDB/marker/MarkerStatus.h"

#include <utility>

namespace ZelSystem {

namespace {

QString yesNo(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// Lets the log lines below name a fabric that may be null.
QString fabricLabel(CDbTissusObject const* fabric) { return fabric ? fabric->name : QStringLiteral("null"); }

} // namespace

CDbPieceObject::CDbPieceObject(QString n) : name(std::move(n)) {}
CDbPieceObject::~CDbPieceObject() = default;

// The chain is linked by plain pointers, and the piece does not own its successor.
CDbPieceObject* CDbPieceObject::Get_Piece_Suivante() const
{
    MarkerRecord::instance().log(QStringLiteral("Get_Piece_Suivante(%1) -> %2")
                                     .arg(label(), next ? next->label() : QStringLiteral("null")));
    return next;
}

QString CDbPieceObject::Get_ZEL_Piece_String(short field) const
{
    // The log shows the field asked for but not the text returned, so an unsupported field is not
    // visible there as an empty answer.
    QString const text = field == 1 ? name : QString();
    MarkerRecord::instance().log(QStringLiteral("Get_ZEL_Piece_String(%1, %2)").arg(label()).arg(field));
    return text;
}

QVector<CDbPieceGrandeurObject*> CDbPieceObject::Get_Liste_De_Grandeurs_Piece() const
{
    // A new list each time, in index order: list element 0 is the size at index 1. A size added
    // later does not appear in a list already returned.
    QVector<CDbPieceGrandeurObject*> list;
    list.reserve(int(m_sizes.size()));
    for (auto const& s : m_sizes)
        list << s.get();
    MarkerRecord::instance().log(QStringLiteral("Get_Liste_De_Grandeurs_Piece(%1) -> %2 sizes")
                                     .arg(label())
                                     .arg(list.size()));
    return list;
}

bool CDbPieceObject::Piece_Grandeur_En_Cut_Down(short sizeIndex) const
{
    // Both range tests run before the subscript. With two sizes, index 2 reads element 1, while 0
    // and 3 give false, the same answer as for a size that is not cut down.
    bool const down = sizeIndex >= 1 && std::size_t(sizeIndex) <= m_sizes.size() && m_sizes[std::size_t(sizeIndex - 1)]->cutDown;
    MarkerRecord::instance().log(
        QStringLiteral("Piece_Grandeur_En_Cut_Down(%1, %2) -> %3").arg(label()).arg(sizeIndex).arg(yesNo(down)));
    return down;
}

short CDbPieceObject::Get_ZEL_Rotation_Degre() const
{
    MarkerRecord::instance().log(QStringLiteral("Get_ZEL_Rotation_Degre(%1) -> %2").arg(label()).arg(rotationStep));
    return rotationStep;
}

double CDbPieceObject::Valeur_Rotation_Fine_Permise() const
{
    MarkerRecord::instance().log(QStringLiteral("Valeur_Rotation_Fine_Permise(%1) -> %2")
                                     .arg(label(), MarkerRecord::number(fineRotation)));
    return fineRotation;
}

bool CDbPieceObject::Get_ZEL_Double_Sym_X_On() const
{
    MarkerRecord::instance().log(QStringLiteral("Get_ZEL_Double_Sym_X_On(%1) -> %2").arg(label(), yesNo(doubleSymX)));
    return doubleSymX;
}

// The permission belongs to the piece alone; the fabric only appears in the log and may be null.
bool CDbPieceObject::Symetrie_X_Permise(CDbTissusObject* fabric) const
{
    MarkerRecord::instance().log(
        QStringLiteral("Symetrie_X_Permise(%1, %2) -> %3").arg(label(), fabricLabel(fabric), yesNo(symXAllowed)));
    return symXAllowed;
}

// As with X, the fabric does not influence the answer.
bool CDbPieceObject::Symetrie_Y_Permise(CDbTissusObject* fabric) const
{
    MarkerRecord::instance().log(
        QStringLiteral("Symetrie_Y_Permise(%1, %2) -> %3").arg(label(), fabricLabel(fabric), yesNo(symYAllowed)));
    return symYAllowed;
}

void CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short layer,
                                                      CDbTissusObject* fabric, short index, short* status, bool redraw)
{
    MarkerRecord& record = MarkerRecord::instance();
    short s = record.injected(QStringLiteral("Modifier_Poly_Dans_La_Table_Data"));
    // The null test must come before the layer test, which calls through fabric. Each test runs
    // only while the status is still zero, so the first failure is the one reported.
    if (!s && (!drawing || !polygon || !fabric))
        s = MarkerStatus::NullArgument;
    if (!s && !fabric->layerAt(layer))
        s = MarkerStatus::BadLayer;
    // The layer number on the polygon is the only thing changed. The drawing is just required to
    // be non-null, and index and redraw are only logged.
    if (!s)
        polygon->layer = layer;
    record.log(QStringLiteral("Modifier_Poly_Dans_La_Table_Data(%1, %2, %3, %4, %5)")
                   .arg(polygon ? polygon->label() : QStringLiteral("null"))
                   .arg(layer)
                   .arg(fabricLabel(fabric))
                   .arg(index)
                   .arg(yesNo(redraw)),
               s);
    if (status)
        *status = s;
}

CDbPieceGrandeurObject* CDbPieceObject::sizeAt(int sizeIndex) const
{
    // Takes the position, not the size number: after adding sizes numbered 36 and 38, index 2
    // gives the one numbered 38.
    return sizeIndex >= 1 && std::size_t(sizeIndex) <= m_sizes.size() ? m_sizes[std::size_t(sizeIndex - 1)].get()
                                                                        : nullptr;
}

CDbPieceGrandeurObject* CDbPieceObject::addSize(short number, bool cutDown, QVector<t_Point2D> outline)
{
    // Each size is a separate allocation, so pointers returned earlier survive growth of the
    // vector. A number already present is not rejected; it becomes another entry.
    m_sizes.emplace_back(new CDbPieceGrandeurObject(number, cutDown, std::move(outline)));
    return m_sizes.back().get();
}

} // namespace ZelSystem
