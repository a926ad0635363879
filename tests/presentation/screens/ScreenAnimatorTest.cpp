/*
 * Runs a screen's show and exit against an animator controller loaded from test data and checks
 * that its states end the tweens the screen waits on. AddAnimator builds the animator, and
 * StepUntilSeconds measures on the unscaled clock how long a condition takes to come true. A test
 * that uses a screen adds it and its components first, then calls Begin, then shows it through the
 * facade. The last two tests each take one partner away, first the Animator and then the
 * ScreenAnimator.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Messages.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include "presentation/screens/ScreenAnimator.h"
#include "presentation/screens/ScreenAnimatorStateBehaviour.h"
#include "presentation/screens/ScreenFacade.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ProbeScreen;
using screentest::ReadScreenData;
using screentest::ScreenWorld;

// The controller: Hidden -(SHOW)-> TweenIn (0.4 s, ends the tween in) ->
// Shown -(!SHOW)-> TweenOut (0.6 s, ends the tween out) -> Hidden.
kiln::Animator& AddAnimator(kiln::GameObject& go) {
    auto* animator = go.AddComponent<kiln::Animator>();
    animator->SetRuntimeAnimatorController(kiln::AnimatorController::CreateFromText(
        ReadScreenData("ScreenAnimator.controller.json"), "screens/ScreenAnimator.controller.json"));
    animator->SetUpdateMode(kiln::AnimatorUpdateMode::UnscaledTime);
    return *animator;
}

// A condition that is not met fails the expectation but still returns the time spent, so the
// caller's own range check runs as well.
float StepUntilSeconds(kiln::test::World& world, const std::function<bool()>& done) {
    const float start = kiln::Time::unscaledTime();
    EXPECT_TRUE(world.StepUntil(done, 200));
    return kiln::Time::unscaledTime() - start;
}

TEST(ScreenAnimatorTest, ShowParameterDrivesTheAnimationAndItsStatesEndTheTweens) {
    ScreenWorld w;
    ProbeScreen& screen = w.AddScreen("Animated");
    kiln::Animator& animator = AddAnimator(screen.gameObject());
    screen.gameObject().AddComponent<ScreenAnimator>();
    w.Begin();
    // At scale zero, scaled time stands still, so the 0.4 s and 0.6 s checks below also depend on
    // the unscaled update mode set in AddAnimator.
    w.world.SetTimeScale(0.0f);  // screens animate on the unscaled clock

    bool shown = false;
    w.Facade().ShowScreen(&screen, false, true, [&] { shown = true; });
    EXPECT_TRUE(animator.GetBool("SHOW"));
    EXPECT_EQ(screen._pCurrentTweenType(), ScreenBase::ScreenTweenType::TweenIn);
    const float showTook = StepUntilSeconds(w.world, [&] { return shown; });
    EXPECT_NEAR(showTook, 0.4f, 0.05f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"));

    w.Facade().ShowNoScreen(false, true);
    EXPECT_FALSE(animator.GetBool("SHOW"));
    // The object has to stay active while the tween out plays, because the wait below takes its
    // deactivation as the end of the exit.
    EXPECT_TRUE(screen.gameObject().activeSelf());
    const float exitTook = StepUntilSeconds(w.world, [&] { return !screen.gameObject().activeSelf(); });
    EXPECT_NEAR(exitTook, 0.6f, 0.05f);
    EXPECT_EQ(w.Facade()._pCurrentScreen(), nullptr);

    // Shown again from the start: the animator was reset with its object.
    shown = false;
    w.Facade().ShowScreen(&screen, false, true, [&] { shown = true; });
    EXPECT_NEAR(StepUntilSeconds(w.world, [&] { return shown; }), 0.4f, 0.05f);
}

TEST(ScreenAnimatorTest, AnimationEventsCanEndTheTweensByName) {
    ScreenWorld w;
    ProbeScreen& screen = w.AddScreen("Evented");
    screen.gameObject().AddComponent<ScreenAnimator>();
    w.Begin();
    kiln::test::LogCapture log;  // no Animator here: each begin reports it
    bool shown = false;
    w.Facade().ShowScreen(&screen, false, true, [&] { shown = true; });
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenAnimator] No Animator on Evented"), 1);
    // The handler is found by its name, so this string must match it exactly. No step follows: the
    // completion runs inside the call.
    EXPECT_TRUE(kiln::Messages::SendMessage(screen.gameObject(), "ANIM_EVENT_EndTweenIn"));
    EXPECT_TRUE(shown);
}

TEST(ScreenAnimatorTest, StateBehaviourWithoutAScreenAnimatorReportsIt) {
    kiln::test::World world;
    kiln::GameObject& go = world.CreateObject("Bare");
    kiln::Animator& animator = AddAnimator(go);
    // Set before the first step so that the controller leaves Hidden and enters a state with the
    // behaviour on it. The error is expected once over all 30 steps.
    animator.SetBool("SHOW", true);
    kiln::test::LogCapture log;
    world.Step(30);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenAnimatorStateBehaviour] Expected ScreenAnimator component"), 1);
}

}  // namespace
