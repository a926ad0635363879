/*
 * Loads a scene over two existing objects and checks that just the one carrying DontDestroyOnLoad
 * is still alive.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/scene/DontDestroyOnLoad.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/TempContent.h"

namespace {

TEST(DontDestroyOnLoadTest, ItsObjectSurvivesASingleSceneLoad) {
    kiln::test::TempContent content;
    content.WriteScene("Next", R"({"objects": []})");
    content.WriteSettings({"Next"});
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    kiln::Ref<kiln::GameObject> kept = &world.CreateObject("Kept");
    kept->AddComponent<DontDestroyOnLoad>();
    // Serves as the control: its loss shows that the load really did clear the old objects.
    kiln::Ref<kiln::GameObject> dropped = &world.CreateObject("Dropped");
    ASSERT_TRUE(kiln::SceneManager::LoadScene("Next"));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
}

}  // namespace
