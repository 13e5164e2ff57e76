#include "ImportMessages.h"

namespace ZelSystem {

void emitImportMessage(int level, char const* text, bool setKind)
{
    ComposedLine<wchar_t>(GetInlineHelp(level), setKind) << text;
}

} // namespace ZelSystem
