/*
 * Checks that the sleep timeout holds the value last set, replaces unknown negative values with
 * the system setting, and returns to that setting in a new world.
 */
#include "engine/platform/SleepTimeout.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

TEST(SleepTimeoutTest, KeepsTheChosenValueUntilTheNextWorld) {
    {
        kiln::test::World world;
        EXPECT_EQ(kiln::SleepTimeout::value(), kiln::SleepTimeout::SystemSetting);
        kiln::SleepTimeout::Set(kiln::SleepTimeout::NeverSleep);
        EXPECT_TRUE(kiln::SleepTimeout::keepsScreenOn());
        kiln::SleepTimeout::Set(30);
        EXPECT_EQ(kiln::SleepTimeout::value(), 30);
        EXPECT_FALSE(kiln::SleepTimeout::keepsScreenOn());
        kiln::SleepTimeout::Set(-7);
        EXPECT_EQ(kiln::SleepTimeout::value(), kiln::SleepTimeout::SystemSetting) << "unknown special values";
        // Leaves a non-default value behind, so the check in the next world proves a reset.
        kiln::SleepTimeout::Set(kiln::SleepTimeout::NeverSleep);
    }
    kiln::test::World next;
    EXPECT_EQ(kiln::SleepTimeout::value(), kiln::SleepTimeout::SystemSetting);
}

}  // namespace
