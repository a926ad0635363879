/*
 * Tests the black overlay that fades the picture out and back in. The fades are started through
 * static calls that find the overlay themselves and report their end through a callback, and the
 * tests step the world frame by frame to pin down when that callback comes. With a 0.25 s fade and
 * 0.02 s steps, twelve steps (0.24 s) are too few and the thirteenth (0.26 s) finishes it.
 */
#include "game/screens/ScreenOverlayBlackFade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using kiln::LogType;
using screentest::ScreenWorld;

// A facade with a current screen and the black overlay below it.
struct FadeRig {
    FadeRig() {
        w.AddScreen("ScreenInGame");
        ScreenOverlayBlackFade& overlay = w.AddScreen<ScreenOverlayBlackFade>("ScreenOverlayBlackFade", 10);
        kiln::GameObject& image = w.world.CreateObject("Black");
        image.transform().SetParent(&overlay.transform(), false);
        group = image.AddComponent<kiln::CanvasGroup>();
        group->SetAlpha(0.0f);
        // The canvas group is handed over by instance id through reflection, before the world
        // begins, so the overlay has it from the start.
        const kiln::Json ref{{"instance", group->GetInstanceID()}};
        EXPECT_TRUE(kiln::Reflection::SetField(overlay, "_canvasGroup", ref));
        w.Begin();
        w.Facade().ShowScreen("ScreenInGame", true, false);
    }
    ScreenOverlayBlackFade* Overlay() const { return ScreenOverlayBlackFade::_pInstance(); }

    // Declared before the group pointer, which points to an object this world owns.
    ScreenWorld w;
    kiln::CanvasGroup* group = nullptr;
};

TEST(ScreenOverlayBlackFadeTest, FadesInAsAPopupAndOutUntilItsFlowEnds) {
    FadeRig rig;
    ASSERT_NE(rig.Overlay(), nullptr);
    int blackCalls = 0;
    ScreenOverlayBlackFade::FadeToBlack([&] { ++blackCalls; });
    EXPECT_TRUE(rig.Overlay()->gameObject().activeSelf());
    // One flow belongs to the in-game screen and one to the overlay, so the fade does not replace
    // the current screen.
    EXPECT_EQ(rig.w.Facade()._pActiveScreenFlowCount(), 2) << "shown in a flow of its own";
    EXPECT_FLOAT_EQ(rig.group->alpha(), 0.0f);

    rig.w.world.Step(6);  // 0.12 s of 0.25
    // About half of the fade has passed. The wide bounds leave the shape of the curve open and
    // only exclude a jump to either end.
    const float midway = rig.group->alpha();
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.8f);
    rig.w.world.Step(6);  // 0.24 s
    EXPECT_EQ(blackCalls, 0);
    EXPECT_LT(rig.group->alpha(), 1.0f);
    rig.w.world.Step(1);
    EXPECT_EQ(blackCalls, 1);
    EXPECT_FLOAT_EQ(rig.group->alpha(), 1.0f);
    // More steps after the end must not call the callback again.
    rig.w.world.Step(5);
    EXPECT_EQ(blackCalls, 1);

    int clearCalls = 0;
    ScreenOverlayBlackFade::FadeFromBlack([&] { ++clearCalls; });
    rig.w.world.Step(12);
    EXPECT_EQ(clearCalls, 0);
    EXPECT_TRUE(rig.Overlay()->gameObject().activeSelf());
    // The callback, the zero alpha, the hidden object and the ended flow are all expected in this
    // one step, so a caller that reacts to the callback meets no leftover overlay.
    rig.w.world.Step(1);
    EXPECT_EQ(clearCalls, 1);
    EXPECT_FLOAT_EQ(rig.group->alpha(), 0.0f);
    EXPECT_FALSE(rig.Overlay()->gameObject().activeSelf());
    EXPECT_EQ(rig.w.Facade()._pActiveScreenFlowCount(), 1);
    EXPECT_EQ(rig.w.Facade()._pCurrentScreen()->_pScreenName(), "ScreenInGame");
}

TEST(ScreenOverlayBlackFadeTest, AFrameLongerThanTheFadeEndsItInThatFrame) {
    FadeRig rig;
    int calls = 0;
    ScreenOverlayBlackFade::FadeToBlack([&] { ++calls; });
    // Twice the fade's length in one frame: the alpha must stop at 1, not overshoot, and the
    // callback must not wait for another frame.
    rig.w.world.StepFrame(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(rig.group->alpha(), 1.0f);

    // Both fades add to one counter, so 2 means that each reported its end once.
    ScreenOverlayBlackFade::FadeFromBlack([&] { ++calls; });
    rig.w.world.StepFrame(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(rig.group->alpha(), 0.0f);
}

TEST(ScreenOverlayBlackFadeTest, FadesRunOnGameTime) {
    FadeRig rig;
    int calls = 0;
    ScreenOverlayBlackFade::FadeToBlack([&] { ++calls; });
    rig.w.world.SetTimeScale(0.0f);
    // 30 steps would be 0.6 s, more than enough for the fade if it ran on real time.
    rig.w.world.Step(30);
    EXPECT_EQ(calls, 0);
    rig.w.world.SetTimeScale(1.0f);
    // The usual thirteen steps are needed after the pause, so the paused frames added nothing.
    rig.w.world.Step(13);
    EXPECT_EQ(calls, 1);
}

// A caller waits for the fade before it changes scene: a fade that cannot
// run must not leave it waiting.
TEST(ScreenOverlayBlackFadeTest, AFadeThatCannotRunLogsAndCompletesAtOnce) {
    {
        // A world without an overlay. Both calls must invoke their callback before returning, as
        // no frame is stepped here. The inner scope ends this world before the next rig builds its
        // own.
        kiln::test::World world;
        kiln::test::LogCapture log;
        int calls = 0;
        ScreenOverlayBlackFade::FadeToBlack([&] { ++calls; });
        ScreenOverlayBlackFade::FadeFromBlack([&] { ++calls; });
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(log.Count(LogType::Error, "no overlay"), 2);
    }
    {
        FadeRig rig;  // the overlay was never shown
        kiln::test::LogCapture log;
        int calls = 0;
        // Black is set by hand to show that the call still clears the picture although the overlay
        // has no running flow.
        rig.group->SetAlpha(1.0f);
        ScreenOverlayBlackFade::FadeFromBlack([&] { ++calls; });
        EXPECT_EQ(calls, 1);
        EXPECT_FLOAT_EQ(rig.group->alpha(), 0.0f);
        EXPECT_EQ(log.Count(LogType::Error, "not showing"), 1);
    }
}

TEST(ScreenOverlayBlackFadeTest, TheShippedTemplateFadesItsBlackImage) {
    ScreenWorld w;
    kiln::test::LogCapture log;  // any load error fails the test
    w.AddScreen("ScreenInGame");
    const kiln::Prefab* shipped = kiln::Resources::Load<kiln::Prefab>("Screens/ScreenOverlayBlackFade");
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(w.Facade().LoadScreenPrefab(*shipped), nullptr);
    w.Begin();
    w.Facade().ShowScreen("ScreenInGame", true, false);
    ScreenOverlayBlackFade* overlay = ScreenOverlayBlackFade::_pInstance();
    ASSERT_NE(overlay, nullptr);
    kiln::Transform* black = overlay->transform().Find("Black");
    ASSERT_NE(black, nullptr);
    int calls = 0;
    ScreenOverlayBlackFade::FadeToBlack([&] { ++calls; });
    // The same thirteen steps as for the assembled overlay, so the shipped template must keep the
    // 0.25 s duration.
    w.world.Step(13);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(black->gameObject().GetComponent<kiln::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_GT(overlay->_pDepth(), 0) << "drawn above the screens it hides";
}

}  // namespace
