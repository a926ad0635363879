/*
 * Checks that a component calls its assigned function once per frame, does nothing without one,
 * and survives a scene load.
 */
#include "foundation/ui/UpdateForwarder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateForwarderTest, CallsItsFunctionEachFrameAcrossASceneLoad) {
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    kiln::GameObject& object = world.CreateObject("Forwarder");
    kiln::Ref<UpdateForwarder> forwarder = object.AddComponent<UpdateForwarder>();
    world.Step(1);   // no function yet: nothing to call

    int calls = 0;
    forwarder->OnUpdateFunction = [&calls] { ++calls; };
    world.Step(2);
    EXPECT_EQ(calls, 2);

    ASSERT_TRUE(kiln::SceneManager::LoadScene("Empty"));
    // The reference tests false once its component is destroyed, so this proves that the load kept
    // it. The count then goes on from 2 to 5.
    ASSERT_TRUE(forwarder);
    world.Step(3);
    EXPECT_EQ(calls, 5);
}

TEST(UpdateForwarderTest, AFunctionMayClearItself) {
    kiln::test::World world;
    kiln::Ref<UpdateForwarder> forwarder = world.CreateObject("Forwarder").AddComponent<UpdateForwarder>();
    int calls = 0;
    forwarder->OnUpdateFunction = [&calls, forwarder] {
        ++calls;
        // Clears the function while it is running; the second and third frames find none, so the
        // count stays at 1.
        forwarder->OnUpdateFunction = nullptr;
    };
    world.Step(3);
    EXPECT_EQ(calls, 1);
}

}  // namespace
