/*
 * Keeps log entries in a ring of char16_t units and drops the oldest when room runs out. An entry
 * is a type unit, its length in two units, then the text with an optional time stamp; a null type
 * follows the last entry. LogInternal measures the entry, EnsureSpace moves _firstEntryPos past
 * old entries, and WriteEntry stores the new one at _nextEntryPos. Positions may run past the
 * ring's end and are masked on access, which relies on a power-of-two size. ForEachEntry walks
 * from oldest to newest, and DumpToKilnLog uses it to pass entries to the engine log.
 */
#include "foundation/logging/LogBuffer.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include "foundation/collections/detail/TextForm.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint32_t kHeaderLength = 3;   // type and two length units
// Counting the marker keeps the next position at least one unit short of a full turn ahead of the
// first, so equal positions can only mean an empty buffer.
constexpr std::uint32_t kEntryOverhead = 4;  // header and the end marker after the entry

}  // namespace

std::uint64_t LogBuffer::GetBufferSizeInChars(EBufferSize size) {
    // The enum value is the base-2 logarithm of the size: 10 gives 1024.
    return std::uint64_t{1} << (static_cast<std::uint32_t>(size) % 32u);
}

LogBuffer::LogBuffer(EBufferSize bufferSize, bool isShowTimeStamp) : _isShowTimeStamp(isShowTimeStamp) {
    const int log2 = static_cast<int>(bufferSize);
    if (log2 < 0 || log2 > static_cast<int>(EBufferSize::_512M))
        throw std::invalid_argument("LogBuffer: buffer size out of range");
    const std::uint64_t size = GetBufferSizeInChars(bufferSize);
    _buffer.assign(static_cast<std::size_t>(size), LOG_TYPE_NULL);
    // For 1024 units the mask is 1023, so position 1030 lands on index 6.
    _idxModMask = static_cast<std::uint32_t>(size - 1);
    Clear();
}

void LogBuffer::Log(std::string_view message, const kiln::Object*) { LogInternal(LOG_TYPE_MESSAGE, message); }

void LogBuffer::LogWarning(std::string_view message, const kiln::Object*) { LogInternal(LOG_TYPE_WARNING, message); }

void LogBuffer::LogError(std::string_view message, const kiln::Object*) { LogInternal(LOG_TYPE_ERROR, message); }

void LogBuffer::Clear() {
    _firstEntryPos = 0;
    _nextEntryPos = 0;
    // Old units stay in place; the marker at the start is enough to end a walk at once.
    WriteChar(0, LOG_TYPE_NULL);
    _dropCount = 0;
}

void LogBuffer::LogInternal(char16_t type, std::string_view message) {
    std::string stamp;
    if (_isShowTimeStamp) stamp = PelkoEngine::detail::FloatText(kiln::Time::realtimeSinceStartup());
    // Longer than any ring: refused before the length could overflow.
    if (message.size() > Size()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "message too long");
        return;
    }
    const std::uint32_t length = GetTotalLength(message, stamp, _isShowTimeStamp);
    // In a ring of 1024 units this leaves 1020 for stamp and message together. A refused message
    // is not stored and does not raise the drop count.
    if (static_cast<std::uint64_t>(length) + kEntryOverhead > Size()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "message too long");
        return;
    }
    EnsureSpace(_nextEntryPos, length + kEntryOverhead);
    WriteEntry(type, length, stamp, _isShowTimeStamp, message);
}

// For "hello" with the stamp 12.5 this is 5 + 4 + 3 = 12. WriteEntry has to advance by exactly
// this much, since readers find the next entry from the stored length.
std::uint32_t LogBuffer::GetTotalLength(std::string_view message, std::string_view stamp, bool hasStamp) {
    std::uint32_t length = static_cast<std::uint32_t>(message.size());
    if (hasStamp) length += static_cast<std::uint32_t>(stamp.size()) + 3u;  // "@" and ": "
    return length;
}

void LogBuffer::EnsureSpace(std::uint32_t pos, std::uint32_t length) {
    // With 1024 units, first at 0 and next at 1000, a need of 54 makes 1054, so the oldest entry
    // goes; if that moves first to 43, the span is 1011 and the loop ends. An emptied buffer ends
    // it too, and LogInternal has already checked that the entry then fits.
    while (pos + length - _firstEntryPos > Size() && _firstEntryPos != _nextEntryPos) {
        ++_dropCount;
        char16_t type = 0;
        _firstEntryPos = ReadEntry(_firstEntryPos, type);
    }
}

void LogBuffer::WriteEntry(char16_t type, std::uint32_t length, std::string_view stamp, bool hasStamp, std::string_view message) {
    std::uint32_t pos = _nextEntryPos;
    WriteChar(pos, type);
    WriteInt(pos + 1, length);
    pos += kHeaderLength;
    if (hasStamp) {
        WriteString(pos, TIME_STAMP_BEGIN);
        pos += 1;
        WriteString(pos, stamp);
        pos += static_cast<std::uint32_t>(stamp.size());
        WriteString(pos, TIME_STAMP_END);
        pos += 2;
    }
    WriteString(pos, message);
    pos += static_cast<std::uint32_t>(message.size());
    _nextEntryPos = pos;
    WriteChar(_nextEntryPos, LOG_TYPE_NULL);
    FixPointers();
}

LogBuffer::Entry LogBuffer::ReadEntry(std::uint32_t pos) const {
    Entry entry{ReadChar(pos), {}, pos + 1};
    if (!IsEntryType(entry.type)) return entry;
    const std::uint32_t length = ReadInt(pos + 1);
    entry.text = ReadString(pos + kHeaderLength, length);
    entry.next = pos + kHeaderLength + length;
    return entry;
}

std::uint32_t LogBuffer::ReadEntry(std::uint32_t pos, char16_t& outType) const {
    outType = ReadChar(pos);
    if (!IsEntryType(outType)) return pos + 1;
    return pos + kHeaderLength + ReadInt(pos + 1);
}

// Brings the positions back into range while keeping next at or after first, as EnsureSpace
// subtracts them. With 1024 units, 900 and 1100 mask to 900 and 76, and next goes back to 1100.
void LogBuffer::FixPointers() {
    _firstEntryPos &= _idxModMask;
    _nextEntryPos &= _idxModMask;
    if (_nextEntryPos < _firstEntryPos) _nextEntryPos += Size();
}

void LogBuffer::ForEachEntry(const DOnEntry& onMessage, const DOnEntry& onWarning, const DOnEntry& onError) const {
    std::uint32_t pos = _firstEntryPos;
    // The end marker stops the walk; the bound only guards against a ring
    // that was never written whole.
    for (std::uint32_t walked = 0; walked < Size(); ++walked) {
        const char16_t type = ReadChar(pos);
        if (!IsEntryType(type)) return;
        Entry entry = ReadEntry(pos);
        const DOnEntry& callback = type == LOG_TYPE_MESSAGE ? onMessage : type == LOG_TYPE_WARNING ? onWarning : onError;
        if (callback) callback(entry.text);
        // Together with the loop's own increment this adds the units of the whole entry: for a
        // text of 12 that is 14 + 1 = 15.
        walked += entry.next - pos - 1;
        pos = entry.next;
    }
}

void LogBuffer::DumpToKilnLog(std::string_view logPrefix, bool isClearLog) {
    const std::string prefix(logPrefix);
    ForEachEntry([&](const std::string& text) { kiln::Debug::Log(prefix + text); },
                 [&](const std::string& text) { kiln::Debug::LogWarning(prefix + text); },
                 [&](const std::string& text) { kiln::Debug::LogError(prefix + text); });
    // Clearing waits until the walk has read the ring; it also sets the drop count back to zero.
    if (isClearLog) Clear();
}

void LogBuffer::WriteChar(std::uint32_t pos, char16_t c) { _buffer[pos & _idxModMask] = c; }

// High half first, as ReadInt expects: 70000 is stored as 1 and 4464.
void LogBuffer::WriteInt(std::uint32_t pos, std::uint32_t value) {
    WriteChar(pos, static_cast<char16_t>(value >> 16));
    WriteChar(pos + 1, static_cast<char16_t>(value & 0xFFFFu));
}

void LogBuffer::WriteString(std::uint32_t pos, std::string_view text) {
    // At most two block copies: up to the ring's end, then from its start.
    const std::uint32_t start = pos & _idxModMask;
    const std::size_t first = std::min<std::size_t>(text.size(), Size() - start);
    // Going through unsigned char avoids sign extension, so byte 0xE9 becomes 0x00E9, and
    // ReadString narrows it back to the same byte.
    auto toUnit = [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); };
    std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(first),
                   _buffer.begin() + static_cast<std::ptrdiff_t>(start), toUnit);
    std::transform(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), _buffer.begin(), toUnit);
}

char16_t LogBuffer::ReadChar(std::uint32_t pos) const { return _buffer[pos & _idxModMask]; }

std::uint32_t LogBuffer::ReadInt(std::uint32_t pos) const {
    return (static_cast<std::uint32_t>(ReadChar(pos)) << 16) | static_cast<std::uint32_t>(ReadChar(pos + 1));
}

std::string LogBuffer::ReadString(std::uint32_t pos, std::uint32_t length) const {
    std::string text;
    text.reserve(length);
    for (std::uint32_t i = 0; i < length; ++i) text.push_back(static_cast<char>(ReadChar(pos + i)));
    return text;
}

bool LogBuffer::IsEntryType(char16_t c) { return c == LOG_TYPE_MESSAGE || c == LOG_TYPE_WARNING || c == LOG_TYPE_ERROR; }
