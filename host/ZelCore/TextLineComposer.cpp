/*
 * Hands out one line composer per level, for inline help and for the log, and turns each emitted
 * line into a HostRecord entry. Composers are created on first request and kept in a process-wide
 * table, so a level that is available gives the same pointer each time. Switching a level off
 * makes its getter return null but keeps the composer and its state.
 */
#include "ZelCore/TextLineComposer.h"
#include "ZelCore/HostRecord.h"

#include <map>
#include <memory>

namespace ZelSystem {
namespace {

class InlineHelpComposer : public TextLineComposer<wchar_t> {
public:
    explicit InlineHelpComposer(int level) : m_level(level) {}
    void emitLine(std::wstring const& line) override
    {
        HostRecord& record = HostRecord::instance();
        HostRecord::Message message{m_level, kind, QString::fromStdWString(line)};
        record.messages.push_back(message);
        // Runs after the message is stored, so the callback finds it in the record; it receives
        // the local copy, which stays valid even if the callback clears the list.
        if (record.onMessage)
            record.onMessage(message);
    }

private:
    int m_level;
};

class LogComposer : public TextLineComposer<char> {
public:
    explicit LogComposer(int level) : m_level(level) {}
    void emitLine(std::string const& line) override
    {
        HostRecord& record = HostRecord::instance();
        // The bytes are read in the local 8-bit encoding, and through c_str the text ends at the
        // first null character.
        HostRecord::LogLine logLine{m_level, QString::fromLocal8Bit(line.c_str())};
        record.logLines.push_back(logLine);
        if (record.onLogLine)
            record.onLogLine(logLine);
    }

private:
    int m_level;
};

struct Channels {
    std::map<int, std::unique_ptr<InlineHelpComposer>> help;
    std::map<int, std::unique_ptr<LogComposer>> log;
    std::map<int, bool> helpOff;
    std::map<int, bool> logOff;
};

Channels& channels()
{
    static Channels c;
    return c;
}

} // namespace

TextLineComposer<wchar_t>* GetInlineHelp(InfoLevel level)
{
    Channels& c = channels();
    // operator[] adds an unknown level as false, so a level is available until it is switched off.
    if (c.helpOff[level])
        return nullptr;
    auto& slot = c.help[level];
    if (!slot)
        slot.reset(new InlineHelpComposer(level));
    return slot.get();
}

TextLineComposer<char>* DefaultLogger(LogLevel level)
{
    Channels& c = channels();
    if (c.logOff[level])
        return nullptr;
    auto& slot = c.log[level];
    if (!slot)
        slot.reset(new LogComposer(level));
    return slot.get();
}

void setInlineHelpAvailable(InfoLevel level, bool available) { channels().helpOff[level] = !available; }
void setLoggerAvailable(LogLevel level, bool available) { channels().logOff[level] = !available; }

void resetHostChannels()
{
    Channels& c = channels();
    c.helpOff.clear();
    c.logOff.clear();
    // Composers are reset in place, not erased, so pointers obtained earlier stay valid; text
    // still waiting in a stream is dropped without being emitted.
    for (auto& h : c.help) {
        h.second->enabled = true;
        h.second->atLineStart = true;
        h.second->kind = 0;
        h.second->stream.str(std::wstring());
    }
    for (auto& l : c.log) {
        l.second->enabled = true;
        l.second->atLineStart = true;
        l.second->kind = 0;
        l.second->stream.str(std::string());
    }
}

} // namespace ZelSystem
