/*
 * Tests the blueprint manager singleton as it fills itself from its asset in the resource store.
 * Each test sets up temporary content, a world and the scene manager, then starts a log capture,
 * so the first lookup happens while warnings are being counted. One test writes an asset and
 * follows it from JSON through inheritance, blueprint references and cached arrays. The other
 * writes none and expects an empty answer with a single warning.
 */
#include "actors/blueprints/BlueprintManager.h"

#include "actors/blueprints/DataBlueprint.h"

#include "engine/runtime/Debug.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DataBlueprints::BlueprintManager;
using DataBlueprints::DataBlueprint;

TEST(BlueprintManagerTest, AssetFromTheResourceStoreIsAttachedWhenLoaded) {
    kiln::test::TempContent content;
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    kiln::test::LogCapture log;
    // Order matters in this list: Actor is 0, the full Grunt 1, Brain 2 and the empty Grunt 3.
    // Value types are given both by name and as a number, so the loader must take either form.
    content.Write("Resources/BlueprintManager.asset.json", R"({"type": "BlueprintManager", "fields": {"_blueprintList": {"_listInternal": [
        {"_name": "Actor", "_properties": [{"_name": "RangeArrival", "_valueType": "Float", "_valuesFloat": [1.5]}]},
        {"_name": "Grunt", "_parentBlueprintName": "Actor", "_properties": [
            {"_name": "BrainBlueprint", "_valueType": "Blueprint", "_valuesString": ["Brain"]},
            {"_name": "Tags", "_valueType": 3, "_isArray": true, "_valuesString": ["a", "b"]}]},
        {"_name": "Brain", "_properties": [{"_name": "BrainClassName", "_valueType": "String", "_valuesString": ["BrainActorBase"]}]},
        {"_name": "Grunt", "_properties": []}
    ]}}})");

    const DataBlueprint* grunt = BlueprintManager::GetBlueprint("Grunt");
    ASSERT_NE(grunt, nullptr);
    EXPECT_EQ(grunt->GetFloat("RangeArrival"), 1.5f) << "inherits without any further set-up";
    // Two is the number of properties in the first Grunt; the later one has none, and the
    // inherited RangeArrival is not counted.
    EXPECT_EQ(grunt->_properties.size(), 2u) << "the first of two same-named blueprints wins";
    const DataBlueprint* brain = nullptr;
    ASSERT_TRUE(grunt->TryGetBlueprint("BrainBlueprint", brain));
    EXPECT_EQ(brain->GetString("BrainClassName"), std::optional<std::string>("BrainActorBase"));
    EXPECT_EQ(grunt->GetProperty("Tags", false)->_pValues()->Count(), 2) << "caches filled at load";

    EXPECT_EQ(BlueprintManager::GetBlueprint(""), nullptr);
    // The read-only list keeps the duplicate Grunt, which the lookup by name never returns, so it
    // counts 4 and not 3.
    EXPECT_EQ(BlueprintManager::_pBlueprintsReadOnly()->Count(), 4);
    EXPECT_EQ((*BlueprintManager::_pBlueprintsReadOnly())[2]._pName(), "Brain");
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0);
}

TEST(BlueprintManagerTest, WithoutAnAssetEveryLookupAnswersNone) {
    kiln::test::TempContent content;
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    kiln::test::LogCapture log;
    EXPECT_EQ(BlueprintManager::GetBlueprint("Grunt"), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "PelkoScriptableSingleton instance of type [DataBlueprints.BlueprintManager]"), 1);
}

}  // namespace
