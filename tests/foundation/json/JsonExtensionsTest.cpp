/*
 * Checks the JSON helpers from lookup by path through typed reads, loading, merging and editing to
 * writing text. The reads are tabled: a ReadCase names a node and a reader, and RunReads compares
 * both the success flag and the out value rendered as text. The writer tests share one document
 * between BeginJson and EndJson, so each of them has to close what it opens. The last test runs
 * loading, reading, merging and output over randomly damaged texts and looks for throws rather
 * than for particular values.
 */
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/json/JsonExtensions.h"
#include "foundation/json/JsonReader.h"
#include "tests/foundation/MutateText.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiln::Json;
using PelkoEngine::JsonType;

Json Parse(const char* text) { return Json::parse(text); }

// The log capture lives as long as one test, so the error counts in a test cover only what that
// test caused.
class JsonExtensionsTest : public ::testing::Test {
protected:
    kiln::test::World world;
    kiln::test::LogCapture log;
};

TEST_F(JsonExtensionsTest, LookupsWalkObjectsAndNeverThrowOrChangeTheTree) {
    const Json root = Parse(R"({"a":{"b":{"c":7}},"arr":[1],"n":null,"":{"x":1},"s":"t"})");
    // Kept for the comparison at the end, which shows that none of the lookups inserted a member
    // into the tree.
    const Json before = root;

    // Both '.' and '/' separate the keys of a path, and they can be mixed.
    ASSERT_NE(Extensions::JsonAtPath(&root, "a.b/c"), nullptr);
    EXPECT_EQ(*Extensions::JsonAtPath(&root, "a.b/c"), 7);
    EXPECT_EQ(Extensions::JsonAtPath(&root, ""), Extensions::TryGet(&root, ""));  // the empty key
    EXPECT_NE(Extensions::JsonAtPath(&root, ""), nullptr);

    // Each path fails for its own reason: a missing key, a step into a number, an array that is
    // not indexed by "0", a step into a string, a null member that counts as absent, a step below
    // null, and an empty key between two dots that "a" does not have.
    const char* const absentPaths[] = {"a.x.c", "a.b.c.d", "arr.0", "s.t", "n", "n.x", "a..b"};
    for (const char* path : absentPaths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Extensions::JsonAtPath(&root, path), nullptr);
    }
    EXPECT_EQ(Extensions::JsonAtPath(nullptr, "a"), nullptr);
    // The last argument is the index of the first key to use. Starting at 1 skips "x"; starting
    // past the end leaves no key to follow and returns the root itself; a negative start is the
    // one that throws.
    EXPECT_EQ(Extensions::JsonAtPath(&root, {"x", "a", "b"}, 1), Extensions::JsonAtPath(&root, "a.b"));
    EXPECT_EQ(Extensions::JsonAtPath(&root, {"a"}, 5), &root);
    EXPECT_THROW(Extensions::JsonAtPath(&root, {"a"}, -1), std::out_of_range);

    const Json notObjects[] = {Json::array({1, 2}), Json(5), Json("text"), Json()};
    for (const Json& node : notObjects) {
        SCOPED_TRACE(node.dump());
        EXPECT_EQ(Extensions::TryGet(&node, "a"), nullptr);
        EXPECT_EQ(Extensions::TryGetInt(&node, "a", -1), -1);
    }
    Json untyped;
    EXPECT_EQ(Extensions::TryGet(&untyped, "a"), nullptr);
    EXPECT_TRUE(untyped.is_null());  // a lookup does not make it an object

    // With a type given, a member of another type is treated like a missing one.
    EXPECT_NE(Extensions::TryGet(&root, "a", JsonType::Object), nullptr);
    EXPECT_EQ(Extensions::TryGet(&root, "a", JsonType::Array), nullptr);
    EXPECT_EQ(root, before);
}

TEST_F(JsonExtensionsTest, PlainTypedGettersDoNotConvert) {
    // 2147483648 is one more than a 32-bit int can hold, so TryGetInt gives the default instead of
    // a cut-off number. The double getter is just as strict and turns down the integer 5.
    const Json data = Parse(R"({"i":5,"l":2147483648,"d":3.5,"b":true,"s":"x","n":null})");
    EXPECT_EQ(Extensions::TryGetInt(&data, "i", -1), 5);
    EXPECT_EQ(Extensions::TryGetInt(&data, "l", -1), -1);
    EXPECT_EQ(Extensions::TryGetInt(&data, "d", -1), -1);
    EXPECT_EQ(Extensions::TryGetDouble(&data, "d", -1.0), 3.5);
    EXPECT_EQ(Extensions::TryGetDouble(&data, "i", -1.0), -1.0);
    EXPECT_TRUE(Extensions::TryGetBool(&data, "b", false));
    EXPECT_FALSE(Extensions::TryGetBool(&data, "i", false));
    EXPECT_EQ(Extensions::TryGetString(&data, "s", "def"), "x");
    EXPECT_EQ(Extensions::TryGetString(&data, "n", "def"), "def");
    EXPECT_EQ(Extensions::TryGetString(nullptr, "s", "def"), "def");
}

// Each read renders its out value as text, so one table covers every form.
struct ReadCase {
    const char* name;
    const char* json;  // the node read
    std::function<bool(const Json*, std::string&)> read;
    bool ok;
    std::string value;  // the out value's text; the zero value on failure
};

// The out value starts at -99, so a failed read that did not reset it to zero would show up as
// "-99" in the table.
std::function<bool(const Json*, std::string&)> IntRead(bool allowDouble, bool allowString, bool allowBool) {
    return [=](const Json* n, std::string& out) {
        std::int32_t v = -99;
        const bool ok = Extensions::TryGetIntValue(n, v, allowDouble, allowString, allowBool);
        out = std::to_string(v);
        return ok;
    };
}
std::function<bool(const Json*, std::string&)> LongRead(bool allowDouble, bool allowString, bool allowBool) {
    return [=](const Json* n, std::string& out) {
        std::int64_t v = -99;
        const bool ok = Extensions::TryGetLongValue(n, v, allowDouble, allowString, allowBool);
        out = std::to_string(v);
        return ok;
    };
}
std::function<bool(const Json*, std::string&)> BoolRead(bool allowString, bool allowInt) {
    return [=](const Json* n, std::string& out) {
        // Starts at true because false is the value expected after a failure.
        bool v = true;
        const bool ok = Extensions::TryGetBoolValue(n, v, allowString, allowInt);
        out = v ? "true" : "false";
        return ok;
    };
}
std::function<bool(const Json*, std::string&)> StringRead(bool allowNonString) {
    return [=](const Json* n, std::string& out) {
        // Starts with a text so that a failed read has to clear the optional; a cleared one is
        // rendered as "<absent>", which keeps it apart from an empty string.
        std::optional<std::string> v = "junk";
        const bool ok = Extensions::TryGetStringValue(n, v, allowNonString);
        out = v ? *v : "<absent>";
        return ok;
    };
}
std::function<bool(const Json*, std::string&)> FloatRead(bool allowString) {
    return [=](const Json* n, std::string& out) {
        float v = -99.0f;
        const bool ok = Extensions::TryGetFloatValue(n, v, allowString);
        out = PelkoEngine::detail::FloatText(v);
        return ok;
    };
}
std::function<bool(const Json*, std::string&)> DoubleRead(bool allowString) {
    return [=](const Json* n, std::string& out) {
        double v = -99.0;
        const bool ok = Extensions::TryGetDoubleValue(n, v, allowString);
        out = PelkoEngine::detail::DoubleText(v);
        return ok;
    };
}

// The trace names the row and its JSON, since a failure inside this loop would otherwise point
// only at the shared lines below.
void RunReads(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + c.json);
        const Json node = Json::parse(c.json);
        std::string value;
        EXPECT_EQ(c.read(&node, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

// Doubles are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. The range is tested on the double
// before the cut: 2147483647.5 is refused although it would be cut to a valid int, while
// -2147483648.0 is just accepted. Numbers in strings may have spaces around them and a leading
// plus.
TEST_F(JsonExtensionsTest, TypedReadsConvertOnlyWhenAllowed) {
    // A numeric string becomes a bool only if strings and ints are both allowed; "-9000000000" is
    // then true as it is not zero, though it does not fit an int. The JSON value true turns into
    // the text "True" with a capital. The largest unsigned 64-bit number has no exact double, so
    // 18446744073709551615 reads as the nearest one, 18446744073709551616.
    RunReads({
        {"int", "5", IntRead(false, false, false), true, "5"},
        {"int of a long", "2147483648", IntRead(true, true, true), false, "0"},
        {"int of a double", "3.9", IntRead(true, false, false), true, "3"},
        {"int of a negative double", "-3.9", IntRead(true, false, false), true, "-3"},
        {"int of a double, not allowed", "3.9", IntRead(false, false, false), false, "0"},
        {"int of the lowest double", "-2147483648.0", IntRead(true, false, false), true, "-2147483648"},
        {"int of a double past the range", "2147483647.5", IntRead(true, false, false), false, "0"},
        {"int of a string", "\" -42 \"", IntRead(false, true, false), true, "-42"},
        {"int of a string with plus", "\"+7\"", IntRead(false, true, false), true, "7"},
        {"int of a string past the range", "\"2147483648\"", IntRead(false, true, false), false, "0"},
        {"long of a string past the range", "\"99999999999999999999\"", LongRead(false, true, false), false, "0"},
        {"int of a bool", "true", IntRead(false, false, true), true, "1"},
        {"long of a long", "-9223372036854775808", LongRead(false, false, false), true, "-9223372036854775808"},
        {"long of a double", "-1e18", LongRead(true, false, false), true, "-1000000000000000000"},
        {"long of a double past the range", "9.3e18", LongRead(true, false, false), false, "0"},
        {"long of a string", "\"9223372036854775807\"", LongRead(false, true, false), true, "9223372036854775807"},
        {"bool of the string 1", "\"1\"", BoolRead(true, true), true, "true"},
        {"bool of the string 1 without ints", "\"1\"", BoolRead(true, false), false, "false"},
        {"bool of False", "\"False\"", BoolRead(true, false), true, "false"},
        {"bool of a long text", "\"-9000000000\"", BoolRead(true, true), true, "true"},
        {"bool of an int", "0", BoolRead(false, true), true, "false"},
        {"bool of a double", "1.0", BoolRead(true, true), false, "false"},
        {"string", "\"x\"", StringRead(false), true, "x"},
        {"string of a number", "2.5", StringRead(true), true, "2.5"},
        {"string of a number, not allowed", "2.5", StringRead(false), false, "<absent>"},
        {"string of a bool", "true", StringRead(true), true, "True"},
        {"string of an object", "{\"a\":[1]}", StringRead(true), true, "{\"a\":[1]}"},
        {"float of a double", "0.1", FloatRead(false), true, "0.1"},
        {"float of a long", "4294967296", FloatRead(false), true, "4294967296"},
        {"float at the edge", "3.4028235e38", FloatRead(false), true, "3.4028235E+38"},
        {"float past the range", "3.5e38", FloatRead(false), false, "0"},
        {"float of a string", "\"1.5\"", FloatRead(true), true, "1.5"},
        {"float of NaN text", "\"NaN\"", FloatRead(true), true, "NaN"},
        {"double of an int", "3", DoubleRead(false), true, "3"},
        {"double of a huge unsigned", "18446744073709551615", DoubleRead(false), true, "18446744073709551616"},
        {"double of a string", "\"-2.5e3\"", DoubleRead(true), true, "-2500"},
    });
}

TEST_F(JsonExtensionsTest, TypedReadsOfWrongShapesReportFailure) {
    // All conversions are allowed here, so each failure comes from the shape itself: no scalar,
    // blank text, trailing letters, doubled signs, hex digits, thousands separators, a number too
    // large for a double, or a cut-off word.
    const char* const shapes[] = {"null",    "[1,2]",    "{\"a\":1}", "\"\"",      "\"  \"",  "\"12a\"",
                                  "\"+-1\"", "\"0x10\"", "\"1,000\"", "\"1e999\"", "\"--1\"", "\"tru\""};
    for (const char* json : shapes) {
        RunReads({
            {"int", json, IntRead(true, true, true), false, "0"},
            {"long", json, LongRead(true, true, true), false, "0"},
            {"bool", json, BoolRead(true, true), false, "false"},
            {"float", json, FloatRead(true), false, "0"},
            {"double", json, DoubleRead(true), false, "0"},
        });
    }
    // An absent node, and child forms under parents that are not objects.
    std::int32_t i = 5;
    EXPECT_FALSE(Extensions::TryGetIntValue(nullptr, i, true, true, true));
    EXPECT_EQ(i, 0);
    // The first three parents cannot have members at all; the last one has the key, but its null
    // counts as no value even with conversion allowed.
    const Json parents[] = {Json::array({1}), Json(3), Json(), Parse(R"({"k":null})")};
    for (const Json& parent : parents) {
        SCOPED_TRACE(parent.dump());
        std::optional<std::string> s = "junk";
        double d = 1.0;
        EXPECT_FALSE(Extensions::TryGetStringChildValue(&parent, "k", s, true));
        EXPECT_FALSE(s.has_value());
        EXPECT_FALSE(Extensions::TryGetDoubleChildValue(&parent, "k", d, true));
        EXPECT_EQ(d, 0.0);
    }
    const Json parent = Parse(R"({"k":"12"})");
    // The same child getter succeeds once the parent is an object; the "12" is converted because
    // only the string flag is set.
    EXPECT_TRUE(Extensions::TryGetIntChildValue(&parent, "k", i, false, true, false));
    EXPECT_EQ(i, 12);
}

TEST_F(JsonExtensionsTest, LoadJsonReportsMalformedTextInsteadOfThrowing) {
    // Starts with old text: a load of the empty string returns nothing but clears the error, so a
    // caller can tell "no input" from "bad input" by the error being empty. A single space,
    // further down, already counts as malformed.
    std::string error = "stale";
    EXPECT_FALSE(Extensions::LoadJson("", &error).has_value());
    EXPECT_EQ(error, "");
    ASSERT_TRUE(Extensions::LoadJson(R"({"a":[1,2]})").has_value());

    // One bracket more than the depth limit. The text is balanced when the closing brackets are
    // added below, so only its depth can be the reason for the refusal.
    const std::string tooDeep(PelkoEngine::JsonReader::MAX_DEPTH + 1, '[');
    // Covers unfinished and trailing parts, a cut-off literal, a byte that is not valid UTF-8, a
    // second value after the first, blank text, an unquoted key and too deep nesting.
    const std::string malformed[] = {"{",   "{\"a\":}", "[1,]",
                                     "nul", "\"\xff\"", "1 2",
                                     " ",   "{a:1}",    tooDeep + std::string(PelkoEngine::JsonReader::MAX_DEPTH + 1, ']')};
    for (const std::string& text : malformed) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Extensions::LoadJson(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    // Nesting of exactly MAX_DEPTH is still accepted, which fixes the limit from both sides.
    const std::string deepest =
        std::string(PelkoEngine::JsonReader::MAX_DEPTH, '[') + std::string(PelkoEngine::JsonReader::MAX_DEPTH, ']');
    EXPECT_TRUE(Extensions::LoadJson(deepest).has_value());

    EXPECT_FALSE(Extensions::LoadJson("[1,").has_value());  // no error text asked for: logged
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[JsonExtensions] LoadJson: "), 1);
}

TEST_F(JsonExtensionsTest, MergeCopiesAndLeavesItsArgumentsAlone) {
    const Json a = Parse(R"({"a":{"x":1},"b":1})");
    const Json b = Parse(R"({"a":{"y":2},"b":{"z":3}})");
    // Objects under the same key are merged member by member, so "a" ends up with x and y. Any
    // other pair is replaced by the second argument's value: the number 1 under "b" gives way to
    // an object.
    EXPECT_EQ(Extensions::MergeJsonObjects(&a, &b), Parse(R"({"a":{"x":1,"y":2},"b":{"z":3}})"));
    EXPECT_EQ(a, Parse(R"({"a":{"x":1},"b":1})"));
    EXPECT_EQ(b, Parse(R"({"a":{"y":2},"b":{"z":3}})"));

    const Json list = Json::array({1});
    // An argument that is null or not an object counts as an empty object, so the result is a copy
    // of the other one, or {} if neither is usable.
    EXPECT_EQ(Extensions::MergeJsonObjects(&list, &b), b);
    EXPECT_EQ(Extensions::MergeJsonObjects(&list, nullptr), Json::object());
    EXPECT_EQ(Extensions::MergeJsonObjects(&a, &list), a);

    // In place: an existing member keeps its position, a new one goes last,
    // and B may even be part of A.
    Json target = Parse(R"({"k":1,"inner":{"q":2}})");
    // The source is a child of the target, so the merge reads from the tree it is adding to. The
    // dump is compared as text because it also shows the order of the members.
    EXPECT_TRUE(Extensions::MergeJsonObjectChildren(&target, Extensions::TryGet(&target, "inner")));
    EXPECT_EQ(target.dump(), R"({"k":1,"inner":{"q":2},"q":2})");
    // The in-place form reports an unusable argument by returning false, where the copying form
    // above falls back to an empty object.
    EXPECT_FALSE(Extensions::MergeJsonObjectChildren(&target, &list));
    EXPECT_FALSE(Extensions::MergeJsonObjectChildren(nullptr, &target));

    EXPECT_EQ(Extensions::DeepCopyJson(&a), a);
    EXPECT_FALSE(Extensions::DeepCopyJson(nullptr).has_value());
}

TEST_F(JsonExtensionsTest, RemovalAddingAndEnumeration) {
    Json array = Json::array({1, 1, 2});
    const Json equalCopy = array[1];
    // Removal goes by the address of the node, not by its value, so a pointer to an equal copy
    // outside the array removes nothing.
    Extensions::TryRemove(&array, &equalCopy);  // equal, but not that very node
    EXPECT_EQ(array.size(), 3u);
    // Points at the second 1 inside the array itself. Only that element goes; the equal one before
    // it stays.
    Extensions::TryRemove(&array, &array[1]);
    EXPECT_EQ(array, Json::array({1, 2}));

    Json object = Parse(R"({"a":1,"b":2})");
    Extensions::TryRemove(&object, "a");
    Extensions::TryRemove(&object, "missing");
    Extensions::TryRemove(&array, "a");  // not an object: nothing
    EXPECT_EQ(object, Parse(R"({"b":2})"));

    // Starts untyped and becomes an object when the first children are added. An array is not
    // converted in this way and is left as it is.
    Json data;
    Extensions::AddChildren(data, Parse(R"({"x":1,"y":[2]})"));
    Extensions::AddChildren(data, data);   // onto itself: nothing changes
    Extensions::AddChildren(array, data);  // not an object: nothing
    EXPECT_EQ(data.dump(), R"({"x":1,"y":[2]})");

    std::string keys;
    Extensions::Enumerate(&data, [&](const std::string& key, const Json&) { keys += key; });
    // Adds nothing to keys, as only objects are enumerated.
    Extensions::Enumerate(&array, [&](const std::string& key, const Json&) { keys += key; });
    EXPECT_EQ(keys, "xy");
}

TEST_F(JsonExtensionsTest, SharedDocumentAdmitsOneWriterAtATime) {
    // The document is shared between callers: while it is open, a second BeginJson returns null
    // and logs an error instead of disturbing the first writer.
    PelkoEngine::JsonWriter* writer = Extensions::BeginJson(true, true);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(Extensions::BeginJson(false, false), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "BeginJson: need to EndJson() first!"), 1);

    Extensions::WriteValue(writer, "b", true);
    Extensions::WriteValue(writer, "i", 3);
    // Too large for 32 bits, as the unsigned value after it is for a signed 64-bit number; both
    // have to arrive without loss.
    Extensions::WriteValue(writer, "l", std::int64_t{-5000000000});
    Extensions::WriteValue(writer, "u", std::uint64_t{18446744073709551615u});
    Extensions::WriteValue(writer, "d", 0.25);
    Extensions::WriteValue(writer, "s", "text");
    // A float is written as a quoted string, "1.5", while the double above stays the number 0.25.
    Extensions::WriteValue(writer, "f", 1.5f);  // not one of the typed forms: its text
    Extensions::WriteValue(writer, "ll", 7LL);
    Extensions::WriteArray(writer, "ints", std::vector<std::int32_t>{1, 2});
    Extensions::WriteArray(writer, "texts", std::vector<std::string>{"a"});
    // std::vector<bool> hands out proxy objects instead of references to bool, so its elements
    // need to be turned into real bools to be written as true and false.
    Extensions::WriteList(writer, "flags", std::vector<bool>{true, false});
    EXPECT_EQ(Extensions::EndJson(),
              R"({"b":true,"i":3,"l":-5000000000,"u":18446744073709551615,"d":0.25,"s":"text","f":"1.5","ll":7,)"
              R"("ints":[1,2],"texts":["a"],"flags":[true,false]})");

    EXPECT_FALSE(Extensions::EndJson().has_value());
    EXPECT_EQ(log.Count(kiln::LogType::Error, "EndJson: need to BeginJson() first!"), 1);
    EXPECT_THROW(Extensions::WriteValue(nullptr, "x", 1), std::invalid_argument);
    // Opens a new document inside the call. The exception for the null text leaves it open and
    // without any member, so the EndJson below returns "{}" and frees the shared document again.
    EXPECT_THROW(Extensions::WriteValue(writer = Extensions::BeginJson(true, false), "x", static_cast<const char*>(nullptr)),
                 std::invalid_argument);
    EXPECT_EQ(Extensions::EndJson(), "{}");
}

TEST_F(JsonExtensionsTest, SafeToJsonReportsTheCauseThenTheFailure) {
    struct Case {
        const char* name;
        Json node;
        std::string text;
        std::vector<std::string> messages;
    };
    // For a failing tree the handler first gets the cause found at the node, then the general
    // message, and the text comes back empty instead of half written. A null is a fault at each
    // level: as an element, as a member and as the root.
    const Case cases[] = {
        {"a whole tree", Parse(R"({"a":[1,2.5,"x",true,{"b":-3}]})"), R"({"a":[1,2.5,"x",true,{"b":-3}]})", {}},
        {"an absent element", Json::array({1, nullptr}), "", {"Null array element", "Failed to write json"}},
        {"an absent member", Parse(R"({"a":null})"), "", {"Null or invalid object value", "Failed to write json"}},
        {"an untyped root", Json(), "", {"Invalid JsonData", "Failed to write json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages;
        EXPECT_EQ(Extensions::SafeToJson(&c.node, [&](std::string_view m) { messages.emplace_back(m); }), c.text);
        EXPECT_EQ(messages, c.messages);
    }

    std::vector<std::string> messages;
    // An absent node is no failure: the text is empty, but the handler hears nothing.
    EXPECT_EQ(Extensions::SafeToJson(nullptr, [&](std::string_view m) { messages.emplace_back(m); }), "");
    EXPECT_TRUE(messages.empty());

    // SafeToJson needs the shared document too. While that is open it can only report that it
    // cannot write, and the log shows the refused BeginJson. The open document is left untouched,
    // so the EndJson at the end still finds it, empty.
    ASSERT_NE(Extensions::BeginJson(false, false), nullptr);  // the document is busy
    const Json one = 1;
    EXPECT_EQ(Extensions::SafeToJson(&one, [&](std::string_view m) { messages.emplace_back(m); }), "");
    EXPECT_EQ(messages, std::vector<std::string>{"Cannot write json"});
    EXPECT_EQ(log.Count(kiln::LogType::Error, "BeginJson: need to EndJson() first!"), 1);
    EXPECT_EQ(Extensions::EndJson(), "");
}

TEST_F(JsonExtensionsTest, WriteJsonDataStopsWhereTheHandlerSays) {
    const Json node = Parse(R"({"a":[1,null,2],"b":3})");
    PelkoEngine::JsonWriter writer(false);
    const Json* faultAt = nullptr;
    // Answering true still leaves the array unclosed; the document is then incomplete.
    EXPECT_TRUE(Extensions::WriteJsonData(&writer, &node, [&](const Json* at, std::string_view) {
        faultAt = at;
        return true;
    }));
    // The handler is given the array that holds the null, not the null element itself.
    EXPECT_EQ(faultAt, &node["a"]);
    // The 1 is written, the null stops the array, and neither the 2 nor the closing bracket
    // follows. Writing then goes on with "b" while the array is still open, hence the misplaced
    // comma.
    EXPECT_EQ(writer.ToString(), R"({"a":[1"b":,3})");
}

TEST_F(JsonExtensionsTest, DebugFormsListEveryNode) {
    const Json node = Parse(R"({"a":[1,2147483648],"b":{"c":null},"d":"x"})");
    // One line per node, each parent before its children. The type names are set flush right in a
    // column 14 characters wide, so the indentation depends on the length of the name and not on
    // the depth: "Array" has 9 spaces before it, "Int" 11.
    EXPECT_EQ(Extensions::ToDebug(&node, "Tree"),
              "Tree:\n"
              "        Object\n"
              "         Array\n"
              "           Int\n"
              "          Long\n"
              "        Object\n"
              "          None\n"
              "        String\n");
    EXPECT_EQ(Extensions::ToDebug(nullptr, std::nullopt), "");
    EXPECT_EQ(Extensions::PrettyPrint(Parse(R"({"a":[1]})")), "{\n    \"a\": [\n        1\n    ]\n}");
}

// Mutated outside texts: LoadJson never throws, and every read and tree
// operation on what it accepts runs clean.
TEST_F(JsonExtensionsTest, RandomTextLoadsAndReadsCleanly) {
    // The samples sit close to the limits of the typed reads, so small changes move them across:
    // -2147483649 is one below the 32-bit range, 18446744073709551616 one above the unsigned
    // 64-bit range, and 3.5e38 is too large for a float.
    const std::vector<std::string> samples = {
        R"({"name":"Zoë","level":3,"xp":12.5,"hats":[1,2,3],"on":true,"none":null,"cfg":{"a":{"b":"7"}}})",
        R"({"a":{"b":{"c":[{"d":1},{"e":[true,false]}]}},"n":-2147483649})",
        R"([1,-2,3.0e5,"x",{"k":"v"}])",
        R"({"big":9223372036854775807,"bigger":18446744073709551616,"f":3.5e38})",
    };
    // Holds the characters of JSON syntax, numbers and literals, the two bytes that form one UTF-8
    // character and can be torn apart, and \xff, which no valid UTF-8 text contains.
    const std::string alphabet = "{}[]:,\"\\0123456789.-+eEtrufalsn xabk\xc3\xa9\xff";
    const char* const paths[] = {"a.b.c", "cfg.a.b", "name", "hats", "a/b", "", "n", "big"};
    // The fixed seed repeats the same sequence of draws on each run, and the trace below prints
    // the text that was being handled when a check failed.
    std::mt19937 random(1153);
    int loaded = 0;
    for (int n = 0; n < 3000; ++n) {
        std::string text = samples[random() % samples.size()];
        text = testing_support::MutateText(std::move(text), random, alphabet, 4);
        SCOPED_TRACE(text);
        std::string error;
        const std::optional<Json> tree = Extensions::LoadJson(text, &error);
        if (!tree) {
            // Relies on the changed text not being empty, because LoadJson refuses an empty text
            // without an error message.
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++loaded;
        // Paths that are not found add null pointers to this list on purpose, so each reader below
        // is also called without a node.
        std::vector<const Json*> nodes = {&*tree};
        for (const char* path : paths) nodes.push_back(Extensions::JsonAtPath(&*tree, path));
        if (tree->is_structured())
            for (const Json& child : *tree) nodes.push_back(&child);
        // The results are ignored: most nodes have the wrong type for most readers, and the point
        // is that none of the calls throws.
        for (const Json* node : nodes) {
            std::optional<std::string> s;
            bool b = false;
            std::int32_t i = 0;
            std::int64_t l = 0;
            float f = 0.0f;
            double d = 0.0;
            (void)Extensions::TryGetStringValue(node, s, true);
            (void)Extensions::TryGetBoolValue(node, b, true, true);
            (void)Extensions::TryGetIntValue(node, i, true, true, true);
            (void)Extensions::TryGetLongValue(node, l, true, true, true);
            (void)Extensions::TryGetFloatValue(node, f, true);
            (void)Extensions::TryGetDoubleValue(node, d, true);
            (void)Extensions::TryGetIntChildValue(node, "level", i, true, true, true);
            (void)Extensions::TryGetString(node, "name", "");
        }
        // Merges the tree with itself; a tree that is not an object gives an empty object here.
        // The result may contain null members, so SafeToJson also takes its failure path, with no
        // handler to report to.
        const Json merged = Extensions::MergeJsonObjects(&*tree, &*tree);
        (void)Extensions::SafeToJson(&merged, {});
        (void)Extensions::ToDebug(&*tree, "t");
    }
    // Makes sure that the loop did not just collect refusals, in which case nothing after the load
    // would have been tested.
    EXPECT_GT(loaded, 0);
}

}  // namespace
