/*
 * Turns indexed keys and values into one flat text and reads such text back through callbacks. The
 * public calls bundle the separators and null token into a Format and pass it to static functions
 * layered as records, pairs and one key-value. Writing goes down these layers while appending to a
 * single buffer, so who clears that buffer matters. Reading cuts views out of the caller's data,
 * and a failure travels back up as false, with the pair layer writing the reason and the record
 * layer adding its index.
 */
#include "foundation/serialization/SimpleDataSerializer.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Every piece between separators, empty ones included ("" gives one piece).
std::vector<std::string_view> Split(std::string_view data, char separator) {
    // Holds at least one piece on return, so the counts reported to readers are never zero. With
    // ';' the text "a;;b" gives "a", "" and "b".
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = data.find(separator, begin);
        if (end == std::string_view::npos) {
            pieces.push_back(data.substr(begin));
            return pieces;
        }
        pieces.push_back(data.substr(begin, end - begin));
        // After a trailing separator begin equals data.size(), where substr is still valid and
        // yields the final empty piece.
        begin = end + 1;
    }
}

// A pairs-only instance uses the NUL character as a separator, so it is spelled out here to keep a
// raw NUL out of the error text.
std::string Printable(char c) {
    if (c == '\0') return "\\0";
    return std::string(1, c);
}

}  // namespace

SimpleDataSerializer::SimpleDataSerializer() = default;

SimpleDataSerializer::SimpleDataSerializer(std::optional<std::string> nullValue) : _nullValue(std::move(nullValue)) {}

SimpleDataSerializer::SimpleDataSerializer(char pairSeparator, char keyValueSeparator, std::optional<std::string> nullValue)
    : SimpleDataSerializer(INVALID_SEPARATOR, pairSeparator, keyValueSeparator, std::move(nullValue)) {}

SimpleDataSerializer::SimpleDataSerializer(char recordSeparator, char pairSeparator, char keyValueSeparator,
                                           std::optional<std::string> nullValue)
    : _recordSeparator(recordSeparator),
      _pairSeparator(pairSeparator),
      _keyValueSeparator(keyValueSeparator),
      _nullValue(std::move(nullValue)) {}

std::string SimpleDataSerializer::SerializeRecords(int recordCount, const DGetRecordPairCount& getPairCount,
                                                   const DGetRecordText& getKey, const DGetRecordText& getValue) {
    // No clear is needed here, because the static function empties the buffer before it checks its
    // arguments. The Format refers to _nullValue rather than copying it, so it is meant for this
    // call only.
    SerializeRecords(GetFormat(), _sb, recordCount, getPairCount, getKey, getValue);
    return _sb;
}

std::string SimpleDataSerializer::SerializePairs(int pairCount, const DGetPairText& getKey, const DGetPairText& getValue) {
    // The static SerializePairs only appends, since the record writer calls it once per record.
    // Without this clear the previous call's text would stay in front of the new one.
    _sb.clear();
    SerializePairs(GetFormat(), _sb, pairCount, getKey, getValue);
    return _sb;
}

bool SimpleDataSerializer::DeserializeRecords(std::string_view data, const DSetCount& setRecordCount,
                                              const DSetRecordPairCount& setPairCount, const DSetRecordPair& setPair,
                                              std::string* outError) const {
    return DeserializeRecords(GetFormat(), data, setRecordCount, setPairCount, setPair, outError);
}

bool SimpleDataSerializer::DeserializePairs(std::string_view data, const DSetCount& setPairCount, const DSetPair& setPair,
                                            std::string* outError) const {
    return DeserializePairs(GetFormat(), data, setPairCount, setPair, outError);
}

void SimpleDataSerializer::SerializeRecords(const Format& format, std::string& buffer, int recordCount,
                                            const DGetRecordPairCount& getPairCount, const DGetRecordText& getKey,
                                            const DGetRecordText& getValue) {
    buffer.clear();
    if (!getPairCount || !getKey || !getValue || recordCount < 1) return;
    for (int record = 0; record < recordCount; ++record) {
        // The separator depends on the record index and not on what was written, so later records
        // keep their index even when one writes nothing.
        if (record >= 1) buffer += format.recordSeparator;
        SerializePairs(
            format, buffer, getPairCount(record), [&](int pair) { return getKey(record, pair); },
            [&](int pair) { return getValue(record, pair); });
    }
}

void SimpleDataSerializer::SerializePairs(const Format& format, std::string& buffer, int pairCount, const DGetPairText& getKey,
                                          const DGetPairText& getValue) {
    if (!getKey || !getValue || pairCount < 1) return;
    // The pair index cannot decide on the separator, because pair 0 may be skipped: with an absent
    // first key and then b and 2, the text must be "b=2", not ";b=2".
    bool isFirst = true;
    for (int pair = 0; pair < pairCount; ++pair) {
        const std::optional<std::string> key = getKey(pair);
        if (!key) continue;
        const std::optional<std::string> value = getValue(pair);
        // Past this line either the value or the null token exists, which SerializeKeyValue relies
        // on when it dereferences one of them.
        if (!value && !format.nullValue) continue;
        if (!isFirst) buffer += format.pairSeparator;
        isFirst = false;
        SerializeKeyValue(format, buffer, *key, value);
    }
}

void SimpleDataSerializer::SerializeKeyValue(const Format& format, std::string& buffer, std::string_view key,
                                             const std::optional<std::string>& value) {
    buffer += key;
    buffer += format.keyValueSeparator;
    buffer += value ? *value : *format.nullValue;
}

bool SimpleDataSerializer::DeserializeRecords(const Format& format, std::string_view data, const DSetCount& setRecordCount,
                                              const DSetRecordPairCount& setPairCount, const DSetRecordPair& setPair,
                                              std::string* outError) {
    // Thrown before the first count is reported, so the caller has received nothing yet.
    if (!setPair) throw std::invalid_argument("SimpleDataSerializer::DeserializeRecords: setPair is required");
    const std::vector<std::string_view> records = Split(data, format.recordSeparator);
    if (setRecordCount) setRecordCount(static_cast<int>(records.size()));
    for (std::size_t r = 0; r < records.size(); ++r) {
        const int record = static_cast<int>(r);
        // The pair reader knows no records, so both lambdas add the record index. The count lambda
        // is never empty itself, which is why the optional setPairCount is tested inside it.
        const bool isRead = DeserializePairs(
            format, records[r],
            [&](int count) {
                if (setPairCount) setPairCount(record, count);
            },
            [&](int pair, std::string_view key, std::optional<std::string_view> value) { setPair(record, pair, key, value); },
            outError);
        if (!isRead) {
            // The pair reader has just assigned its reason, so this appends. Reading "a=1#b=2;c"
            // with the default separators gives "pair 1 has no '=' in record 1".
            if (outError) *outError += " in record " + std::to_string(record);
            return false;
        }
    }
    return true;
}

bool SimpleDataSerializer::DeserializePairs(const Format& format, std::string_view data, const DSetCount& setPairCount,
                                            const DSetPair& setPair, std::string* outError) {
    if (!setPair) throw std::invalid_argument("SimpleDataSerializer::DeserializePairs: setPair is required");
    const std::vector<std::string_view> pairs = Split(data, format.pairSeparator);
    // Counted before any piece is checked, so malformed ones are included: "a=1;" reports 2,
    // delivers pair 0 and then fails at pair 1.
    if (setPairCount) setPairCount(static_cast<int>(pairs.size()));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const int pair = static_cast<int>(i);
        const bool isRead = DeserializeKeyValue(
            format, pairs[i], [&](std::string_view key, std::optional<std::string_view> value) { setPair(pair, key, value); });
        if (!isRead) {
            // Assigned rather than appended, so older text in the caller's string is replaced. On
            // success the string is left untouched.
            if (outError) *outError = "pair " + std::to_string(pair) + " has no '" + Printable(format.keyValueSeparator) + "'";
            return false;
        }
    }
    return true;
}

bool SimpleDataSerializer::DeserializeKeyValue(const Format& format, std::string_view data, const DSetKeyValue& setKeyValue) {
    const std::size_t split = data.find(format.keyValueSeparator);
    if (split == std::string_view::npos) return false;
    // The key may be empty: "=x" is accepted and reads as an empty key with value "x".
    const std::string_view key = data.substr(0, split);
    std::string_view value = data.substr(split + 1);
    const std::size_t secondSplit = value.find(format.keyValueSeparator);
    // Cutting comes before the null comparison, so with the token "nil" the text "a=nil=x" still
    // reads as an absent value.
    if (secondSplit != std::string_view::npos) value = value.substr(0, secondSplit);
    if (format.nullValue && value == *format.nullValue)
        setKeyValue(key, std::nullopt);
    else
        setKeyValue(key, value);
    return true;
}
