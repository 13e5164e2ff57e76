/*
 * Passes import messages and progress to the host; the temporary ComposedLine emits its line when
 * the statement ends.
 */
#include "ImportMessages.h"

#include "ZelCore/ZelApplication.h"

namespace ZelSystem {

void emitImportMessage(int level, char const* text, bool setKind)
{
    ComposedLine<wchar_t>(GetInlineHelp(level), setKind) << text;
}

void reportImportProgress(int percent)
{
    ZelApplication::instance()->mainWindow()->progressReporter()->reportProgress(0x80000, percent);
}

} // namespace ZelSystem
