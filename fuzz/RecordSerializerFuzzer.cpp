// The flat record format ('#' records, ';' pairs, '=' key and value) that
// Java answers and stored values use: read, written back, read again.
#include "fuzz/FuzzSupport.h"

#include "foundation/serialization/SimpleDataSerializer.h"

#include <algorithm>
#include <vector>

// Runs the input through two serializers, one plain and one built with "null", collecting the
// pairs through callbacks, writing them back and reading that text again. The second reading is
// not compared with the first, so this looks for crashes and bad indices, not for changed values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    static SimpleDataSerializer plain;
    static SimpleDataSerializer withNull{std::optional<std::string>("null")};
    const std::string_view text = fuzz::Text(data, size);
    for (SimpleDataSerializer* serializer : {&plain, &withNull}) {
        std::vector<std::vector<std::pair<std::string, std::optional<std::string>>>> records;
        // The count callback must run before the first pair, because it sizes the list that the
        // pair callback indexes; a negative count is taken as 0.
        const bool read = serializer->DeserializeRecords(
            text, [&](int count) { records.assign(static_cast<std::size_t>(std::max(count, 0)), {}); }, {},
            [&](int record, int, std::string_view key, std::optional<std::string_view> value) {
                // A record index must lie below the announced count: after a count of 2, records 0
                // and 1 pass and 2 aborts.
                if (record < 0 || static_cast<std::size_t>(record) >= records.size()) std::abort();
                records[static_cast<std::size_t>(record)].emplace_back(std::string(key),
                                                                        value ? std::optional<std::string>(*value) : std::nullopt);
            });
        if (!read) continue;
        const std::string written = serializer->SerializeRecords(
            static_cast<int>(records.size()), [&](int r) { return static_cast<int>(records[static_cast<std::size_t>(r)].size()); },
            [&](int r, int p) { return std::optional<std::string>(records[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)].first); },
            [&](int r, int p) { return records[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)].second; });
        (void)serializer->DeserializeRecords(written, {}, {}, [](int, int, std::string_view, std::optional<std::string_view>) {});
        (void)serializer->DeserializePairs(text, {}, [](int, std::string_view, std::optional<std::string_view>) {});
    }
    return 0;
}
