#pragma once
#include "ZelCore/Export.h"
#include <sstream>
#include <string>

namespace ZelSystem {

// A message line being composed: text goes into the stream, and a TextLine
// guard hands the finished line to emitLine when it is destroyed.
template <typename Ch>
class TextLineComposer {
public:
    using String = std::basic_string<Ch>;

    virtual ~TextLineComposer() = default;
    virtual void emitLine(String const& line) = 0;

    bool enabled = true;
    bool atLineStart = true;
    int kind = 0;
    std::basic_ostringstream<Ch> stream;

    class TextLine {
    public:
        explicit TextLine(TextLineComposer* composer) : m_composer(composer) {}
        TextLine(TextLine const&) = delete;
        TextLine& operator=(TextLine const&) = delete;
        ~TextLine()
        {
            if (!m_composer)
                return;
            m_composer->emitLine(m_composer->stream.str());
            m_composer->stream.str(String());
            m_composer->stream.clear();
            m_composer->atLineStart = true;
        }

    private:
        TextLineComposer* m_composer;
    };
};

using InfoLevel = int;
using LogLevel = int;

// The host's inline-help channel of a level (0 error, 1 warning, 3 info), or null.
ZELCORE_API TextLineComposer<wchar_t>* GetInlineHelp(InfoLevel level);
// The host's log of a level, or null.
ZELCORE_API TextLineComposer<char>* DefaultLogger(LogLevel level);

// Test hook: turn a channel off (GetInlineHelp/DefaultLogger then give null)
// or disable it (the composer exists but its enabled flag is clear).
ZELCORE_API void setInlineHelpAvailable(InfoLevel level, bool available);
ZELCORE_API void setLoggerAvailable(LogLevel level, bool available);
ZELCORE_API void resetHostChannels();

} // namespace ZelSystem
