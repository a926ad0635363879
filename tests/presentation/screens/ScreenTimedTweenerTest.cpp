/*
 * Measures the fade and slide of the timed tweener on a real screen, frame by frame. The
 * durations, mode and offset are set through reflection, a show or exit starts the tween, and
 * fixed world steps of 0.02 s move it on while alpha or position is sampled. The first test goes
 * through the facade with game time stopped; the second calls the screen directly, so that an exit
 * can overlap a show.
 */
#include "engine/core/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenTimedTweener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ProbeScreen;
using screentest::ScreenWorld;

// Fade and slide run on the unscaled clock with the game frozen: in over
// 0.5 s, out over 0.25 s, the screen's timers ending each.
TEST(ScreenTimedTweenerTest, FadeAndSlideRunOnTheUnscaledClock) {
    struct Case {
        const char* mode;
        float hidden;
        float shown;
    };
    // For FADE the numbers are alpha. For SLIDE they are the anchored y: the screen rests at 20
    // and the offset is -100, so hidden is 20 - 100 = -80.
    const Case cases[] = {{"FADE", 0.0f, 1.0f}, {"SLIDE", -80.0f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScreenWorld w;
        ProbeScreen& screen = w.AddScreen("Timed");
        kiln::GameObject& go = screen.gameObject();
        auto* group = go.AddComponent<kiln::CanvasGroup>();
        kiln::RectTransform& rect = kiln::RectTransform::Ensure(go);
        rect.SetAnchoredPosition({10.0f, 20.0f});
        auto* tweener = go.AddComponent<ScreenTimedTweener>();
        ASSERT_TRUE(kiln::Reflection::SetField(*tweener, "_mode", c.mode));
        ASSERT_TRUE(kiln::Reflection::SetField(*tweener, "_tweenInDuration", 0.5f));
        ASSERT_TRUE(kiln::Reflection::SetField(*tweener, "_tweenOutDuration", 0.25f));
        ASSERT_TRUE(kiln::Reflection::SetField(*tweener, "_slideOffset", kiln::Json::array({0.0f, -100.0f})));
        // Reads whichever property the mode animates. The slide flag is copied into the closure,
        // while the rect and group are taken by reference and outlive it within this pass of the
        // loop.
        const std::function<float()> value = [&, slide = std::string(c.mode) == "SLIDE"] {
            return slide ? rect.anchoredPosition().y : group->alpha();
        };
        // Five percent of the range: 0.05 for the fade, 5 units for the slide. One frame of the
        // tween in is 0.02 / 0.5 = 4 percent, so being a frame off still passes.
        const float tolerance = (c.shown - c.hidden) * 0.05f;
        w.Begin();
        // A time scale of 0 stops game time, so a tween that ran on it would stay at its hidden
        // value.
        w.world.SetTimeScale(0.0f);
        const float gameTime = kiln::Time::time();

        w.Facade().ShowScreen(&screen, false, true);
        EXPECT_NEAR(value(), c.hidden, tolerance);
        EXPECT_TRUE(tweener->_pIsTweeningIn());
        w.world.Step(12);  // 0.24 s
        // 0.24 s of 0.5 s is 48 percent, so the fade stands near 0.48 where 0.5 is expected.
        EXPECT_NEAR(value(), (c.hidden + c.shown) / 2, tolerance);
        // The screen becomes current when its show completes, not when it is asked for.
        EXPECT_EQ(w.Facade()._pCurrentScreen(), nullptr);
        // Together with the first 12 that makes 26 frames, or 0.52 s, just past the 0.5 s
        // duration.
        w.world.Step(14);
        EXPECT_EQ(w.Facade()._pCurrentScreen(), &screen);
        EXPECT_NEAR(value(), c.shown, 1e-4f);
        EXPECT_FALSE(tweener->_pIsTweeningIn());
        if (std::string(c.mode) == "SLIDE") {
            // The offset has no x part, so x must keep the 10 it was given.
            EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 10.0f);
        }

        w.Facade().ShowNoScreen(false, true);
        w.world.Step(6);  // 0.12 s
        // The tween out is twice as fast: a frame is 0.02 / 0.25 = 8 percent of the range, hence
        // the doubled tolerance.
        EXPECT_NEAR(value(), (c.hidden + c.shown) / 2, tolerance * 2);
        EXPECT_TRUE(go.activeSelf());
        // 14 frames in all, 0.28 s, which passes the 0.25 s after which the screen deactivates.
        w.world.Step(8);
        EXPECT_FALSE(go.activeSelf());
        EXPECT_NEAR(value(), c.hidden, 1e-4f);
        EXPECT_FLOAT_EQ(kiln::Time::time(), gameTime);
    }
}

// An exit started during the show (outside a flow's transition, which would
// cancel the show instead) fades out from where the fade in had got to.
TEST(ScreenTimedTweenerTest, InterruptedTweenCarriesOnFromWhereItWas) {
    ScreenWorld w;
    ProbeScreen& screen = w.AddScreen("Interrupted");
    auto* group = screen.gameObject().AddComponent<kiln::CanvasGroup>();
    auto* tweener = screen.gameObject().AddComponent<ScreenTimedTweener>();
    ASSERT_TRUE(kiln::Reflection::SetField(*tweener, "_tweenInDuration", 1.0f));
    ASSERT_TRUE(kiln::Reflection::SetField(*tweener, "_tweenOutDuration", 1.0f));
    // The screen is handed a raw pointer, so this shared pointer has to keep the flow alive until
    // the test ends.
    const std::shared_ptr<ScreenFlow> flow = ScreenFlow::Create();
    screen.ShowScreen(flow.get(), false, {});
    w.world.Step(20);  // 0.4 s in
    ASSERT_NEAR(group->alpha(), 0.4f, 0.03f);
    screen.ExitScreen(false, false);
    EXPECT_NEAR(group->alpha(), 0.4f, 0.03f);  // no jump back to fully shown
    w.world.Step(10);
    // The fade out keeps the speed of a full one, 1.0 of alpha per second, so 0.2 s takes it from
    // 0.4 to 0.2 and it reaches 0 after 0.4 s.
    EXPECT_NEAR(group->alpha(), 0.2f, 0.03f);
    w.world.Step(10);
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-4f);
    EXPECT_FALSE(tweener->_pIsTweeningOut());
    EXPECT_TRUE(screen.gameObject().activeSelf());  // the screen's timer runs the full second
    // 51 frames since the exit, 1.02 s, so the screen's own one-second timer has run out.
    w.world.Step(31);
    EXPECT_FALSE(screen.gameObject().activeSelf());
}

}  // namespace
