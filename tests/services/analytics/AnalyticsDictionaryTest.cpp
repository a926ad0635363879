/*
 * Pins how analytics values are turned into text and how the dictionary orders its keys, since
 * back-ends and other tests depend on both. The dictionary behaves like an ordered list with
 * unique keys, and it can be copied out as text or as JSON.
 */
#include "services/analytics/AnalyticsDictionary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace {

using PelkoEngine::Analytics::AnalyticsDictionary;
using PelkoEngine::Analytics::AnalyticsValue;
using PelkoEngine::Analytics::TextDictionary;
using PelkoEngine::Analytics::TextForm;

TEST(AnalyticsDictionaryTest, TextFormsAreTheOnesTextBackEndsSend) {
    const struct {
        AnalyticsValue value;
        const char* text;
    } cases[] = {
        {4, "4"},       {std::int64_t{-9898989}, "-9898989"},
        {true, "True"}, {false, "False"},
        {"Cap", "Cap"}, {"", ""},
        {nullptr, ""},  {1.5, "1.5"},
        {0.1f, "0.1"},  // not the float's widened digits
        {0.1, "0.1"},
    };
    // Null and the empty string give the same text, so a back-end that only gets text can't tell
    // them apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextForm(c.value), c.text);
    }
}

TEST(AnalyticsDictionaryTest, KeysStayUniqueAndKeepTheirFirstPlace) {
    // The second "b" overwrites the value but not the position, so the result is b=3 and then a=2.
    AnalyticsDictionary data{{"b", 1}, {"a", 2}, {"b", 3}};
    EXPECT_EQ(data, (AnalyticsDictionary{{"b", 3}, {"a", 2}}));
    data.Set("a", nullptr);  // a null value is a value here
    ASSERT_NE(data.Find("a"), nullptr);
    EXPECT_TRUE(data.Find("a")->IsNull());
    EXPECT_TRUE(data.Remove("b"));
    EXPECT_FALSE(data.Remove("b"));
    // Removing a key gives up its place, so "b" now comes back behind "a".
    data.Set("b", "back");
    EXPECT_EQ(data.CopyAsText(), (TextDictionary{{"a", ""}, {"b", "back"}}));
    // JSON keeps the null that the text copy above flattened to an empty string.
    EXPECT_EQ(data.ToJson().dump(), R"({"a":null,"b":"back"})");
}

}  // namespace
