/*
 * Shows the placeholder screen in a simulated world and counts frames until the facade reports
 * another current screen. The first test feeds scripted input before each step and compares the
 * frame of the change with a table; the second reads the show timer while the time scale changes.
 * Both register the screen before the world begins and show it afterwards.
 */
#include "game/screens/ScreenPrototype.h"

#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ProbeScreen;
using screentest::ScreenWorld;

// Frames of 0.02 s: the timer reads 0.02 x frames.
TEST(ScreenPrototypeTest, MovesOnAfterFourSecondsOrAfterOneWhileTouchedOrAKeyIsHeld) {
    struct Case {
        const char* name;
        std::function<void(kiln::ScriptedInputSource&, int frame)> input;  // before each frame
        // The timer counts from the show, not from the touch: a touch at 0.5 s still ends at 1 s
        // (frame 50), while one at 2 s is already past that mark and ends at once (frame 100).
        int lastFrameStill;  // the last frame after which the placeholder is still current
    };
    const Case cases[] = {
        {"untouched", [](kiln::ScriptedInputSource&, int) {}, 200},
        {"touched from 0.5 s", [](kiln::ScriptedInputSource& in, int f) { if (f == 25) in.BeginTouch(1, {10, 10}); }, 50},
        {"key held from the start", [](kiln::ScriptedInputSource& in, int f) { if (f == 0) in.PressKey(kiln::KeyCode::Space); }, 50},
        {"tapped at 0.5 s only",
         [](kiln::ScriptedInputSource& in, int f) {
             if (f == 25) in.BeginTouch(1, {10, 10});
             if (f == 30) in.EndTouch(1);
         },
         200},
        {"touched from 2 s", [](kiln::ScriptedInputSource& in, int f) { if (f == 100) in.BeginTouch(1, {10, 10}); }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld w;
        ScreenPrototype& prototype = w.AddScreen<ScreenPrototype>("ScreenPrototype");
        w.AddScreen("ScreenDevFrontEnd");
        w.Begin();
        w.Facade().ShowScreen(&prototype, true, false);
        auto current = [&] { return w.Facade()._pCurrentScreen()->_pScreenName(); };
        int frame = 0;
        // The bound lies above the longest expected wait of 200 frames, so a screen that never
        // moves on fails the checks instead of looping for ever.
        for (; frame < 260 && current() == "ScreenPrototype"; ++frame) {
            c.input(w.world.input(), frame);
            w.world.Step(1);
        }
        EXPECT_EQ(current(), "ScreenDevFrontEnd");
        // The frame whose step made the change: one past the last frame still on the placeholder.
        EXPECT_NEAR(frame, c.lastFrameStill + 1, 1) << "changed after frame " << frame;
    }
}

TEST(ScreenPrototypeTest, TheTimerRunsOnGameTimeAndRestartsOnEachShow) {
    ScreenWorld w;
    ScreenPrototype& prototype = w.AddScreen<ScreenPrototype>("ScreenPrototype");
    w.Begin();
    w.Facade().ShowScreen(&prototype, true, false);
    w.world.Step(100);
    EXPECT_NEAR(prototype._pShowTimer(), 2.0f, 1e-3f);
    w.world.SetTimeScale(0.0f);
    // At normal speed these 200 frames would add 4 s.
    w.world.Step(200);
    EXPECT_NEAR(prototype._pShowTimer(), 2.0f, 1e-3f);
    w.world.SetTimeScale(1.0f);
    // Showing the screen that is already current resets the timer at once, without a step.
    w.Facade().ShowScreen(&prototype, true, false);
    EXPECT_FLOAT_EQ(prototype._pShowTimer(), 0.0f);
}

}  // namespace
