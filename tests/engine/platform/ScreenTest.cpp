/*
 * Checks the simulated screen of a headless world: its defaults, its setters, the refusal of bad
 * sizes and the return to defaults in the next world.
 */
#include "engine/platform/Screen.h"

#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

TEST(ScreenTest, HeadlessDefaultsAndSettersWithResetPerWorld) {
    {
        World world;
        EXPECT_EQ(Screen::width(), 1280);
        EXPECT_EQ(Screen::height(), 720);
        EXPECT_FLOAT_EQ(Screen::dpi(), 160);
        EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1280, 720));

        Screen::SetResolution(1080, 1920);
        Screen::SetDpi(420);
        Screen::SetSafeArea({0, 100, 1080, 1700});
        EXPECT_EQ(Screen::width(), 1080);
        EXPECT_EQ(Screen::height(), 1920);
        EXPECT_FLOAT_EQ(Screen::dpi(), 420);
        EXPECT_EQ(Screen::safeArea(), Rect(0, 100, 1080, 1700));

        Screen::SetResolution(1000, 1000);  // the safe area is clipped to the new size
        // The area ran from y 100 to 1800 and was 1080 wide. On a 1000 by 1000 screen that leaves
        // a width of 1000 and a height of 1000 - 100 = 900.
        EXPECT_EQ(Screen::safeArea(), Rect(0, 100, 1000, 900));
        // An empty rectangle drops the custom area, and the whole screen counts as safe again.
        Screen::SetSafeArea({});
        EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1000, 1000));
    }
    World world;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_FLOAT_EQ(Screen::dpi(), 160);
}

TEST(ScreenTest, BadSizesAreRefused) {
    World world;
    LogCapture log;
    // One bad side refuses the whole call, so the valid height of 500 is not taken either.
    Screen::SetResolution(0, 500);
    Screen::SetDpi(-1);
    EXPECT_EQ(log.Count(LogType::Assert), 2);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_FLOAT_EQ(Screen::dpi(), 160);
}

}  // namespace
}  // namespace kiln::test
