/*
 * Checks that a component writes its sleep setting to the static platform timeout on activation,
 * not when it is added.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/SleepTimeout.h"
#include "engine/test/World.h"

#include "foundation/scene/SetScreenSleepTimeout.h"

#include <gtest/gtest.h>

namespace {

TEST(SetScreenSleepTimeoutTest, AppliesItsSettingWhenCreated) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Sleep");
    // Kept inactive so the field can be set before the component wakes.
    object.SetActive(false);
    object.AddComponent<SetScreenSleepTimeout>()->_sleepTimeout = SetScreenSleepTimeout::ESleepTimeout::NEVER_SLEEP;
    EXPECT_EQ(kiln::SleepTimeout::value(), kiln::SleepTimeout::SystemSetting);
    object.SetActive(true);
    EXPECT_EQ(kiln::SleepTimeout::value(), kiln::SleepTimeout::NeverSleep);
    // The default setting overwrites the NeverSleep left by the first object.
    world.CreateObject("Default").AddComponent<SetScreenSleepTimeout>();
    EXPECT_EQ(kiln::SleepTimeout::value(), kiln::SleepTimeout::SystemSetting);
}

}  // namespace
