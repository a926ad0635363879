/*
 * Feeds literal JSON texts to a pull reader and to a mapper that consumes it, and compares the
 * results with exact expectations. The reader tests drain the text through Tokens and look at the
 * error state afterwards. The mapper tests hand a fresh reader to ToObject and tell apart three
 * outcomes: a tree, a quiet absence, and an absence with an error in the captured log. The last
 * test runs randomly damaged texts through both.
 */
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/json/JsonMapperLite.h"
#include "foundation/json/JsonReader.h"
#include "tests/foundation/MutateText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using PelkoEngine::JsonReader;
using PelkoEngine::JsonToken;

// "Name" or "Name=value" per token.
std::vector<std::string> Tokens(JsonReader& reader) {
    // Runs until Read returns false, so on return the reader is spent and its end and error state
    // can be checked. A token whose value is null, such as ObjectStart or Null, is written by its
    // name alone.
    std::vector<std::string> tokens;
    while (reader.Read()) {
        std::string text = PelkoEngine::ToString(reader._pToken());
        if (!reader._pValue().is_null()) text += "=" + reader._pValue().dump();
        tokens.push_back(text);
    }
    return tokens;
}

TEST(JsonReaderTest, ReadsTokensInOrderAndKindsNumbersByValue) {
    // The integers sit just past the type limits: 2147483648 and -2147483649 are each one step
    // outside 32 bits and become Long, while 4294967296000000000000 is too large for 64 bits and
    // falls back to Double.
    JsonReader reader(R"({"a":[1,2147483648,-2147483649,1.5,4294967296000000000000],"b":null,"c":true,"d":"x"})");
    EXPECT_EQ(reader._pToken(), JsonToken::None);
    EXPECT_EQ(Tokens(reader),
              (std::vector<std::string>{"ObjectStart", "PropertyName=\"a\"", "ArrayStart", "Int=1", "Long=2147483648",
                                        "Long=-2147483649", "Double=1.5", "Double=4.294967296e+21", "ArrayEnd",
                                        "PropertyName=\"b\"", "Null", "PropertyName=\"c\"", "Boolean=true", "PropertyName=\"d\"",
                                        "String=\"x\"", "ObjectEnd"}));
    EXPECT_TRUE(reader._pEndOfInput());
    EXPECT_FALSE(reader._pHasError());
    // At the end the token goes back to None, as it was before the first Read, and a further Read
    // still returns false.
    EXPECT_EQ(reader._pToken(), JsonToken::None);
    EXPECT_FALSE(reader.Read());

    // The largest unsigned 64-bit value is outside the signed range, so it is not a Long but a
    // Double, which cannot hold all its digits.
    JsonReader unsignedBig("18446744073709551615");
    EXPECT_EQ(Tokens(unsignedBig), std::vector<std::string>{"Double=1.8446744073709552e+19"});

    // Text made of whitespace alone is an empty input, not a malformed one.
    JsonReader blank(" \n ");
    EXPECT_FALSE(blank.Read());
    EXPECT_FALSE(blank._pHasError());
}

TEST(JsonReaderTest, MalformedTextHandsOutThePrefixThenStops) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> tokens;
    };
    // Each list holds the tokens handed out before the fault. Of MAX_DEPTH + 1 opening brackets,
    // MAX_DEPTH are reported and the one after them is the error.
    const Case cases[] = {
        {"unclosed object", "{", {"ObjectStart"}},
        {"unclosed array", "[1,", {"ArrayStart", "Int=1"}},
        {"member without value", R"({"a"})", {"ObjectStart", "PropertyName=\"a\""}},
        {"trailing comma", R"({"a":1,})", {"ObjectStart", "PropertyName=\"a\"", "Int=1"}},
        {"bad literal", "[tru]", {"ArrayStart"}},
        {"bad escape", R"(["\x"])", {"ArrayStart"}},
        {"two top-level values", "1 2", {"Int=1"}},
        {"invalid UTF-8", "[\"\xff\"]", {"ArrayStart"}},
        {"unquoted key", "{a:1}", {"ObjectStart"}},
        {"comment", "[1 /* no */]", {"ArrayStart", "Int=1"}},
        {"too deep", std::string(JsonReader::MAX_DEPTH + 1, '['), std::vector<std::string>(JsonReader::MAX_DEPTH, "ArrayStart")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonReader reader(c.json);
        EXPECT_EQ(Tokens(reader), c.tokens);
        EXPECT_TRUE(reader._pHasError());
        EXPECT_FALSE(reader._pError().empty());
    }
    // Nesting exactly as deep as the limit is still accepted: one start and one end token per
    // level.
    const std::string deepest = std::string(JsonReader::MAX_DEPTH, '[') + std::string(JsonReader::MAX_DEPTH, ']');
    JsonReader reader(deepest);
    EXPECT_EQ(Tokens(reader).size(), 2u * JsonReader::MAX_DEPTH);
    EXPECT_FALSE(reader._pHasError());
}

TEST(JsonMapperLiteTest, KeepsOnlyWhatLandsInObjectMembers) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    struct Case {
        const char* json;
        std::optional<std::string> expected;  // compact text, nullopt: absent
    };
    // A null member turns into the string "Null", a null array element vanishes, and an empty
    // object held by a member becomes null. At the root, {} and an array of plain numbers give
    // nothing, while an array with a filled object is kept.
    const Case cases[] = {
        {"{}", std::nullopt},
        {"[1,2]", std::nullopt},
        {R"({"a":null})", R"({"a":"Null"})"},
        {R"({"a":[1,null,{"b":2},[]],"c":{"d":1.5}})", R"({"a":[1,{"b":2},[]],"c":{"d":1.5}})"},
        {R"([{"x":true}])", R"([{"x":true}])"},
        {R"({"e":{}})", R"({"e":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JsonReader reader(c.json);
        const std::optional<kiln::Json> tree = JsonMapperLite::ToObject(reader);
        // Has to be an ASSERT: it leaves the test on a mismatch, so the dereference of c.expected
        // below is reached only when it holds a value.
        ASSERT_EQ(tree.has_value(), c.expected.has_value());
        if (tree) {
            EXPECT_EQ(tree->dump(), *c.expected);
        }
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST(JsonMapperLiteTest, UnexpectedOrMalformedInputIsLoggedAndAbsent) {
    kiln::test::World world;
    struct Case {
        const char* json;
        const char* error;
    };
    // The first two texts are valid JSON with a lone scalar at the root. The other two break off
    // or close the wrong bracket, and get the other message.
    const Case cases[] = {
        {"5", "Unexpected Token when reading JSONData"},
        {"\"text\"", "Unexpected Token when reading JSONData"},
        {R"({"a":1)", "Malformed JSON when reading JSONData: "},
        {R"({"a":[1,2})", "Malformed JSON when reading JSONData: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case keeps the count at one error per text.
        kiln::test::LogCapture log;
        JsonReader reader(c.json);
        EXPECT_FALSE(JsonMapperLite::ToObject(reader).has_value());
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.error), 1);
    }
}

// Mutated outside texts through the reader and the mapper: no crash, no throw,
// and every malformed text is reported.
TEST(JsonMapperLiteTest, RandomTextReadsCleanly) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    const std::vector<std::string> samples = {
        R"({"name":"Zoë","level":3,"xp":12.5,"hats":[1,2,3],"on":true,"none":null})",
        R"({"a":{"b":{"c":[{"d":1},{"e":[true,false]}]}}})",
        R"([1,-2,3.0e5,"x",{"k":"v"}])",
        R"({"big":9223372036854775807,"bigger":18446744073709551616})",
    };
    // Besides punctuation, digits and the letters of the literals, this holds the two bytes of an
    // accented letter and a stray 0xff, so edits can also break the UTF-8.
    const std::string alphabet = "{}[]:,\"\\0123456789.-+eEtrufalsn x\xc3\xa9\xff";
    std::mt19937 random(153);
    int mapped = 0;
    for (int n = 0; n < 3000; ++n) {
        std::string text = samples[random() % samples.size()];
        text = testing_support::MutateText(std::move(text), random, alphabet, 4);
        SCOPED_TRACE(text);
        JsonReader reader(text);
        // Taken before ToObject consumes the reader. A text already known to be bad here must not
        // yield a tree.
        const bool isMalformed = reader._pHasError();
        const std::optional<kiln::Json> tree = JsonMapperLite::ToObject(reader);
        if (isMalformed) {
            EXPECT_FALSE(tree.has_value());
        }
        mapped += tree ? 1 : 0;
    }
    // Guards against a run in which nothing maps, which would leave the success path untried.
    EXPECT_GT(mapped, 0);
    log.ExpectErrors();
    log.Count(kiln::LogType::Warning);
}

}  // namespace
