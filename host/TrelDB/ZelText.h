/*
 * Holds one text as plain values: a position, a height, an angle, the characters and a style
 * string; a default one has zero numbers and empty strings.
 */
#pragma once
#include "TrelDB/Export.h"
#include <QString>

namespace ZelSystem {

// A text placed on a piece.
class TRELDB_API ZelText {
public:
    ZelText() = default;
    ZelText(double px, double py, double height, double angle, QString text, QString style)
        : x(px), y(py), height(height), angle(angle), text(std::move(text)), style(std::move(style)) {}

    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    double angle = 0.0;
    QString text;
    QString style;
};

} // namespace ZelSystem
