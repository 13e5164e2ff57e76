#pragma once
#include "ZelCore/TextLineComposer.h"

namespace ZelSystem {

// One line on a host composer (inline help or log), built from items
// separated by single blanks and emitted when the object goes away.
// A null composer takes nothing; a disabled one emits its line unchanged.
template <typename Ch>
class ComposedLine {
public:
    explicit ComposedLine(TextLineComposer<Ch>* composer, bool setKind = false)
        : m_composer(composer), m_line(composer)
    {
        if (m_composer && setKind)
            m_composer->kind = 3;
    }
    ComposedLine(ComposedLine const&) = delete;
    ComposedLine& operator=(ComposedLine const&) = delete;

    template <typename T>
    ComposedLine& operator<<(T const& item)
    {
        if (m_composer && m_composer->enabled) {
            if (!m_composer->atLineStart)
                m_composer->stream << Ch(' ');
            m_composer->stream << item;
            m_composer->atLineStart = false;
        }
        return *this;
    }

private:
    TextLineComposer<Ch>* m_composer;
    typename TextLineComposer<Ch>::TextLine m_line;
};

// Emits one line on the host's inline-help channel of the level; with
// setKind the composer's kind is set to 3 first.
void emitImportMessage(int level, char const* text, bool setKind);

// Reports an import's progress, a whole percentage, to the host.
void reportImportProgress(int percent);

} // namespace ZelSystem
