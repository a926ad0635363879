/*
 * Checks how a singleton asset is found: in the resource store, in the list on a reference object
 * in the scene, or, when neither has it, by making one with default field values after a warning.
 * An AssetWorld gives each test its own content and world and zeroes the initialise count, so it
 * is built before the first lookup. The last test asks the reference list directly which entry
 * wins and how long the list it took over stays in force.
 */
#include "foundation/singletons/PelkoScriptableSingleton.h"

#include "foundation/singletons/PelkoScriptableObjectReference.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ConfigProbe final : public PelkoScriptableSingleton<ConfigProbe> {
    KILN_COMPONENT(ConfigProbe, PelkoScriptableSingleton<ConfigProbe>);

public:
    static void Reflect(kiln::TypeBuilder<ConfigProbe>& type) { type.Field("value", &ConfigProbe::value); }

    int value = 1;
    // Shared by the whole test process, so without the reset in AssetWorld the exact counts
    // expected below would depend on which tests ran before.
    inline static int initialiseCount = 0;

protected:
    void Initialise() override { ++initialiseCount; }
};

class OtherAsset final : public kiln::ScriptableObject {
    KILN_COMPONENT(OtherAsset, kiln::ScriptableObject);
};

struct AssetWorld {
    AssetWorld() {
        ConfigProbe::initialiseCount = 0;
        kiln::SceneManager::Initialise();
    }
    // A reference object in the scene listing `assets`.
    PelkoScriptableObjectReference& AddReference(std::vector<kiln::Ref<kiln::ScriptableObject>> assets) {
        auto* reference = world.CreateObject("References").AddComponent<PelkoScriptableObjectReference>();
        reference->_scriptableObjects = std::move(assets);
        return *reference;
    }
    ConfigProbe* MakeProbe(int value) {
        auto* probe = kiln::ScriptableObject::CreateInstance<ConfigProbe>();
        probe->value = value;
        return probe;
    }

    // Declared before the world because members are destroyed in reverse order: the world ends
    // while its content is still there.
    kiln::test::TempContent content;
    kiln::test::World world;
};

const char* kMissingWarning = "PelkoScriptableSingleton instance of type [";

TEST(PelkoScriptableSingletonTest, AssetInTheResourceStoreIsTakenUpAndInitialisedOnce) {
    AssetWorld w;
    kiln::test::LogCapture log;
    w.content.Write("Resources/ConfigProbe.asset.json", R"({"type": "ConfigProbe", "fields": {"value": 7}})");
    // Asking whether an instance exists does not load one, even with the asset file already
    // written; the _pInstance call below does that.
    EXPECT_FALSE(ConfigProbe::_pExists());
    ASSERT_NE(ConfigProbe::_pInstance(), nullptr);
    EXPECT_EQ(ConfigProbe::_pInstance()->value, 7);
    EXPECT_EQ(ConfigProbe::initialiseCount, 1);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, kMissingWarning), 0);
}

TEST(PelkoScriptableSingletonTest, AssetOnlyInTheReferenceListIsFoundThereWithoutAWarning) {
    AssetWorld w;
    kiln::test::LogCapture log;
    ConfigProbe* listed = w.MakeProbe(5);
    // The asset of another type comes first, so the lookup has to pass over it by type and cannot
    // simply take the front entry.
    w.AddReference({kiln::ScriptableObject::CreateInstance<OtherAsset>(), listed});
    EXPECT_EQ(ConfigProbe::_pInstance(), listed);
    EXPECT_EQ(ConfigProbe::initialiseCount, 1);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, kMissingWarning), 0);
}

TEST(PelkoScriptableSingletonTest, MissingAssetIsMadeWithDefaultsAfterAWarningAndRemadeOnceDestroyed) {
    AssetWorld w;
    kiln::test::LogCapture log;
    ConfigProbe* made = ConfigProbe::_pInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 1);
    EXPECT_EQ(log.Count(kiln::LogType::Warning,
                        kMissingWarning + ConfigProbe::StaticType().fullName() +
                            "] couldn't be found. Does it exist? Is it in a Resources folder, or has it been added to "
                            "the PelkoScriptableObjectReference?"),
              1);
    EXPECT_EQ(ConfigProbe::initialiseCount, 1);

    kiln::DestroyImmediate(made);
    EXPECT_FALSE(ConfigProbe::_pExists());
    ASSERT_NE(ConfigProbe::_pInstance(), nullptr);
    EXPECT_EQ(ConfigProbe::initialiseCount, 2) << "each asset taken up is initialised";
}

TEST(PelkoScriptableObjectReferenceTest, FirstOfTheTypeWinsAndTheListIsHandedOverOnce) {
    AssetWorld w;
    ConfigProbe* dead = w.MakeProbe(0);
    ConfigProbe* first = w.MakeProbe(1);
    ConfigProbe* second = w.MakeProbe(2);
    PelkoScriptableObjectReference& reference = w.AddReference({dead, first, second});
    // Destroyed only after it was listed, which leaves a dead entry at the front that the lookup
    // must skip to reach `first`.
    kiln::DestroyImmediate(dead);
    EXPECT_EQ(PelkoScriptableObjectReference::GetScriptableObject<ConfigProbe>(), first);
    EXPECT_TRUE(reference._scriptableObjects.empty());

    reference._scriptableObjects = {second};   // too late: the first lookup fixed the list
    EXPECT_EQ(PelkoScriptableObjectReference::GetScriptableObject<ConfigProbe>(), first);
    EXPECT_EQ(PelkoScriptableObjectReference::GetScriptableObject<OtherAsset>(), nullptr);

    // Has to come before the destruction below: the object must be allowed to go, or the list
    // taken from it would stay in force.
    ASSERT_TRUE(kiln::Reflection::SetField(reference, "_allowBeingDestroyed", true));
    kiln::DestroyImmediate(&reference.gameObject());   // forgets the copy
    w.AddReference({second});
    EXPECT_EQ(PelkoScriptableObjectReference::GetScriptableObject<ConfigProbe>(), second);
}

}  // namespace
