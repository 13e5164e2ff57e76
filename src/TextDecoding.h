#pragma once
// 8-bit texts of a file to Unicode through the host's codec.
#include <QString>

#include <string>

class QTextCodec;

namespace ZelSystem {
namespace DXF {

// The size bytes at bytes through codec, Latin-1 without one. Texts of
// ASCII alone skip the codec where it maps ASCII to itself: a call of some
// codecs opens a converter each time, which costs more than most texts.
QString decodeText(QTextCodec* codec, char const* bytes, int size);
// The text up to its first NUL, as a codec reads a C string.
QString decodeText(QTextCodec* codec, std::string const& text);

} // namespace DXF
} // namespace ZelSystem
