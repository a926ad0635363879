#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Writes and reads a flat text of records, each a list of key-value pairs,
/// with three one-character separators R, P, K and an optional null token N:
///
///     text = record (R record)*    record = pair (P pair)*    pair = key K value
///
/// There is no quoting and no escaping (peers on the other side of the
/// Android bridge and the form decoder speak exactly this format): a key or
/// value holding R, P or K is written as it is and reads back split
/// differently. Texts are UTF-8; the separators must be ASCII characters,
/// which never occur inside a multi-byte sequence.
///
/// A value equal to N (exact, case-sensitive) reads back as absent; with no N
/// every value is text. Writing an absent value writes N, or skips the pair
/// when there is no N; a pair whose key is absent is never written.
///
/// Reading is driven by callbacks that receive counts and pairs by index.
/// Keys and values handed to them are views into the data, valid during the
/// call only. A malformed text (a pair text without K: an empty text, two P
/// in a row, a trailing P) stops the reading there: what was reported before
/// stands, nothing after it is reported, and the call answers false with the
/// reason in `outError`. Every caller must check the answer on text it did
/// not write itself.
///
/// One instance reuses one write buffer, so it serves one call at a time;
/// main thread only.
class SimpleDataSerializer final {
public:
    static constexpr char DEFAULT_RECORD_SEPARATOR = '#';
    static constexpr char DEFAULT_PAIR_SEPARATOR = ';';
    static constexpr char DEFAULT_KEY_VALUE_SEPARATOR = '=';
    /// The record separator of a pairs-only instance.
    static constexpr char INVALID_SEPARATOR = '\0';
    static constexpr const char* LOG_TAG = "[SimpleDataSerializer] ";

    using DGetRecordPairCount = std::function<int(int record)>;
    using DGetRecordText = std::function<std::optional<std::string>(int record, int pair)>;
    using DGetPairText = std::function<std::optional<std::string>(int pair)>;
    using DSetCount = std::function<void(int count)>;
    using DSetRecordPairCount = std::function<void(int record, int count)>;
    using DSetRecordPair = std::function<void(int record, int pair, std::string_view key, std::optional<std::string_view> value)>;
    using DSetPair = std::function<void(int pair, std::string_view key, std::optional<std::string_view> value)>;

    /// Default separators, no null token.
    SimpleDataSerializer();
    /// Default separators and the given null token.
    explicit SimpleDataSerializer(std::optional<std::string> nullValue);
    /// A pairs-only instance: record separator INVALID_SEPARATOR.
    SimpleDataSerializer(char pairSeparator, char keyValueSeparator, std::optional<std::string> nullValue);
    SimpleDataSerializer(char recordSeparator, char pairSeparator, char keyValueSeparator, std::optional<std::string> nullValue);

    /// `recordCount` records; record r has `getPairCount(r)` pairs whose key
    /// and value come from `getKey(r, i)` and `getValue(r, i)`. Any getter
    /// empty, or recordCount < 1: the empty text. A record whose pairs are all
    /// skipped still takes its place ("a=1##b=2").
    std::string SerializeRecords(int recordCount, const DGetRecordPairCount& getPairCount, const DGetRecordText& getKey,
                                 const DGetRecordText& getValue);
    /// One record of `pairCount` pairs. Either getter empty, or pairCount < 1:
    /// the empty text.
    std::string SerializePairs(int pairCount, const DGetPairText& getKey, const DGetPairText& getValue);

    /// Splits `data` at every R (empty pieces kept: "" is one empty record),
    /// reports the record count, then reads each record as DeserializePairs
    /// does, reporting `setPairCount(r, n)` and `setPair(r, i, key, value)`.
    /// The count callbacks may be empty; an empty `setPair` is a programming
    /// error (std::invalid_argument). False on a malformed text (see above).
    [[nodiscard]] bool DeserializeRecords(std::string_view data, const DSetCount& setRecordCount,
                                          const DSetRecordPairCount& setPairCount, const DSetRecordPair& setPair,
                                          std::string* outError = nullptr) const;
    /// Splits `data` at every P (empty pieces kept), reports the pair count,
    /// then splits each piece at K: part 0 is the key, part 1 the value, parts
    /// after a second K are ignored ("a=b=c" reads as key a, value b).
    [[nodiscard]] bool DeserializePairs(std::string_view data, const DSetCount& setPairCount, const DSetPair& setPair,
                                        std::string* outError = nullptr) const;

    char _pRecordSeparator() const { return _recordSeparator; }
    char _pPairSeparator() const { return _pairSeparator; }
    char _pKeyValueSeparator() const { return _keyValueSeparator; }
    const std::optional<std::string>& _pNullValue() const { return _nullValue; }

private:
    struct Format {
        char recordSeparator;
        char pairSeparator;
        char keyValueSeparator;
        const std::optional<std::string>& nullValue;
    };
    using DSetKeyValue = std::function<void(std::string_view key, std::optional<std::string_view> value)>;

    Format GetFormat() const { return {_recordSeparator, _pairSeparator, _keyValueSeparator, _nullValue}; }

    static void SerializeRecords(const Format& format, std::string& buffer, int recordCount,
                                 const DGetRecordPairCount& getPairCount, const DGetRecordText& getKey,
                                 const DGetRecordText& getValue);
    static void SerializePairs(const Format& format, std::string& buffer, int pairCount, const DGetPairText& getKey,
                               const DGetPairText& getValue);
    static void SerializeKeyValue(const Format& format, std::string& buffer, std::string_view key,
                                  const std::optional<std::string>& value);
    static bool DeserializeRecords(const Format& format, std::string_view data, const DSetCount& setRecordCount,
                                   const DSetRecordPairCount& setPairCount, const DSetRecordPair& setPair, std::string* outError);
    static bool DeserializePairs(const Format& format, std::string_view data, const DSetCount& setPairCount,
                                 const DSetPair& setPair, std::string* outError);
    static bool DeserializeKeyValue(const Format& format, std::string_view data, const DSetKeyValue& setKeyValue);

    char _recordSeparator = DEFAULT_RECORD_SEPARATOR;
    char _pairSeparator = DEFAULT_PAIR_SEPARATOR;
    char _keyValueSeparator = DEFAULT_KEY_VALUE_SEPARATOR;
    std::optional<std::string> _nullValue;
    std::string _sb;  // the write buffer, reused by every serialising call
};
