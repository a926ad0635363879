/*
 * Drives a streaming JSON writer call by call and checks both the text it builds and its optional
 * check of call order. The writer puts in commas and colons itself, so callers only announce
 * starts, names, values and ends. The second test runs the same misplaced calls against a
 * validating and a lenient writer.
 */
#include "foundation/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using PelkoEngine::JsonWriter;

TEST(JsonWriterTest, PlacesSeparatorsAndWritesInvariantValues) {
    JsonWriter writer;
    writer.WriteObjectStart();
    writer.WritePropertyName("n");
    writer.Write(0.5);
    writer.WritePropertyName("big");
    // Needs the full unsigned 64-bit range; going through a signed or floating type would change
    // the digits.
    writer.Write(std::numeric_limits<std::uint64_t>::max());
    writer.WritePropertyName("neg");
    writer.Write(-7);
    writer.WritePropertyName("list");
    writer.WriteArrayStart();
    writer.Write(true);
    writer.WriteNull();
    // JSON has no NaN, so it is written as null, just like the WriteNull before it.
    writer.Write(std::nan(""));
    writer.WriteObjectStart();
    writer.WriteObjectEnd();
    writer.WriteArrayEnd();
    writer.WritePropertyName("quote\"d");
    // The newline is escaped, and the lone 0xff byte, which is not valid UTF-8, is replaced by
    // U+FFFD, the bytes EF BF BD.
    writer.Write("line\nbreak \xff");
    writer.WriteObjectEnd();
    EXPECT_EQ(writer.ToString(),
              "{\"n\":0.5,\"big\":18446744073709551615,\"neg\":-7,\"list\":[true,null,null,{}],"
              "\"quote\\\"d\":\"line\\nbreak \xEF\xBF\xBD\"}");
}

TEST(JsonWriterTest, ValidationRefusesCallsOutOfPlace) {
    struct Case {
        const char* name;
        std::function<void(JsonWriter&)> calls;
    };
    // In each sequence the last call is the misplaced one; those before it only set up the state.
    const Case cases[] = {
        {"value in an object without a name",
         [](JsonWriter& w) {
             w.WriteObjectStart();
             w.Write(1);
         }},
        {"name outside an object",
         [](JsonWriter& w) {
             w.WriteArrayStart();
             w.WritePropertyName("a");
         }},
        {"two names in a row",
         [](JsonWriter& w) {
             w.WriteObjectStart();
             w.WritePropertyName("a");
             w.WritePropertyName("b");
         }},
        {"end of the wrong kind",
         [](JsonWriter& w) {
             w.WriteArrayStart();
             w.WriteObjectEnd();
         }},
        {"end with nothing open", [](JsonWriter& w) { w.WriteArrayEnd(); }},
        {"object end where a value is due",
         [](JsonWriter& w) {
             w.WriteObjectStart();
             w.WritePropertyName("a");
             w.WriteObjectEnd();
         }},
        {"second top-level value",
         [](JsonWriter& w) {
             w.Write(1);
             w.Write(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor flag turns the order checks on. Without it the same calls must go
        // through without an exception, whatever text they produce.
        JsonWriter validating(true);
        EXPECT_THROW(c.calls(validating), std::logic_error);
        JsonWriter lenient(false);
        EXPECT_NO_THROW(c.calls(lenient));
    }
}

}  // namespace
