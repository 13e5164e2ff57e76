#pragma once

namespace ZelSystem {

// Emits one line on the host's inline-help channel of the level; with
// setKind the composer's kind is set to 3 first.
void emitImportMessage(int level, char const* text, bool setKind);

} // namespace ZelSystem
