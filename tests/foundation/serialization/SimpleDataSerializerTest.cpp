/*
 * Pins down the text format of a serializer that writes records of key and value pairs and reads
 * them back through callbacks. The Read helpers collect what the callbacks deliver into a Reading,
 * so that pairs, counts, success and error text can be compared together. The Write helper goes
 * the other way and answers the writer's index callbacks from nested lists. The fixed cases
 * compare exact texts and results, while the last test mutates samples and checks only that the
 * reports of one reading agree with each other.
 */
#include "foundation/serialization/SimpleDataSerializer.h"

#include "tests/foundation/MutateText.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Text = std::optional<std::string>;

// The index counts from 0 within its record. An absent value and an empty one are different
// results, which is why value is optional; the defaulted comparison lets whole vectors be checked
// at once.
struct Pair {
    int record;
    int index;
    std::string key;
    Text value;
    bool operator==(const Pair&) const = default;
};

// Everything a reading reports, in order.
struct Reading {
    std::vector<int> recordCounts;
    std::vector<std::pair<int, int>> pairCounts;  // (record, count)
    std::vector<Pair> pairs;
    bool ok = false;
    std::string error;
};

Reading ReadRecords(const SimpleDataSerializer& serializer, std::string_view data) {
    Reading r;
    r.ok = serializer.DeserializeRecords(
        data, [&](int count) { r.recordCounts.push_back(count); },
        [&](int record, int count) { r.pairCounts.emplace_back(record, count); },
        [&](int record, int pair, std::string_view key, std::optional<std::string_view> value) {
            // The callback receives views, so key and value are copied into strings that outlive
            // the call.
            r.pairs.push_back({record, pair, std::string(key), value ? Text(std::string(*value)) : std::nullopt});
        },
        &r.error);
    return r;
}

// Pairs are filed under record 0, so the same Reading serves both readers.
Reading ReadPairs(const SimpleDataSerializer& serializer, std::string_view data) {
    Reading r;
    r.ok = serializer.DeserializePairs(
        data, [&](int count) { r.pairCounts.emplace_back(0, count); },
        [&](int pair, std::string_view key, std::optional<std::string_view> value) {
            r.pairs.push_back({0, pair, std::string(key), value ? Text(std::string(*value)) : std::nullopt});
        },
        &r.error);
    return r;
}

// Records as lists of (key, value) for the writers.
using Records = std::vector<std::vector<std::pair<Text, Text>>>;

// The writer pulls its data: first the number of pairs in record r, then key and value by record
// and pair index. Returning a string gives the caller a copy that a later write with the same
// serializer cannot change.
std::string Write(SimpleDataSerializer& serializer, const Records& records) {
    return serializer.SerializeRecords(
        static_cast<int>(records.size()), [&](int r) { return static_cast<int>(records[r].size()); },
        [&](int r, int i) { return records[r][i].first; }, [&](int r, int i) { return records[r][i].second; });
}

TEST(SimpleDataSerializerTest, WritesRecordsWithOrWithoutANullToken) {
    const Records records = {{{"a", "1"}, {"b", std::nullopt}}, {{"c", "3"}}};
    SimpleDataSerializer withNull("null");
    SimpleDataSerializer withoutNull;
    // With a null token an absent value is written as that token; without one the whole pair is
    // left out.
    EXPECT_EQ(Write(withNull, records), "a=1;b=null#c=3");
    EXPECT_EQ(Write(withoutNull, records), "a=1#c=3");

    // An absent key is skipped without a dangling separator; an emptied record keeps its place.
    EXPECT_EQ(Write(withoutNull, {{{std::nullopt, "1"}, {"x", "2"}}}), "x=2");
    // The emptied middle record still has a separator on both sides, so b=2 remains record 2 and
    // does not move up to 1.
    EXPECT_EQ(Write(withoutNull, {{{"a", "1"}}, {{"gone", std::nullopt}}, {{"b", "2"}}}), "a=1##b=2");
    EXPECT_EQ(Write(withoutNull, {}), "");
    // Unset callbacks give empty text even though two records are asked for; the readers, in
    // contrast, throw when the pair callback is missing.
    EXPECT_EQ(withoutNull.SerializeRecords(2, {}, {}, {}), "");
}

TEST(SimpleDataSerializerTest, WritesPairsAndReusesItsBuffer) {
    // A null token is given here, so the pair with the absent mode value is kept and appears as
    // "mode=".
    SimpleDataSerializer query('&', '=', "");
    const std::vector<std::pair<Text, Text>> pairs = {{"user", "ann"}, {"mode", std::nullopt}};
    auto key = [&](int i) { return pairs[i].first; };
    auto value = [&](int i) { return pairs[i].second; };
    EXPECT_EQ(query.SerializePairs(2, key, value), "user=ann&mode=");
    EXPECT_EQ(query.SerializePairs(1, key, value), "user=ann");  // not appended to the last text
    EXPECT_EQ(query.SerializePairs(0, key, value), "");
}

TEST(SimpleDataSerializerTest, ReadsRecordsPairsAndNullTokens) {
    struct Case {
        const char* name;
        std::optional<std::string> nullToken;
        std::string data;
        std::vector<Pair> pairs;
    };
    // The token is compared with values, not keys, and only when one was given. That makes "k=" an
    // absent value or an empty text depending on the constructor argument alone.
    const Case cases[] = {
        {"null token gives an absent value", "null", "k=null", {{0, 0, "k", std::nullopt}}},
        {"empty null token", "", "k=", {{0, 0, "k", std::nullopt}}},
        {"the text null is text under an empty token", "", "k=null", {{0, 0, "k", "null"}}},
        {"no token: every value is text", std::nullopt, "k=", {{0, 0, "k", ""}}},
        {"keys are never compared with the token", "null", "null=1", {{0, 0, "null", "1"}}},
        {"parts after a second separator are ignored", std::nullopt, "a=b=c", {{0, 0, "a", "b"}}},
        {"records and pairs by index", std::nullopt, "x=1#y=2;z=3", {{0, 0, "x", "1"}, {1, 0, "y", "2"}, {1, 1, "z", "3"}}},
        {"UTF-8 passes through", std::nullopt, "name=Zoë", {{0, 0, "name", "Zoë"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleDataSerializer serializer(c.nullToken);
        const Reading r = ReadRecords(serializer, c.data);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.pairs, c.pairs);
    }

    const Reading counts = ReadRecords(SimpleDataSerializer(), "x=1#y=2;z=3");
    // The record count is reported once for the whole text, the pair count once for each record
    // with that record's index.
    EXPECT_EQ(counts.recordCounts, std::vector<int>{2});
    EXPECT_EQ(counts.pairCounts, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

TEST(SimpleDataSerializerTest, MalformedTextFailsAfterReportingWhatCameBefore) {
    struct Case {
        const char* name;
        std::string data;
        std::vector<Pair> delivered;
        std::string error;
    };
    // An empty stretch between separators counts as a pair, and a pair without '=' is an error.
    // Thus "a=1;" has a pair 1 that fails, and "a=1#" has a record 1 whose pair 0 fails. Pairs
    // before the error have already reached the callback, so a caller may hold partial data when
    // the result is false. Nothing after the error is delivered, not even later records.
    const Case cases[] = {
        {"empty text is one empty pair", "", {}, "pair 0 has no '=' in record 0"},
        {"two pair separators in a row", "a=1;;b=2", {{0, 0, "a", "1"}}, "pair 1 has no '=' in record 0"},
        {"trailing pair separator", "a=1;", {{0, 0, "a", "1"}}, "pair 1 has no '=' in record 0"},
        {"a pair without its separator", "a=1#b", {{0, 0, "a", "1"}}, "pair 0 has no '=' in record 1"},
        {"trailing record separator", "a=1#", {{0, 0, "a", "1"}}, "pair 0 has no '=' in record 1"},
        {"stops the whole reading", "a;b=2#c=3", {}, "pair 0 has no '=' in record 0"},
        {"only separators", "#;#", {}, "pair 0 has no '=' in record 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether a null token is set must make no difference to where or how a reading fails.
        for (const auto& nullToken : {std::optional<std::string>(), std::optional<std::string>("null")}) {
            const Reading r = ReadRecords(SimpleDataSerializer(nullToken), c.data);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.pairs, c.delivered);
            EXPECT_EQ(r.error, c.error);
        }
    }

    // The pairs-only reading: a=1;;b=2 reports 3 pairs and fails at pair 1.
    const Reading pairs = ReadPairs(SimpleDataSerializer(';', '=', std::nullopt), "a=1;;b=2");
    EXPECT_FALSE(pairs.ok);
    // The count is announced before the pairs are checked, so it includes the empty pair and the
    // one never delivered.
    EXPECT_EQ(pairs.pairCounts, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(pairs.pairs, (std::vector<Pair>{{0, 0, "a", "1"}}));
    EXPECT_EQ(pairs.error, "pair 1 has no '='");
}

TEST(SimpleDataSerializerTest, PairsOnlyInstanceUsesCharacterZeroBetweenRecords) {
    SimpleDataSerializer serializer('&', '=', std::nullopt);
    // The constructor without a record separator leaves INVALID_SEPARATOR in its place, and both
    // writer and reader then use that character like any other separator.
    EXPECT_EQ(serializer._pRecordSeparator(), SimpleDataSerializer::INVALID_SEPARATOR);
    const std::string text = Write(serializer, {{{"a", "1"}}, {{"b", "2"}, {"c", "3"}}});
    // The length has to be given, because a plain literal would end at the zero byte after "a=1".
    // The count is 3 + 1 + 3 + 1 + 3 = 11.
    EXPECT_EQ(text, std::string("a=1\0b=2&c=3", 11));
    const Reading r = ReadRecords(serializer, text);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pairs, (std::vector<Pair>{{0, 0, "a", "1"}, {1, 0, "b", "2"}, {1, 1, "c", "3"}}));
}

TEST(SimpleDataSerializerTest, MissingPairCallbackIsAProgrammingError) {
    SimpleDataSerializer serializer;
    // The text is well formed, so the exception can only come from the missing callback; malformed
    // text is reported through the return value instead.
    EXPECT_THROW((void)serializer.DeserializeRecords("a=1", {}, {}, {}), std::invalid_argument);
    EXPECT_THROW((void)serializer.DeserializePairs("a=1", {}, {}), std::invalid_argument);
}

// Mutated bridge answers and query strings: every reading ends cleanly and its
// reports agree with its counts.
TEST(SimpleDataSerializerTest, RandomTextReadsCleanly) {
    const std::vector<std::string> samples = {
        "request=3;permissionCount=2;permission=android.permission.CAMERA;result=0",
        "a=1;b=null#c=3",
        "x=1#y=2;z=3",
        "user=ann&mode=x&",
        "",
        "k=null",
        "a=b=c",
    };
    // The zero byte is appended separately because building a string from a literal stops at the
    // first one. It belongs in the alphabet since the pairs-only serializer below uses it between
    // records.
    const std::string alphabet = std::string("#;=&null0123456789abc \x7f\xc3\xa9") + std::string(1, '\0');
    const SimpleDataSerializer serializers[] = {
        SimpleDataSerializer("null"), SimpleDataSerializer(), SimpleDataSerializer('&', '=', ""),
        SimpleDataSerializer('=', '=', '=', "="),  // every separator the same
    };
    // A fixed seed makes std::mt19937 produce the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937 random(1152);
    int readsOk = 0;
    for (int n = 0; n < 4000; ++n) {
        const std::string text = testing_support::MutateText(samples[random() % samples.size()], random, alphabet, 6);
        for (const SimpleDataSerializer& serializer : serializers) {
            SCOPED_TRACE(text);
            const Reading r = ReadRecords(serializer, text);
            // Even malformed text must report its record count exactly once. This is an ASSERT
            // because the next line reads element 0.
            ASSERT_EQ(r.recordCounts.size(), 1u);
            // Records the reading never reached keep a count of 0, so a pair delivered without a
            // preceding count fails the index check below.
            std::vector<int> counts(static_cast<std::size_t>(r.recordCounts[0]), 0);
            for (const auto& [record, count] : r.pairCounts) {
                // Guards the write that follows, which would otherwise run past the end of counts.
                ASSERT_LT(record, r.recordCounts[0]);
                counts[static_cast<std::size_t>(record)] = count;
            }
            for (const Pair& p : r.pairs) ASSERT_LT(p.index, counts[static_cast<std::size_t>(p.record)]);
            EXPECT_EQ(r.ok, r.error.empty());
            readsOk += r.ok ? 1 : 0;
        }
    }
    // Without this the test would also pass if every reading failed.
    EXPECT_GT(readsOk, 0);
}

}  // namespace
