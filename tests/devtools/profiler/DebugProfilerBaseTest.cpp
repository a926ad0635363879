/*
 * Covers three profiling pieces: a component that measures frames and draws the result in a share
 * of the screen, the persistent main profiler built on first request, and a tracker that counts
 * frames over a fixed window. The component passes section calls on to its profiler while enabled
 * and ignores them while disabled. Time is advanced by stepping the world with chosen frame
 * lengths, so the measured milliseconds and frame rates are exact.
 */
#include "devtools/profiler/DebugProfilerBase.h"

#include "devtools/profiler/FrameRateTracker.h"
#include "devtools/profiler/MainProfiler.h"

#include "engine/core/FindObjectsOfTypeAll.h"
#include "engine/gui/GUI.h"
#include "engine/platform/Screen.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PelkoEngine::DebugProfilerBase;
using PelkoEngine::FrameRateTracker;
using PelkoEngine::MainProfiler;

TEST(DebugProfilerBaseTest, EachGuiPassDrawsTheFrameInTheScreenShareOfItsRect) {
    // norm is a rectangle in fractions of the screen and screen is the same one in pixels. At 1920
    // by 1080, {0.5, 0, 0.5, 0.25} becomes x = 960, width = 960 and height = 270.
    struct Case {
        kiln::Rect norm;
        kiln::Rect screen;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1920.0f, 1080.0f}},
        {{0.5f, 0.0f, 0.5f, 0.25f}, {960.0f, 0.0f, 960.0f, 270.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.norm.x);
        // Made anew for each case, so the first profiler's drawn text cannot satisfy the second
        // case.
        kiln::test::World world;
        kiln::Screen::SetResolution(1920, 1080);
        DebugProfilerBase& profiler = *world.CreateObject("Profiler").AddComponent<DebugProfilerBase>();
        profiler._pOutputRectNorm(c.norm);
        world.Step(2, 0.02f);
        const kiln::Rect drawn = profiler._pOutputRectScreen();
        EXPECT_FLOAT_EQ(drawn.x, c.screen.x);
        EXPECT_FLOAT_EQ(drawn.y, c.screen.y);
        EXPECT_FLOAT_EQ(drawn.width, c.screen.width);
        EXPECT_FLOAT_EQ(drawn.height, c.screen.height);
        // The second pass shows the one frame measured since the first.
        bool found = false;
        for (const kiln::GUI::DrawnText& text : kiln::GUI::LastPassTexts()) found = found || text.text == "root:20.00ms\n";
        EXPECT_TRUE(found);
    }
}

TEST(DebugProfilerBaseTest, SwitchedOffItLeavesTheProfilerAlone) {
    kiln::test::World world;
    DebugProfilerBase& component = *world.CreateObject("Profiler").AddComponent<DebugProfilerBase>();
    world.Step();
    component._pIsEnabled(false);
    component.BeginSection("Ignored");
    component.SetInt("x", 1);
    // The section stays at the root because BeginSection was dropped while disabled; the same call
    // after switching back on does move it.
    EXPECT_EQ(component._pProfiler()->_pCurrSection()->_pLabel(), "root");
    component._pIsEnabled(true);
    component.BeginSection("Measured");
    EXPECT_EQ(component._pProfiler()->_pCurrSection()->_pLabel(), "Measured");
}

TEST(MainProfilerTest, IsMadeOnceSwitchedOffAndKept) {
    kiln::test::World world;
    MainProfiler* first = MainProfiler::_pInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MainProfiler::_pInstance(), first);
    // Counts the live instances, so a second one created by the repeated call would show here even
    // if the first pointer were returned.
    EXPECT_EQ(kiln::FindObjectsOfTypeAll<MainProfiler>().size(), 1u);
    EXPECT_EQ(first->gameObject().name(), "PelkoEngine.MainProfiler");
    EXPECT_FALSE(first->_pIsEnabled());
    EXPECT_NE(first->_pProfiler(), nullptr);
    EXPECT_EQ(first->gameObject().scene().name(), "DontDestroyOnLoad");
    first->_pIsEnabled(true);
    EXPECT_TRUE(MainProfiler::_pInstance()->_pIsEnabled());
}

TEST(FrameRateTrackerTest, CountsFramesOverTheNominalPeriod) {
    kiln::test::World world;
    world.Step();
    {
        FrameRateTracker fresh;   // its window ended at 0
        fresh.Update();
        // The first update already closes the window, having counted one frame: 1 / 0.5 = 2.
        EXPECT_FLOAT_EQ(fresh._pCurrentFps(), 2.0f);
    }
    // A zero or negative period falls back to the default of half a second, which keeps the rate's
    // divisor positive.
    EXPECT_FLOAT_EQ(FrameRateTracker(-1.0f)._pMeasurePeriod(), 0.5f);
    EXPECT_FLOAT_EQ(FrameRateTracker(0.0f)._pMeasurePeriod(), 0.5f);

    FrameRateTracker tracker;
    // Starts the window at the present time; without it the first update would close the window at
    // once, as for the fresh tracker above.
    tracker.Reset();
    for (int frame = 1; frame <= 30; ++frame) {
        world.StepFrame(0.0165f);
        tracker.Update();
    }
    EXPECT_FLOAT_EQ(tracker._pCurrentFps(), 0.0f);   // 0.495 s: the window is still open
    world.StepFrame(0.0165f);
    tracker.Update();
    // Frame 31 brings the time to 0.5115 s and closes the window. The count is divided by the
    // nominal 0.5 s, giving 62; dividing by the elapsed time would give about 60.6.
    EXPECT_FLOAT_EQ(tracker._pCurrentFps(), 62.0f);
}

}  // namespace
