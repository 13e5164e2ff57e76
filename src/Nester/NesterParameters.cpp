// The marker parameters: the section texts "KEY:value" and their values.
#include "Nester/NesterProcessor.h"

#include "Nester/NesterAssert.h"

#include "TrelDB/marker/CDbTissusObject.h"

#include <QStringList>

namespace ZelSystem {
namespace DXF {

namespace {

// The status of a flag value other than "TRUE" or "FALSE".
constexpr short kStatusBadFlag = 8002;

// A non-empty value read as a number; an empty one keeps the field.
void readShort(QString const& value, short& field)
{
    // A text that is no number, or is past 16 bits such as "70000", gives 0 and overwrites the
    // field; only an empty value leaves it as it was.
    if (!value.isEmpty())
        field = value.toShort(nullptr, 10);
}

void readDouble(QString const& value, double& field)
{
    if (!value.isEmpty())
        field = value.toDouble();
}

} // namespace

double Convertir_Une_String_CM_INCH_En_Unit(QString const& text)
{
    // The caller trims the value but does not change its letter case, so "cm" fails like an
    // unknown unit, and so does an empty value.
    if (text == k_DXF_CS_CM)
        return 1.0;
    if (text == k_DXF_CS_INCH)
        return 0.39375000000000615;
    NESTER_FAIL();
}

short Convertir_Une_String_Rot_En_Chiffre(QString const& text)
{
    if (text.isEmpty())
        return 0;
    short const v = text.toShort(nullptr, 10);
    // Text that does not parse, such as "45.5", has become 0 by now and passes; a parsed number
    // outside the four, such as 30 or -90, throws.
    NESTER_ASSERT(v == 0 || v == 45 || v == 90 || v == 180);
    return v;
}

void Convertir_Une_String_False_True_En_Booleen(QString const& text, short* status, bool* value)
{
    NESTER_ASSERT(status && value);
    *value = false;
    *status = 0;
    // The comparison is exact. On a bad flag the value stays false and only the status tells it
    // from a real "FALSE", so the caller has to test the status.
    if (text == k_DXF_CS_TRUE)
        *value = true;
    else if (text != k_DXF_CS_FALSE)
        *status = kStatusBadFlag;
}

// Walks the texts of every section and sets the matching member; when a key comes twice the later
// text wins. Unknown keys are passed over. It touches only this object's parameters, so a failure
// here leaves the marker as it was.
void NesterProcessor::createBlockText()
{
    for (Section const& section : sections) {
        for (Text const& text : section.texts) {
            // Empty parts are kept so that "WIDTH:" still counts as a key with an empty value.
            // Only the first two parts are read: "WIDTH:150:A" gives 150.
            QStringList const parts = decode(text.text).split(QLatin1Char(':'), Qt::KeepEmptyParts);
            if (parts.size() < 2)
                continue;
            QString const key = parts[0].trimmed().toUpper();
            QString const value = parts[1].trimmed();
            if (key == k_DXF_CS_MARKER_NAME) {
                // The file must belong to the fabric being filled: a different name ends the
                // import.
                NESTER_ASSERT(fabric && value == fabric->name);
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
                // The last branch stands for every key not named before it. A flag key added to
                // the condition above needs its own case here too, or its value lands in
                // flipVPref.
                bool* const field = key == k_DXF_CS_NAP_ACTIVE    ? &napActive
                                    : key == k_DXF_CS_FLIP_ACTIVE ? &flipActive
                                    : key == k_DXF_CS_FLIP_H_PREF ? &flipHPref
                                                                  : &flipVPref;
                short status = 0;
                Convertir_Une_String_False_True_En_Booleen(value, &status, field);
                // An empty flag value fails here, unlike an empty number, which keeps its field.
                NESTER_ASSERT(status == 0);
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

} // namespace DXF
} // namespace ZelSystem
