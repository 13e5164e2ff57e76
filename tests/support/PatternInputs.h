#pragma once
// Pattern blocks far larger than a real one, made the same way by the
// hostile tests (tests/hostile) and the benchmark bench/ScaleBench (which
// compiles support/DxfText.cpp beside it: no gtest here).
#include "support/DxfText.h"

#include <cmath>

namespace TrelTest {

// Vertex k of n on the circle of radius 500 round the origin.
inline DxfText::XY onBigCircle(int k, int n)
{
    double const a = 2.0 * M_PI * (k % n) / n;
    return {500.0 * std::cos(a), 500.0 * std::sin(a)};
}

// A block body: a closed cut line of n vertices as one POLYLINE, with a
// notch on every vertex (angle k).
inline DxfText notchOnEveryVertex(int n)
{
    DxfText t;
    t.beginPolyline(1);
    for (int k = 0; k <= n; ++k)
        t.vertex(1, onBigCircle(k, n).first, onBigCircle(k, n).second);
    t.seqend();
    for (int k = 0; k < n; ++k)
        t.point(4, onBigCircle(k, n).first, onBigCircle(k, n).second).group(50, double(k));
    return t;
}

// A block body: the same cut line drawn with n LINEs (layer cutLayer), a
// notch on every line end and one in the middle of every line.
inline DxfText notchesOnAndBetweenLineEnds(int n, Layer cutLayer = 1)
{
    DxfText t;
    for (int k = 0; k < n; ++k)
        t.line(cutLayer, onBigCircle(k, n).first, onBigCircle(k, n).second, onBigCircle(k + 1, n).first,
               onBigCircle(k + 1, n).second);
    for (int k = 0; k < n; ++k) {
        DxfText::XY const a = onBigCircle(k, n), b = onBigCircle(k + 1, n);
        t.point(4, a.first, a.second).point(4, (a.first + b.first) / 2, (a.second + b.second) / 2);
    }
    return t;
}

// A block body: a cut line, then lines LINEs of layer 8 and points notches,
// all on the spot (5, 5).
inline DxfText entitiesOnOneSpot(int lines, int points)
{
    DxfText t;
    t.polyline(1, {{0, 0}, {10, 0}, {10, 10}});
    for (int k = 0; k < lines; ++k)
        t.line(8, 5, 5, 5 + 1e-3 * (k % 7 + 1), 5);
    for (int k = 0; k < points; ++k)
        t.point(4, 5, 5);
    return t;
}

// A whole file: one block "BIG" whose cut line is n LINEs, with a notch
// (angle 90) on every other line end.
inline DxfText hugeNotchedLineCutLine(int n)
{
    DxfText t;
    t.beginBlocks().block("BIG");
    for (int k = 0; k < n; ++k)
        t.line(1, onBigCircle(k, n).first, onBigCircle(k, n).second, onBigCircle(k + 1, n).first,
               onBigCircle(k + 1, n).second);
    for (int k = 0; k < n; k += 2)
        t.point(4, onBigCircle(k, n).first, onBigCircle(k, n).second).group(50, 90.0);
    t.endBlock().endFile();
    return t;
}

} // namespace TrelTest
