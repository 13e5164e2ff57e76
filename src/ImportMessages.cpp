#include "ImportMessages.h"

#include "ZelCore/TextLineComposer.h"

namespace ZelSystem {

void emitImportMessage(int level, char const* text, bool setKind)
{
    TextLineComposer<wchar_t>* composer = GetInlineHelp(level);
    if (!composer)
        return;
    if (setKind)
        composer->kind = 3;
    if (composer->enabled) {
        if (!composer->atLineStart)
            composer->stream << L' ';
        composer->stream << text;
        composer->atLineStart = false;
    }
    TextLineComposer<wchar_t>::TextLine line(composer);
}

} // namespace ZelSystem
