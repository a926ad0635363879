/*
 * Checks that a bundle parsed from text in memory makes its scenes and assets loadable by name,
 * and that input which is no bundle gives null and one error. The bundle text holds a scene, a
 * template and a text asset; the scene is reached through SceneManager and the assets through
 * LoadAsset. Unloading takes the scene name away again but leaves alone what was already made from
 * the bundle.
 */
#include "engine/scene/AssetBundle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/SceneProbe.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

const char* kBundle = R"({
    "scenes": {"Race1": {"objects": [{"id": 1, "name": "Track", "components": [{"type": "SceneProbe", "fields": {"label": "track"}}]}]}},
    "assets": {"Props/Cone": {"objects": [{"id": 1, "name": "Cone"}]}, "Notes": "from the bundle"}
})";

TEST(AssetBundleTest, ScenesAndAssetsOfALoadedBundleLoadByName) {
    TempContent content;
    World world;
    SceneManager::Initialise();
    content.WriteSettings({"Boot"});
    LogCapture log;
    EXPECT_FALSE(SceneManager::CanBeLoaded("Race1"));

    Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(std::string_view(kBundle), "Android/race1.assetbundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllScenePaths(), (std::vector<std::string>{"Scenes/Race1.scene.json"}));
    EXPECT_TRUE(SceneManager::CanBeLoaded("Race1"));   // no build-list entry needed
    ASSERT_TRUE(SceneManager::LoadScene("Race1"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Race1");
    EXPECT_NE(GameObject::Find("Track"), nullptr);

    Ref<TextAsset> notes = bundle->LoadAsset<TextAsset>("Notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text(), "from the bundle");
    // A repeated request returns the same object, not a second copy.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Notes"), notes.Get());
    // The entry is a plain string, so asking for it as a Prefab gives null, not a conversion.
    EXPECT_EQ(bundle->LoadAsset<Prefab>("Notes"), nullptr);
    Ref<Prefab> cone = bundle->LoadAsset<Prefab>("Props/Cone");
    ASSERT_TRUE(cone);
    EXPECT_EQ(Instantiate(*cone.Get())->name(), "Cone(Clone)");

    bundle->Unload(false);
    EXPECT_FALSE(bundle);
    EXPECT_TRUE(notes);                          // assets made from it stay
    // The build list names just Boot, so without the bundle the answer goes back to the false seen
    // at the start.
    EXPECT_FALSE(SceneManager::CanBeLoaded("Race1"));
    EXPECT_NE(GameObject::Find("Track"), nullptr);   // and so does the loaded scene
}

TEST(AssetBundleTest, AFileThatIsNotABundleLogsOneError) {
    TempContent content;
    World world;
    // This is valid JSON, but "scenes" is an array where a bundle has an object keyed by scene
    // name, so the shape is what gets it refused.
    content.Write("broken.assetbundle", "{\"scenes\": [1, 2]}");
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(content.path() + "/broken.assetbundle"), nullptr);
    EXPECT_EQ(AssetBundle::LoadFromFile(content.path() + "/absent.assetbundle"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "broken.assetbundle: not an asset bundle"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "absent.assetbundle' cannot be read"), 1);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

}  // namespace
}  // namespace kiln::test
