/*
 * Builds a CDbMarkerDrawing from a JSON description, checking every field strictly on the way. The
 * helpers take a value together with its path, so a bad field is reported as, for instance,
 * "fabric.layers[0].occupiedLength: expected a finite number". They report by throwing Bad, which
 * readMarker() catches and turns into a null result and an error text. The process-wide settings,
 * the share globals and the status injections, are collected in locals and applied after the whole
 * description has been accepted, so a refused one leaves them as they were.
 */
#include "TrelDB/marker/MarkerReader.h"

#include "TrelDB/marker/CDbGrPolysObject.h"
#include "TrelDB/marker/CDbLayerTissuObject.h"
#include "TrelDB/marker/CDbMarkerDrawing.h"
#include "TrelDB/marker/CDbMarkerShareGlobales.h"
#include "TrelDB/marker/CDbPieceGrandeurObject.h"
#include "TrelDB/marker/CDbPieceObject.h"
#include "TrelDB/marker/CDbPolygone.h"
#include "TrelDB/marker/CDbStyleObject.h"
#include "TrelDB/marker/CDbStyleObjectTable.h"
#include "TrelDB/marker/CDbTissusObject.h"
#include "TrelDB/marker/MarkerRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <climits>
#include <cmath>
#include <vector>

namespace ZelSystem {
namespace MarkerReader {
namespace {

// The operations that report a status, which a description may make fail.
char const* const kStatusOperations[] = {
    "Document_Est_En_Mode_Mono_Layer",
    "Refaire_La_Table_En_Mono_Layer",
    "Trouve_Piece_Selon_Index",
    "Recalculer_Longueur_Du_Layer",
    "Retourner_Un_Poly_Avec_Toutes_Transformations_Charte",
    "Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche",
    "Inserer_Polygone_Dans_Groupe",
    "Eval_Rect",
    "Eval_Aire",
    "Modifier_Poly_Dans_La_Table_Data",
    "Inserer_GrPolys_Dans_Un_Layer_Du_Tissu",
    "Plier_poly",
    "Update_Nb_A_Placer_Layer_Tissu",
};

// A bad field: its path and what is wrong with it.
struct Bad {
    // Complete message in the form "path: problem", passed on to the caller unchanged.
    QString text;
};

// Never returns, so the code after a failed check can rely on the value being valid.
[[noreturn]] void fail(QString const& path, QString const& problem) { throw Bad{path + QStringLiteral(": ") + problem}; }

// An empty path means the top-level object, whose keys are named without a leading dot.
QString at(QString const& path, char const* key) { return path.isEmpty() ? QString::fromLatin1(key) : path + '.' + key; }
// Indexes in messages are 0-based, as in the JSON array.
QString at(QString const& path, int index) { return path + QStringLiteral("[%1]").arg(index); }

// The object's keys must all be known ones.
void onlyKeys(QJsonObject const& object, QString const& path, std::initializer_list<char const*> keys)
{
    // Refusing unknown keys brings a misspelled optional key to light; otherwise its default would
    // silently be used.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (char const* k : keys)
            known = known || it.key() == QLatin1String(k);
        if (!known)
            fail(path.isEmpty() ? it.key() : path + '.' + it.key(), QStringLiteral("unknown key"));
    }
}

QJsonObject objectAt(QJsonValue const& v, QString const& path)
{
    // A missing key arrives here as an undefined value and fails like a wrong type, so callers
    // must test for undefined first where a key is optional.
    if (!v.isObject())
        fail(path, QStringLiteral("expected an object"));
    return v.toObject();
}

QJsonArray arrayAt(QJsonValue const& v, QString const& path)
{
    if (!v.isArray())
        fail(path, QStringLiteral("expected an array"));
    return v.toArray();
}

QString stringAt(QJsonObject const& o, char const* key, QString const& path, bool required, QString const& otherwise = QString())
{
    QJsonValue const v = o.value(QLatin1String(key));
    // Undefined means that the key is absent. An explicit JSON null is not undefined and fails the
    // string test below.
    if (v.isUndefined()) {
        if (required)
            fail(at(path, key), QStringLiteral("missing"));
        return otherwise;
    }
    if (!v.isString())
        fail(at(path, key), QStringLiteral("expected a string"));
    return v.toString();
}

double numberAt(QJsonObject const& o, char const* key, QString const& path, double otherwise)
{
    QJsonValue const v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return otherwise;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        fail(at(path, key), QStringLiteral("expected a finite number"));
    return v.toDouble();
}

long long wholeAt(QJsonObject const& o, char const* key, QString const& path, long long otherwise, long long low,
                  long long high)
{
    QJsonValue const v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return otherwise;
    double const d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || d < double(low) || d > double(high))
        fail(at(path, key), QStringLiteral("expected a whole number from %1 to %2").arg(low).arg(high));
    return (long long)d;
}

bool boolAt(QJsonObject const& o, char const* key, QString const& path, bool otherwise)
{
    QJsonValue const v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return otherwise;
    if (!v.isBool())
        fail(at(path, key), QStringLiteral("expected true or false"));
    return v.toBool();
}

QVector<t_Point2D> outlineAt(QJsonValue const& v, QString const& path)
{
    QString const expected = QStringLiteral("expected an array of at least 3 points [x, y]");
    // A missing outline is undefined, not an array, so it gets the same message as one that is too
    // short.
    if (!v.isArray() || v.toArray().size() < 3)
        fail(path, expected);
    QVector<t_Point2D> points;
    QJsonArray const array = v.toArray();
    for (int i = 0; i < array.size(); ++i) {
        // For an entry that is not an array toArray() gives an empty one, so the size test is
        // harmless; extra coordinates such as [x, y, z] are refused.
        QJsonArray const xy = array[i].toArray();
        if (!array[i].isArray() || xy.size() != 2 || !xy[0].isDouble() || !xy[1].isDouble()
            || !std::isfinite(xy[0].toDouble()) || !std::isfinite(xy[1].toDouble()))
            fail(at(path, i), QStringLiteral("expected a point [x, y] of finite numbers"));
        points.push_back(t_Point2D{xy[0].toDouble(), xy[1].toDouble()});
    }
    return points;
}

// One checked entry of statusInjections, kept until the whole description has proved valid.
struct Injection {
    QString operation;
    short status;
    int after;
};

void readLayer(CDbMarkerDrawing& drawing, CDbTissusObject& fabric, QJsonObject const& o, QString const& path)
{
    onlyKeys(o, path, {"occupiedLength", "standBy"});
    // The length given becomes both the opened and the occupied length of the layer. Layers are
    // appended in the order of the description, which fixes their 1-based numbers.
    CDbLayerTissuObject* layer = fabric.addLayer(numberAt(o, "occupiedLength", path, 0.0));
    QJsonValue const standBy = o.value(QLatin1String("standBy"));
    if (standBy.isUndefined())
        return;
    QJsonArray const groups = arrayAt(standBy, at(path, "standBy"));
    for (int i = 0; i < groups.size(); ++i) {
        QString const p = at(at(path, "standBy"), i);
        QJsonObject const g = objectAt(groups[i], p);
        onlyKeys(g, p, {"name", "type", "outline"});
        // The range matches short, so the narrowing cast cannot change the value. Without a type
        // the group counts as a StandByGroup.
        short const type = short(wholeAt(g, "type", p, CDbGrPolysObject::StandByGroup, SHRT_MIN, SHRT_MAX));
        std::unique_ptr<CDbGrPolysObject> group(new CDbGrPolysObject(type));
        // Default names are 1-based: the first unnamed entry, at standBy[0], becomes "stand-by 1".
        group->name = stringAt(g, "name", p, false, QStringLiteral("stand-by %1").arg(i + 1));
        group->polygons.push_back(drawing.newPolygon(outlineAt(g.value(QLatin1String("outline")), at(p, "outline"))));
        // The group belongs to the layer from the start. With the flag set,
        // Inserer_GrPolys_Dans_Un_Layer_Du_Tissu refuses it as AlreadyPlaced.
        group->inLayer = true;
        layer->groupsToPlace.push_back(std::move(group));
    }
}

void readPiece(CDbTissusObject& fabric, QJsonObject const& o, QString const& path)
{
    onlyKeys(o, path,
             {"name", "style", "rotationStep", "fineRotation", "symmetryX", "symmetryY", "doubleSymmetryX", "sizes"});
    // Pieces join the chain in the order of the description, so the first one is index 1 for
    // Trouve_Piece_Selon_Index.
    CDbPieceObject* piece = fabric.addPiece(stringAt(o, "name", path, true));
    piece->styleIndex = short(wholeAt(o, "style", path, 1, SHRT_MIN, SHRT_MAX));
    piece->rotationStep = short(wholeAt(o, "rotationStep", path, 0, SHRT_MIN, SHRT_MAX));
    piece->fineRotation = numberAt(o, "fineRotation", path, 0.0);
    piece->symXAllowed = boolAt(o, "symmetryX", path, false);
    piece->symYAllowed = boolAt(o, "symmetryY", path, false);
    piece->doubleSymX = boolAt(o, "doubleSymmetryX", path, false);
    // The list is required but may be empty; an absent "sizes" fails in arrayAt().
    QJsonArray const sizes = arrayAt(o.value(QLatin1String("sizes")), at(path, "sizes"));
    for (int i = 0; i < sizes.size(); ++i) {
        QString const p = at(at(path, "sizes"), i);
        QJsonObject const s = objectAt(sizes[i], p);
        onlyKeys(s, p, {"size", "cutDown", "outline", "linked"});
        // Tested here because wholeAt() would take a missing size as its default, 0, and not
        // report it.
        if (s.value(QLatin1String("size")).isUndefined())
            fail(at(p, "size"), QStringLiteral("missing"));
        CDbPieceGrandeurObject* size =
            piece->addSize(short(wholeAt(s, "size", p, 0, SHRT_MIN, SHRT_MAX)), boolAt(s, "cutDown", p, false),
                           outlineAt(s.value(QLatin1String("outline")), at(p, "outline")));
        // Optional: without it the linked outline stays as addSize() left it.
        if (!s.value(QLatin1String("linked")).isUndefined())
            size->linkedOutline = outlineAt(s.value(QLatin1String("linked")), at(p, "linked"));
    }
}

} // namespace

boost::shared_ptr<CDbMarkerDrawing> readMarker(QByteArray const& json, QString* error)
{
    QJsonParseError parse;
    QJsonDocument const document = QJsonDocument::fromJson(json, &parse);
    // Syntax errors are handled before the try block, with the parser's own text and offset in
    // place of a field path. The error pointer may be null in either case.
    if (parse.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("not JSON: %1 at offset %2").arg(parse.errorString()).arg(parse.offset);
        return boost::shared_ptr<CDbMarkerDrawing>();
    }
    // Held by the shared pointer from the start, so a partly built drawing is released when a
    // later field turns out bad.
    boost::shared_ptr<CDbMarkerDrawing> drawing(new CDbMarkerDrawing);
    double noOverlap = 0.0, curveStep = 0.0;
    std::vector<Injection> injections;
    try {
        if (!document.isObject())
            fail(QStringLiteral("(top)"), QStringLiteral("expected an object"));
        QJsonObject const top = document.object();
        onlyKeys(top, QString(), {"fabric", "fabricNumber", "monoLayer", "styles", "globals", "statusInjections"});

        QString const fp = QStringLiteral("fabric");
        if (top.value(fp).isUndefined())
            fail(fp, QStringLiteral("missing"));
        QJsonObject const f = objectAt(top.value(fp), fp);
        onlyKeys(f, fp, {"name", "width", "polyAreaFlag", "layers", "pieces"});
        CDbTissusObject* fabric = drawing->addFabric(stringAt(f, "name", fp, true));
        fabric->width = numberAt(f, "width", fp, 0.0);
        // A description that leaves this out gets true, although a new CDbTissusObject starts with
        // false.
        fabric->polyAreaFlag = boolAt(f, "polyAreaFlag", fp, true);
        QJsonArray const layers = arrayAt(f.value(QLatin1String("layers")), at(fp, "layers"));
        if (layers.isEmpty())
            fail(at(fp, "layers"), QStringLiteral("expected at least one layer"));
        // Layer numbers are passed as 1-based shorts, so a layer past 32767 could not be
        // addressed.
        if (layers.size() > SHRT_MAX)
            fail(at(fp, "layers"), QStringLiteral("more layers than a 16-bit index reaches"));
        for (int i = 0; i < layers.size(); ++i)
            readLayer(*drawing, *fabric, objectAt(layers[i], at(at(fp, "layers"), i)), at(at(fp, "layers"), i));
        // Pieces are optional, unlike layers; without the key the fabric has an empty chain.
        QJsonValue const pieces = f.value(QLatin1String("pieces"));
        if (!pieces.isUndefined()) {
            QJsonArray const list = arrayAt(pieces, at(fp, "pieces"));
            for (int i = 0; i < list.size(); ++i)
                readPiece(*fabric, objectAt(list[i], at(at(fp, "pieces"), i)), at(at(fp, "pieces"), i));
        }

        drawing->fabricNumber = short(wholeAt(top, "fabricNumber", QString(), 1, SHRT_MIN, SHRT_MAX));
        // Read after the layers because their count is the upper limit: with two layers 0, 1 and 2
        // are accepted. The default of 1 always names a layer, as an empty list has been refused
        // above.
        drawing->monoLayer = short(wholeAt(top, "monoLayer", QString(), 1, 0, layers.size()));

        QJsonValue const styles = top.value(QLatin1String("styles"));
        // Three cases: an explicit null creates no table here, a missing key gives an empty table,
        // and an array fills one.
        if (!styles.isNull()) {
            drawing->styleTable.reset(new CDbStyleObjectTable);
            if (!styles.isUndefined()) {
                QJsonArray const list = arrayAt(styles, QStringLiteral("styles"));
                for (int i = 0; i < list.size(); ++i) {
                    if (!list[i].isString())
                        fail(at(QStringLiteral("styles"), i), QStringLiteral("expected a string"));
                    std::unique_ptr<CDbStyleObject> style(new CDbStyleObject(1));
                    // Uses the unlogged setter and appends to the vector directly, so reading a
                    // description does not put style calls into the MarkerRecord.
                    style->setLinkName(list[i].toString());
                    drawing->styleTable->styles.push_back(style.release());
                }
            }
        }

        QJsonValue const globals = top.value(QLatin1String("globals"));
        // Without this key both values stay 0 and are still written at the end, replacing those of
        // an earlier read.
        if (!globals.isUndefined()) {
            QString const gp = QStringLiteral("globals");
            QJsonObject const g = objectAt(globals, gp);
            onlyKeys(g, gp, {"noOverlapSpace", "curveStep"});
            noOverlap = numberAt(g, "noOverlapSpace", gp, 0.0);
            curveStep = numberAt(g, "curveStep", gp, 0.0);
        }

        QJsonValue const statuses = top.value(QLatin1String("statusInjections"));
        if (!statuses.isUndefined()) {
            QString const sp = QStringLiteral("statusInjections");
            QJsonArray const list = arrayAt(statuses, sp);
            for (int i = 0; i < list.size(); ++i) {
                QString const p = at(sp, i);
                QJsonObject const s = objectAt(list[i], p);
                onlyKeys(s, p, {"operation", "status", "after"});
                QString const operation = stringAt(s, "operation", p, true);
                bool known = false;
                // An injection takes effect where an operation asks for it by name, so a name
                // outside the list would never fire and is refused here.
                for (char const* name : kStatusOperations)
                    known = known || operation == QLatin1String(name);
                if (!known)
                    fail(at(p, "operation"), QStringLiteral("\"%1\" reports no status").arg(operation));
                if (s.value(QLatin1String("status")).isUndefined())
                    fail(at(p, "status"), QStringLiteral("missing"));
                short const status = short(wholeAt(s, "status", p, 0, SHRT_MIN, SHRT_MAX));
                // Operations take 0 as "nothing injected" and carry on, so injecting it would have
                // no effect.
                if (status == 0)
                    fail(at(p, "status"), QStringLiteral("expected a status other than 0"));
                injections.push_back({operation, status, int(wholeAt(s, "after", p, 0, 0, INT_MAX))});
            }
        }
    } catch (Bad const& bad) {
        if (error)
            *error = bad.text;
        return boost::shared_ptr<CDbMarkerDrawing>();
    }
    // Runs once the fabric, its layers and monoLayer are set, and outside the try block, as no
    // field is left to check.
    drawing->refreshTables();
    // These belong to a shared instance and not to the drawing, so the latest description read
    // decides them for everyone using that instance.
    CDbMarkerShareGlobales::instance()->noOverlapSpace = noOverlap;
    CDbMarkerShareGlobales::instance()->curveStep = curveStep;
    // Adds to the shared record in the order of the description.
    for (Injection const& i : injections)
        MarkerRecord::instance().injectStatus(i.operation, i.status, i.after);
    return drawing;
}

} // namespace MarkerReader
} // namespace ZelSystem
