/*
 * Takes screens with layers through the OUT and IN stages of a transition and checks who exits,
 * who stays and when the next screen appears. The requests go mostly through the facade, which
 * drives the main flow and its one transition object; the last test calls that object directly.
 * Without tweeners a change completes inside the ShowScreen call, so tests that need to look into
 * a stage add timed or untimed tweens first.
 */
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include "presentation/screens/ScreenFlow.h"
#include "presentation/screens/ScreenTransition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::CountOf;
using screentest::ProbeScreen;
using screentest::ProbeTweener;
using screentest::ScreenWorld;

class ScreenTransitionTest : public ::testing::Test {
protected:
    // Used after w.Begin(), once the facade has had its first frame.
    ScreenFlow& flow() { return w.MainFlow(); }
    ScreenTransition& transition() { return flow()._pTransition(); }

    ScreenWorld w;
};

TEST_F(ScreenTransitionTest, LayersSharedByBothScreensStayUpThroughTheChange) {
    ProbeScreen& a = w.AddScreen("A");
    ProbeScreen& b = w.AddScreen("B");
    ProbeScreen& shared = w.AddScreen("Shared");
    ProbeScreen& onlyA = w.AddScreen("OnlyA");
    ProbeScreen& onlyB = w.AddScreen("OnlyB");
    a.SetLayers({&shared, &onlyA});
    // Shared stands at a different place in each list, so keeping it up depends on membership and
    // not on position.
    b.SetLayers({&onlyB, &shared});
    w.Begin();

    // None of these screens has a tweener, so the whole change is over when the call returns and
    // the results can be checked at once.
    w.Facade().ShowScreen(&a, false, true);
    EXPECT_TRUE(shared._pIsShowing());
    EXPECT_TRUE(onlyA._pIsShowing());
    EXPECT_EQ(shared._pScreenFlow(), &flow());

    w.Facade().ShowScreen(&b, false, true);
    // Shared is neither exited nor shown a second time: the single "show" is the one it got with
    // A.
    EXPECT_EQ(CountOf("Shared:exit"), 0);
    EXPECT_EQ(CountOf("Shared:show"), 1);
    EXPECT_TRUE(shared.gameObject().activeSelf());
    EXPECT_EQ(shared._pScreenFlow(), &flow());
    EXPECT_FALSE(onlyA.gameObject().activeSelf());
    EXPECT_TRUE(onlyB._pIsShowing());
    EXPECT_EQ(transition()._pCurrentStage(), ScreenTransition::EStage::NULL_);

    // Ending the flow: the exit runs, then the flow completes with no screen.
    int ended = 0;
    // Added before End(), since without tweens the flow ends inside that call and a later handler
    // would miss it.
    flow()._pOnEnd.Add([&] { ++ended; });
    flow().End();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(shared._pIsShowing());
    EXPECT_FALSE(b._pIsShowing());
    EXPECT_EQ(flow()._pCurrentScreen(), nullptr);
}

// IN begins when the blocking tween outs have ended, while the non-blocking
// one still plays; the old screen deactivates only when that one ends too. The
// layer both screens list sits through the overlap untouched.
TEST_F(ScreenTransitionTest, NextScreenShowsAtTheSoftExitWhileNonBlockingTweenOutsStillRun) {
    ProbeScreen& a = w.AddScreen("A");
    ProbeScreen& b = w.AddScreen("B");
    ProbeScreen& layer = w.AddScreen("ALayer");
    ProbeScreen& shared = w.AddScreen("Shared");
    a.SetLayers({&layer, &shared});
    b.SetLayers({&shared});
    // The ends to tell apart are A's blocking 0.3 s, A's non-blocking 1.0 s and the layer's
    // blocking 0.5 s. Shared would block for 2.0 s if it were made to exit by mistake.
    ScreenWorld::AddTweener(a, 0.0f, 0.3f, true);
    ScreenWorld::AddTweener(a, 0.0f, 1.0f, false);
    ScreenWorld::AddTweener(layer, 0.0f, 0.5f, true);
    ProbeTweener& sharedTween = ScreenWorld::AddTweener(shared, 0.0f, 2.0f, true);
    w.Begin();
    w.Facade().ShowScreen(&a, false, true);
    // The tween ins have zero length but still need frames to be seen as ended, and A becomes
    // current after that.
    w.world.Step(2);
    ASSERT_EQ(w.Facade()._pCurrentScreen(), &a);

    // Taken before the request, as the tween outs start inside ShowScreen, and on the unscaled
    // clock that the screens' timers use.
    const float start = kiln::Time::unscaledTime();
    float shownAt = -1.0f;
    w.Facade().ShowScreen(&b, false, true, [&] { shownAt = kiln::Time::unscaledTime() - start; });
    EXPECT_TRUE(flow()._pIsTransitioningOut());
    ASSERT_TRUE(w.world.StepUntil([&] { return shownAt >= 0.0f; }, 100));

    // The later of the two blocking ends (the layer's 0.5 s) releases IN.
    EXPECT_NEAR(shownAt, 0.5f, 0.021f);
    EXPECT_TRUE(a.gameObject().activeSelf());
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_FALSE(layer.gameObject().activeSelf());
    // A has given way to B but stays active until its 1.0 s tween is over, so both are visible for
    // about half a second.
    EXPECT_TRUE(w.world.StepUntil([&] { return !a.gameObject().activeSelf(); }, 100));
    EXPECT_NEAR(kiln::Time::unscaledTime() - start, 1.0f, 0.021f);

    EXPECT_EQ(transition()._pCurrentStage(), ScreenTransition::EStage::NULL_);
    EXPECT_EQ(sharedTween.beganIn, 1);
    // If the shared layer had joined the exit, its tween out would have begun here and held B back
    // until 2.0 s.
    EXPECT_EQ(sharedTween.beganOut, 0);
    EXPECT_EQ(CountOf("Shared:show"), 1);
    EXPECT_TRUE(shared._pIsShowing());
    EXPECT_EQ(shared._pScreenFlow(), &flow());
}

// A second request during OUT changes the target of the running transition, and the layers to keep
// have to be worked out again for the new screen.
TEST_F(ScreenTransitionTest, RetargetExitsALayerThatIsNoLongerShared) {
    ProbeScreen& a = w.AddScreen("A");
    ProbeScreen& b = w.AddScreen("B");
    ProbeScreen& c = w.AddScreen("C");
    ProbeScreen& shared = w.AddScreen("Shared");
    a.SetLayers({&shared});
    b.SetLayers({&shared});
    // Untimed and blocking, so OUT lasts until the test ends both tweens itself.
    ProbeTweener& aOut = ScreenWorld::AddTweener(a, 0.0f, -1.0f, true);
    ProbeTweener& sharedOut = ScreenWorld::AddTweener(shared, 0.0f, -1.0f, true);
    w.Begin();
    w.Facade().ShowScreen(&a, false, true);
    w.world.Step(2);

    w.Facade().ShowScreen(&b, false, true);
    EXPECT_EQ(sharedOut.beganOut, 0);  // persistent towards B
    w.Facade().ShowScreen(&c, false, true);
    EXPECT_EQ(sharedOut.beganOut, 1);  // C does not list it: it joins the exit
    // A was already leaving when the target changed, so its tween out is not started over.
    EXPECT_EQ(aOut.beganOut, 1);

    a.EndTweenOut();
    EXPECT_TRUE(flow()._pIsTransitioningOut());  // IN waits for the layer too
    shared.EndTweenOut();
    EXPECT_EQ(w.Facade()._pCurrentScreen(), &c);
    EXPECT_FALSE(shared._pIsShowing());
    // B was replaced before IN began, so it is not brought up on the way to C.
    EXPECT_FALSE(b._pIsShowing());
}

TEST_F(ScreenTransitionTest, RequestsInTheWrongStageAreRefusedWithAnError) {
    ProbeScreen& a = w.AddScreen("A");
    w.Begin();
    // A refused call and the error it must log. The calls are made while the transition is idle,
    // in the NULL_ stage.
    struct Case {
        const char* message;
        std::function<void(ScreenTransition&)> call;
    };
    const Case cases[] = {
        {"[ScreenTransition] Can only modify transition in OUT stage!", [&](ScreenTransition& t) { t.Modify(&a, {}); }},
        {"[ScreenTransition] Can only modify transition in OUT stage!", [&](ScreenTransition& t) { t.Modify(&a); }},
        {"[ScreenTransition] Can only cancel transition in IN stage!", [](ScreenTransition& t) { t.Cancel(); }},
        {"[ScreenTransition] Unexpected stage: NULL", [](ScreenTransition& t) { t.EndBlockNextScreenJob(); }},
        {"[ScreenTransition] Null screenOut", [&](ScreenTransition& t) { t.Init(static_cast<ScreenBase*>(nullptr), &a, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        kiln::test::LogCapture log;
        c.call(transition());
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.message), 1);
        // A refusal leaves no trace: the stage is still NULL_ and A has not been shown, so the
        // cases can share one transition object.
        EXPECT_EQ(transition()._pCurrentStage(), ScreenTransition::EStage::NULL_);
        EXPECT_FALSE(a._pIsShowing());
    }

    // Without an outgoing screen only IN runs, inside the call here.
    int completions = 0;
    // This Init takes the flow in place of an outgoing screen. A has no tween in, so the
    // completion callback runs before Init returns.
    transition().Init(&flow(), &a, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(a._pIsShowing());
    EXPECT_EQ(a._pScreenFlow(), &flow());
    EXPECT_EQ(transition()._pCurrentStage(), ScreenTransition::EStage::NULL_);
}

}  // namespace
