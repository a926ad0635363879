/*
 * Follows the count from "3" through "GO!" to an empty text and checks when it lets the race
 * begin. In the full race the intro triggers the count, and a subscriber on the controller counts
 * race starts while the test samples the text frame by frame. A second test starts the count by
 * hand on a screen without a race, where it must still run to its end.
 */
#include "game/hud/CountDown.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include "game/hud/ThreeLayerText.h"
#include "game/race/GameController.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/hud/RaceRig.h"

namespace {

TEST(CountDownTest, TheIntroStartsItAndItStartsTheRaceOnceOnTheGoFrame) {
    hudtest::RaceRig race(2, /*skipIntro=*/false);
    race.Begin();
    auto* countDown = hudtest::ChildComponent<CountDown>(race.screen.Root(), "SafeArea/CountDown");
    auto* text = hudtest::ChildComponent<ThreeLayerText>(race.screen.Root(), "SafeArea/CountDown/Text");
    ASSERT_NE(countDown, nullptr);
    ASSERT_NE(text, nullptr);
    int raceStarts = 0;
    kiln::Subscription starts = race.controller->_OnStartRace.Subscribe([&] { ++raceStarts; });

    // The intro ends with the screen's cue, which starts the count at "3".
    ASSERT_TRUE(race.screen.w.world.StepUntil([&] { return countDown->_pActive(); }, 400));
    EXPECT_EQ(text->_pText(), "3");
    EXPECT_EQ(raceStarts, 0);

    // Then frame by frame (0.02 s each): when each text first shows, and when the race starts.
    int firstTwo = -1, firstGo = -1, startFrame = -1, clearedFrame = -1;
    // 260 frames are 5.2 s. The text should clear at about frame 200, and the rest gives a wrong
    // second start time to show up.
    for (int frame = 1; frame <= 260; ++frame) {
        race.screen.w.world.Step(1);
        const std::string shown = text->_pText();
        if (shown == "2" && firstTwo < 0) firstTwo = frame;
        if (shown == "GO!" && firstGo < 0) firstGo = frame;
        if (raceStarts > 0 && startFrame < 0) startFrame = frame;
        // An empty text counts as cleared only after "GO!" has been seen.
        if (firstGo > 0 && shown.empty() && clearedFrame < 0) clearedFrame = frame;
        if (firstGo < 0) {
            EXPECT_EQ(raceStarts, 0) << "started before GO! at frame " << frame;
        }
    }
    EXPECT_NEAR(firstTwo, 50, 1);
    // Three seconds are 150 frames; the tolerance of 3 leaves one frame of drift per second
    // counted.
    EXPECT_NEAR(firstGo, 150, 3) << "GO! about 3 s after the start";
    EXPECT_EQ(startFrame, firstGo) << "the race starts on the frame that shows GO!";
    EXPECT_EQ(raceStarts, 1);
    EXPECT_NEAR(clearedFrame - firstGo, 50, 1) << "cleared a second after GO!";
    EXPECT_FALSE(countDown->_pActive());
    EXPECT_TRUE(race.controller->_pIsRaceStarted());
}

TEST(CountDownTest, WithoutARaceControllerTheCountStillRunsAndClears) {
    hudtest::InGameScreenRig rig;
    rig.w.Begin();
    rig.Show();
    auto* countDown = hudtest::ChildComponent<CountDown>(rig.Root(), "SafeArea/CountDown");
    auto* text = hudtest::ChildComponent<ThreeLayerText>(rig.Root(), "SafeArea/CountDown/Text");
    ASSERT_NE(countDown, nullptr);
    countDown->StartCounting();
    EXPECT_TRUE(countDown->_pActive());
    // 220 frames are 4.4 s, enough for three seconds of counting and one more of "GO!".
    rig.w.world.Step(220);
    EXPECT_FALSE(countDown->_pActive());
    EXPECT_EQ(text->_pText(), "");
}

}  // namespace
