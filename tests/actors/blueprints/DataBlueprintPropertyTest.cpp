/*
 * Tests how a single blueprint property turns its stored lists into values. Scalar properties are
 * converted when read, while array properties are converted into a cache when they are attached,
 * which the tests do by calling OnBlueprintManagerInitialise themselves. Other cases cover missing
 * values, a type without a value list, and the check that a property's type fits a reflected
 * member type. Log capture matters throughout, since misuse is reported as an error and answered
 * with a default or nothing.
 */
#include "actors/blueprints/DataBlueprintProperty.h"

#include "tests/actors/blueprints/BlueprintTestData.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using namespace blueprint_test;
using Value = DataBlueprintProperty::Value;
using PelkoEngine::ReflectedType;

bool Same(const Value& a, const Value& b) { return DataBlueprintProperty::IsSameValue(a, b); }

TEST(DataBlueprintPropertyTest, ArrayValuesAreCachedInOrderAndTheCacheIsReadOnly) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    DataBlueprintProperty tags = Text("Tags", ValueType::String, {"first", "second"}, true);
    tags.OnBlueprintManagerInitialise(nullptr);
    // The accessor hands out a const list, so the cast is needed to reach the mutators and show
    // that they change nothing.
    DataBlueprintProperty::CachedObjectList& values = const_cast<DataBlueprintProperty::CachedObjectList&>(*tags._pValues());
    // Add answers -1, meaning no index was given out; together with Clear and RemoveAt it must
    // leave the count at 2.
    EXPECT_EQ(values.Add(Value(std::string("third"))), -1);
    values.Clear();
    values.RemoveAt(0);
    ASSERT_EQ(values.Count(), 2);
    EXPECT_TRUE(Same(values[0], Value(std::string("first"))));
    EXPECT_EQ(values.IndexOf(Value(std::string("second"))), 1);

    // Only the source list changes here. The cache keeps its two old entries until the second
    // attach rebuilds it with the single new one.
    tags._valuesString = {"changed"};
    EXPECT_EQ(tags._pValues()->Count(), 2) << "not refreshed until attached again";
    tags.OnBlueprintManagerInitialise(nullptr);
    EXPECT_EQ(tags._pValues()->Count(), 1);

    // Each accessor serves one shape only: the single-value one gives an empty variant for an
    // array, and the list one gives null for a scalar. Each misuse logs one error, as counted
    // below.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(tags._pValue()));
    DataBlueprintProperty single = Float("Speed", {2.0f});
    EXPECT_EQ(single._pValues(), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[DataBlueprintPropery] Using _pValue when property is array.  Use _pValues instead"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[DataBlueprintPropery] Using _pValues when property is not array.  Use _pValue instead"), 1);
}

TEST(DataBlueprintPropertyTest, ValuesAreConvertedByTheirType) {
    kiln::test::TempContent content;
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    content.WritePrefab("Actors/Grunt", R"({"objects": [{"id": 1, "name": "Grunt"}]})");
    kiln::test::LogCapture log;

    DataBlueprintProperty prefab = Text("Body", ValueType::Prefab, {"Actors/Grunt"});
    // No attach step is needed before this read, because a scalar is converted on demand.
    const Value body = prefab._pValue();
    ASSERT_TRUE(std::holds_alternative<kiln::Ref<kiln::Object>>(body));
    // Compares object identity: the property must yield the same prefab object that a direct load
    // returns, not a second copy.
    EXPECT_EQ(std::get<kiln::Ref<kiln::Object>>(body).Get(), kiln::Resources::Load<kiln::Prefab>("Actors/Grunt"));

    DataBlueprintProperty missingClip = Text("Shout", ValueType::AudioClip, {"Audio/None"});
    EXPECT_FALSE(std::get<kiln::Ref<kiln::Object>>(missingClip._pValue())) << "a missing asset reads as none";
    // Any non-zero integer reads as true, so -3 gives true as a Bool and stays -3 as an Int.
    EXPECT_TRUE(Same(Int("Flag", ValueType::Bool, {-3})._pValue(), Value(true)));
    EXPECT_TRUE(Same(Int("Count", ValueType::Int, {-3})._pValue(), Value(std::int32_t{-3})));
    // A Blueprint property yields the name it stores and does not resolve it; no manager is
    // involved here.
    EXPECT_TRUE(Same(Text("Next", ValueType::Blueprint, {"Other"})._pValue(), Value(std::string("Other"))));

    DataBlueprintProperty prefabs = Text("Bodies", ValueType::Prefab, {"Actors/Grunt", "Actors/None"}, true);
    prefabs.OnBlueprintManagerInitialise(nullptr);
    // The missing second prefab keeps its slot as an empty reference, so positions in the cache
    // still match those in the source list.
    ASSERT_EQ(prefabs._pValues()->Count(), 2);
    EXPECT_TRUE(std::get<kiln::Ref<kiln::Object>>((*prefabs._pValues())[0]));
    EXPECT_FALSE(std::get<kiln::Ref<kiln::Object>>((*prefabs._pValues())[1]));
}

TEST(DataBlueprintPropertyTest, MissingValuesAndUnknownTypesAreReportedAndGiveDefaults) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    EXPECT_TRUE(Same(Float("Speed", {})._pValue(), Value(0.0f)));
    EXPECT_TRUE(Same(Text("Name", ValueType::String, {})._pValue(), Value(std::string())));
    EXPECT_TRUE(Same(Int("Flag", ValueType::Bool, {})._pValue(), Value(false))) << "the default is converted too";
    // One error for each of the three reads above: the float, the text and the flag.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "has no value at index 0"), 3);

    // Forces a value outside the handled types. One read then logs two errors that differ only in
    // their prefix, so both are counted separately.
    DataBlueprintProperty odd = Property("Odd", static_cast<ValueType>(5));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(odd._pValue()));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[Blueprint] No value list for type: 5"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[Blueprints] No value list for type: 5"), 1);
    EXPECT_FALSE(odd._pSystemType());
}

TEST(DataBlueprintPropertyTest, MemberTypeMustMatchTheValueTypeExactly) {
    struct Case {
        const char* name;
        ValueType type;
        bool isArray;
        ReflectedType member;
        bool expected;
    };
    // There is no widening or conversion between types: float does not fit double, and Bool does
    // not fit an integer although it is stored as one. The array flag must agree with the member
    // as well, in both directions.
    const Case cases[] = {
        {"float to float", ValueType::Float, false, ReflectedType::Of<float>(), true},
        {"float to double", ValueType::Float, false, ReflectedType::Of<double>(), false},
        {"int to int", ValueType::Int, false, ReflectedType::Of<std::int32_t>(), true},
        {"bool to int", ValueType::Bool, false, ReflectedType::Of<std::int32_t>(), false},
        {"blueprint to text", ValueType::Blueprint, false, ReflectedType::Of<std::string>(), true},
        {"prefab to template", ValueType::Prefab, false, ReflectedType::Of<kiln::Ref<kiln::Prefab>>(), true},
        {"audio to template", ValueType::AudioClip, false, ReflectedType::Of<kiln::Ref<kiln::Prefab>>(), false},
        {"float array to float list", ValueType::Float, true, ReflectedType::Of<std::vector<float>>(), true},
        {"float array to one float", ValueType::Float, true, ReflectedType::Of<float>(), false},
        {"one float to a float list", ValueType::Float, false, ReflectedType::Of<std::vector<float>>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Property("P", c.type, c.isArray).DoesMatchSystemType(c.member), c.expected);
    }
}

}  // namespace
