#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Object;
}

/// Keeps recent log messages in a fixed ring of 16-bit units so they can be
/// replayed to the engine's log or walked by a viewer. Room for a new entry is
/// made by dropping the oldest ones, which are counted. Owned by its user (the
/// developer tools); one thread at a time (the main thread).
///
/// Entry layout from its position, wrapping at the ring's end: the type
/// ('M', 'W' or 'E'), the text length L in two units (high 16 bits, then low
/// 16 bits), then L units of text; with time stamps on the text is "@" +
/// seconds + ": " + message, and L counts the stamp. The unit after the last
/// entry is always the end marker 'N'. A message therefore fits when
/// L + 4 <= ring size (a TEST ring of 32 takes up to 28 units).
///
/// Texts are UTF-8 and each unit holds one byte, so lengths count bytes.
class LogBuffer final {
public:
    static constexpr const char* LOG_TAG = "[LogBuffer] ";
    static constexpr char16_t LOG_TYPE_MESSAGE = u'M';
    static constexpr char16_t LOG_TYPE_WARNING = u'W';
    static constexpr char16_t LOG_TYPE_ERROR = u'E';
    static constexpr char16_t LOG_TYPE_NULL = u'N';
    static constexpr const char* TIME_STAMP_BEGIN = "@";
    static constexpr const char* TIME_STAMP_END = ": ";

    /// The base-2 logarithm of the ring size in units.
    enum class EBufferSize : int {
        ZERO = 0,
        TEST = 5,
        _1K = 10,
        _2K,
        _4K,
        _8K,
        _16K,
        _32K,
        _64K,
        _128K,
        _256K,
        _512K,
        _1M = 20,
        _2M,
        _4M,
        _8M,
        _16M,
        _32M,
        _64M,
        _128M,
        _256M,
        _512M,
    };

    using DOnEntry = std::function<void(const std::string& text)>;

    /// 2^(value mod 32).
    static std::uint64_t GetBufferSizeInChars(EBufferSize size);

    /// Allocates the ring once. A size above _512M is a programming error
    /// (std::invalid_argument).
    LogBuffer(EBufferSize bufferSize, bool isShowTimeStamp);

    /// Append an entry of their level. A message that cannot fit even in an
    /// empty ring is refused with the engine-log error "[LogBuffer] message
    /// too long" and leaves the buffer unchanged. `context` is ignored.
    void Log(std::string_view message, const kiln::Object* context = nullptr);
    void LogWarning(std::string_view message, const kiln::Object* context = nullptr);
    void LogError(std::string_view message, const kiln::Object* context = nullptr);

    /// Forgets every entry and the drop count.
    void Clear();

    /// Walks the entries from the oldest, handing each text to the callback of
    /// its type (an empty callback skips that type); stops at the first unit
    /// that is not an entry type, the end marker. The callbacks must not log
    /// to this buffer.
    void ForEachEntry(const DOnEntry& onMessage, const DOnEntry& onWarning, const DOnEntry& onError) const;

    /// Replays every entry, oldest first, to the engine's log at its own level
    /// as `logPrefix` + text; then, when `isClearLog`, clears as Clear does.
    void DumpToKilnLog(std::string_view logPrefix, bool isClearLog);

    std::uint32_t _pDropCount() const { return _dropCount; }

private:
    struct Entry {
        char16_t type;
        std::string text;
        std::uint32_t next;  // position of the following entry
    };

    void LogInternal(char16_t type, std::string_view message);
    static std::uint32_t GetTotalLength(std::string_view message, std::string_view stamp, bool hasStamp);
    void EnsureSpace(std::uint32_t pos, std::uint32_t length);
    void WriteEntry(char16_t type, std::uint32_t length, std::string_view stamp, bool hasStamp, std::string_view message);
    Entry ReadEntry(std::uint32_t pos) const;
    std::uint32_t ReadEntry(std::uint32_t pos, char16_t& outType) const;  // skips the text
    void FixPointers();

    void WriteChar(std::uint32_t pos, char16_t c);
    void WriteInt(std::uint32_t pos, std::uint32_t value);
    void WriteString(std::uint32_t pos, std::string_view text);
    char16_t ReadChar(std::uint32_t pos) const;
    std::uint32_t ReadInt(std::uint32_t pos) const;
    std::string ReadString(std::uint32_t pos, std::uint32_t length) const;

    static bool IsEntryType(char16_t c);
    std::uint32_t Size() const { return _idxModMask + 1; }

    std::vector<char16_t> _buffer;
    std::uint32_t _idxModMask = 0;
    bool _isShowTimeStamp = false;
    std::uint32_t _firstEntryPos = 0;
    std::uint32_t _nextEntryPos = 0;
    std::uint32_t _dropCount = 0;
};
