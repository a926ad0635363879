/*
 * Keeps the newest log messages in a fixed pool of reusable lines. OnLog applies the pause flag
 * and the filter, gets a line from TakeNewLine, fills it and then announces it, so listeners of
 * the added event see finished texts.
 */
#include "devtools/logging/LogData.h"

#include <algorithm>

namespace {

// One factory for every log: an empty line.
LogData::LineHandle MakeLine() { return std::make_shared<LogData::Line>(); }

// The first `count` characters of a UTF-8 text, never splitting a sequence.
std::string FirstCharacters(const std::string& text, int count) {
    // Each round takes one lead byte and then its continuation bytes: for "aéb" and a count of 2,
    // end goes 1, 3, and the three bytes of "aé" are returned.
    std::size_t end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) ++end;
    }
    return text.substr(0, end);
}

}  // namespace

LogData::LogData(int poolSize, int partMessageLength)
    : _lines(std::max(poolSize, 0), MakeLine, nullptr), _partMessageLength(std::max(partMessageLength, 0)) {}

const LogData::ILine* LogData::_pLastLine() const {
    const auto* last = _lines.ActiveList().Last();
    return last ? last->Value().get() : nullptr;
}

void LogData::OnLog(const std::string& message, const std::string& stackTrace, kiln::LogType logType) {
    if (_isLoggingPaused) return;
    if (_lineFilter && !_lineFilter(message, stackTrace, logType)) return;
    Line* line = TakeNewLine();
    if (!line) return;
    line->_fullMessage = message;
    line->_stackTrace = stackTrace;
    line->_logType = logType;
    line->_partMessage = FirstCharacters(message, _partMessageLength);
    _pOnLineAdded.Invoke(*line);
}

void LogData::Reset() {
    // Listeners are told before FreeAll, while the lines are still in the active list.
    if (!_pOnLineRemoved.IsEmpty())
        for (const ILine& line : *this) _pOnLineRemoved.Invoke(line);
    _lines.FreeAll();
}

LogData::Line* LogData::TakeNewLine() {
    if (LineHandle line = _lines.Allocate()) return line.get();
    // Full: the oldest line is dropped and reused as the newest.
    _lines.FreeOldest(1);
    LineHandle reused = _lines.Allocate();
    // Still null when the pool was made with no lines; OnLog then drops the message.
    if (!reused) return nullptr;
    _pOnLineRemoved.Invoke(*reused);
    return reused.get();
}
