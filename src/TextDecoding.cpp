#include "TextDecoding.h"

#include <QTextCodec>

#include <cstring>

namespace ZelSystem {
namespace DXF {

namespace {

// Codecs that map every byte below 0x80 to the same code point: Latin-1,
// UTF-8, the ISO 8859 family and the Windows code pages 1250-1258.
bool keepsAscii(QTextCodec* codec)
{
    // Qt keeps its codecs until the application ends, and asking an ICU
    // codec its number costs a name search: the last answer is kept.
    thread_local QTextCodec* last = nullptr;
    thread_local bool keeps = false;
    if (codec != last) {
        int const mib = codec->mibEnum();
        keeps = mib == 4 || mib == 106 || (mib >= 5 && mib <= 13) || (mib >= 109 && mib <= 112) ||
                (mib >= 2250 && mib <= 2258);
        last = codec;
    }
    return keeps;
}

bool ascii(char const* bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

QString decodeText(QTextCodec* codec, char const* bytes, int size)
{
    if (!codec || (ascii(bytes, size) && keepsAscii(codec)))
        return QString::fromLatin1(bytes, size);
    return codec->toUnicode(bytes, size);
}

QString decodeText(QTextCodec* codec, std::string const& text)
{
    return decodeText(codec, text.c_str(), int(std::strlen(text.c_str())));
}

} // namespace DXF
} // namespace ZelSystem
