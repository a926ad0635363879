/*
 * Takes single screens through show, exit, cancel, layers and depth, mostly in a flow that the
 * fixture owns, and steps the world by hand so that timed tweens run out at known moments. Probe
 * tweeners count the calls they get, and local counters record which completions ran and when. A
 * tweener with a negative duration has no time of its own and holds the screen until EndTweenIn or
 * EndTweenOut is called. The last tests cover helpers for localised text, colour ramps and debug
 * names.
 */
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include "presentation/screens/ScreenBase.h"
#include "presentation/screens/ScreenFlow.h"
#include "presentation/widgets/PelkoNGUILocalize.h"
#include "services/localisation/LocalisationFacade.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ProbeScreen;
using screentest::ProbeTweener;
using screentest::ScreenWorld;

// Screens shown directly in a flow of their own, without a facade.
class ScreenBaseTest : public ::testing::Test {
protected:
    // The object is switched off before the component is added, so the screen's creation hook
    // waits until the object is first activated, normally by ShowScreen.
    ProbeScreen& MakeScreen(const std::string& name) {
        kiln::GameObject& go = w.world.CreateObject(name);
        go.SetActive(false);
        return *go.AddComponent<ProbeScreen>();
    }
    // Turns seconds into steps of 0.02 s. Adding a half before the cast rounds to the nearest
    // step: 0.6 s gives 30 even if the float division lands just below it.
    void StepSeconds(float seconds) { w.world.Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

    ScreenWorld w;
    std::shared_ptr<ScreenFlow> flow = ScreenFlow::Create();
};

TEST_F(ScreenBaseTest, TimedShowCompletesWhenTheLongestTweenInHasRunOut) {
    ProbeScreen& screen = MakeScreen("Timed");
    // The two numbers are the tween in and tween out durations in seconds.
    ProbeTweener& shortTween = ScreenWorld::AddTweener(screen, 0.2f, -1.0f);
    ProbeTweener& longTween = ScreenWorld::AddTweener(screen, 0.5f, -1.0f);
    ProbeTweener& untimed = ScreenWorld::AddTweener(screen, -1.0f, -1.0f);
    // Its 5 s would stretch the show far beyond the checks below if a tweener with autoIn off were
    // counted.
    ProbeTweener& notTakingPart = ScreenWorld::AddTweener(screen, 5.0f, -1.0f);
    notTakingPart.autoIn = false;
    int completions = 0;

    screen.ShowScreen(flow.get(), false, [&] { ++completions; });
    EXPECT_TRUE(screen.gameObject().activeSelf());
    EXPECT_TRUE(screen._pIsShowing());
    EXPECT_EQ(screen._pCurrentTweenType(), ScreenBase::ScreenTweenType::TweenIn);
    EXPECT_EQ(shortTween.beganIn + longTween.beganIn + untimed.beganIn, 3);
    EXPECT_EQ(notTakingPart.beganIn, 0);

    // 0.4 s lies after the end of the 0.2 s tween and before that of the 0.5 s one. The next 0.2 s
    // carry the clock to 0.6 s, past both.
    StepSeconds(0.4f);
    EXPECT_EQ(completions, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(screen._pCurrentTweenType(), ScreenBase::ScreenTweenType::Idle);
    // Tweeners still running at the end are forced there.
    EXPECT_EQ(untimed.forcedEnds, 1);
    EXPECT_EQ(notTakingPart.forcedEnds, 0);
}

TEST_F(ScreenBaseTest, UntimedTweenersHoldTheShowAndTheExitUntilTheyReportTheEnd) {
    ProbeScreen& screen = MakeScreen("Animated");
    ScreenWorld::AddTweener(screen, -1.0f, -1.0f);
    int shown = 0;
    screen.ShowScreen(flow.get(), false, [&] { ++shown; });
    // However much time passes, a tweener without a duration gives the screen nothing to time the
    // end by.
    StepSeconds(3.0f);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(screen._pIsTweening());
    screen.EndTweenIn();
    EXPECT_EQ(shown, 1);

    int exited = 0;
    // Added before ExitScreen, since an exit without tween outs could finish inside that call.
    screen._pOnExitComplete.Add([&] { ++exited; });
    // With no timed tween out there is no length to return, and -1 stands for that.
    EXPECT_FLOAT_EQ(screen.ExitScreen(false, false), -1.0f);
    StepSeconds(3.0f);
    EXPECT_EQ(exited, 0);
    EXPECT_TRUE(screen.gameObject().activeSelf());
    screen.EndTweenOut();
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_FALSE(screen._pIsShowing());
    // The screen lets go of its flow when the exit ends. While a flow is set, a show in a
    // different one is refused.
    EXPECT_EQ(screen._pScreenFlow(), nullptr);

    kiln::test::LogCapture log;
    // The tween out has already ended, so a second report finds the screen idle and is logged as
    // an error.
    screen.EndTweenOut();
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenBase] EndTweenOut - Tween state = Idle"), 1);
}

TEST_F(ScreenBaseTest, ExitReturnsTheLongestTimedTweenOutAndDeactivatesWhenItEnds) {
    ProbeScreen& screen = MakeScreen("TwoEnds");
    ScreenWorld::AddTweener(screen, 0.0f, 0.3f, true);
    ScreenWorld::AddTweener(screen, 0.0f, 1.0f, false);
    screen.ShowScreen(flow.get(), false, {});
    // One step is enough for the zero-length tween ins to end, so the exit below starts from an
    // idle screen.
    w.world.Step(1);
    ASSERT_FALSE(screen._pIsTweening());

    const float start = kiln::Time::unscaledTime();
    float hardAt = -1.0f;
    screen._pOnExitComplete.Add([&] { hardAt = kiln::Time::unscaledTime() - start; });
    // The result is the longer of the two tween outs, 0.3 s and 1.0 s, and the object stays active
    // for that long.
    EXPECT_FLOAT_EQ(screen.ExitScreen(false, false), 1.0f);
    StepSeconds(0.5f);
    EXPECT_TRUE(screen.gameObject().activeSelf());
    StepSeconds(0.6f);
    // The end can only be noticed on a step, so the tolerance is one step of 0.02 s plus a little
    // for float error.
    EXPECT_NEAR(hardAt, 1.0f, 0.021f);
    EXPECT_FALSE(screen.gameObject().activeSelf());
}

TEST_F(ScreenBaseTest, ShowingAScreenThatAlreadyShowsCompletesAtOnceWithoutTweens) {
    ProbeScreen& screen = MakeScreen("Again");
    ProbeTweener& tween = ScreenWorld::AddTweener(screen, 0.1f, -1.0f);
    screen.ShowScreen(flow.get(), false, {});
    StepSeconds(0.2f);
    int second = 0;
    screen.ShowScreen(flow.get(), false, [&] { ++second; });
    // The second show completes inside the call, and beganIn staying at 1 shows that no tween was
    // started again.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(tween.beganIn, 1);
}

TEST_F(ScreenBaseTest, ShowInAnotherFlowIsRefusedAndItsCompletionNeverRuns) {
    ProbeScreen& screen = MakeScreen("Taken");
    screen.ShowScreen(flow.get(), false, {});
    // The screen has no tweeners, so its show is already complete, but it keeps its flow until it
    // exits. That alone makes the second flow's request fail.
    const std::shared_ptr<ScreenFlow> other = ScreenFlow::Create();
    kiln::test::LogCapture log;
    int completions = 0;
    screen.ShowScreen(other.get(), false, [&] { ++completions; });
    EXPECT_EQ(log.Count(kiln::LogType::Error,
                        "ShowScreen: 'Taken' already has a different screen flow set, ie already shown in a different flow!"),
              1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(screen._pScreenFlow(), flow.get());
}

TEST_F(ScreenBaseTest, ForcedExitCompletesInsideTheCallWithoutTweenOuts) {
    ProbeScreen& screen = MakeScreen("Forced");
    ProbeTweener& tween = ScreenWorld::AddTweener(screen, -1.0f, 2.0f);
    screen.ShowScreen(flow.get(), false, {});
    int pendingShow = 0;
    screen.ShowScreen(flow.get(), false, [&] { ++pendingShow; });  // already showing: completes at once
    // The tweener of the first show has no time to run out, and the second request does not wait
    // for it.
    ASSERT_EQ(pendingShow, 1);

    // The tweener has a 2 s tween out, but a forced exit starts none, so there is no length to
    // return and the result is -1.
    EXPECT_FLOAT_EQ(screen.ExitScreen(false, true), -1.0f);
    EXPECT_EQ(tween.beganOut, 0);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_EQ(screen._pCurrentTweenType(), ScreenBase::ScreenTweenType::Idle);
}

// The completion list is taken and emptied before it runs, so a completion
// that shows the screen again gets its own completion run once, not a loop.
TEST_F(ScreenBaseTest, ShowCompletionThatShowsItsOwnScreenAgainDoesNotRecurse) {
    ProbeScreen& screen = MakeScreen("Reentrant");
    int outer = 0;
    int inner = 0;
    screen.ShowScreen(flow.get(), false, [&] {
        ++outer;
        // The screen already counts as showing here, so the inner request completes at once,
        // before the outer ShowScreen returns.
        screen.ShowScreen(flow.get(), false, [&] { ++inner; });
    });
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    // A later show must not find old completions in the list, so both counters stay at 1.
    screen.ShowScreen(flow.get(), false, {});
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
}

TEST_F(ScreenBaseTest, CancelledShowDropsItsCompletionAndExitsAtOnce) {
    ProbeScreen& screen = MakeScreen("Cancelled");
    // With a 1 s tween out, the object would still be active right after the cancel if cancelling
    // played it.
    ProbeTweener& tween = ScreenWorld::AddTweener(screen, -1.0f, 1.0f);
    int completions = 0;
    screen.ShowScreen(flow.get(), false, [&] { ++completions; });
    screen.CancelShowScreen();
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_EQ(tween.beganOut, 0);

    kiln::test::LogCapture log;
    screen.EndTweenIn();  // a late end from the animation
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenBase] EndTweenIn - Tween state = Idle"), 1);
    // The late end must not bring back the completion that the cancel dropped.
    EXPECT_EQ(completions, 0);
}

TEST_F(ScreenBaseTest, LayersFollowTheirScreenAndHearTheBackButtonInOrder) {
    ProbeScreen& screen = MakeScreen("Main");
    ProbeScreen& first = MakeScreen("First");
    ProbeScreen& second = MakeScreen("Second");
    screen.AddLayer(&first);
    // A layer that is already in the list and a null layer are both ignored, so the list holds one
    // entry after three calls.
    screen.AddLayer(&first);
    screen.AddLayer(nullptr);
    ASSERT_EQ(screen._pLayers().size(), 1u);
    screen.ShowScreen(flow.get(), false, {});
    EXPECT_FALSE(first._pIsShowing());  // a plain show does not show layers; the transition does

    screen.AddLayer(&second);  // added while showing: shown at once in the screen's flow
    EXPECT_TRUE(second._pIsShowing());
    EXPECT_EQ(second._pScreenFlow(), flow.get());

    second.handlesBack = true;
    bool handled = false;
    // Drops the entries written by the shows above, so that the comparison sees only the back
    // button.
    screentest::Journal().clear();
    // The screen hears the press first. Main does not handle it, so it goes on to the layers that
    // are showing, and Second sets the flag.
    screen.NotifyDeviceBackButtonPressed(handled);
    EXPECT_TRUE(handled);
    // The layer that is not showing is passed over.
    EXPECT_EQ(screentest::Journal(), (std::vector<std::string>{"Main:back", "Second:back"}));

    screen.RemoveLayer(&second);
    EXPECT_FALSE(second._pIsShowing());
    ASSERT_EQ(screen._pLayers().size(), 1u);
    // The first argument says whether the screen itself may be the result. With false the search
    // covers only the layers, and a layer need not be showing to be found.
    EXPECT_EQ(screen.FindLayer(false, {}), &first);
    EXPECT_EQ(screen.FindLayer(true, {}), &screen);
    // Only the screen itself is called Main and it is left out of the search, so nothing matches.
    EXPECT_EQ(screen.FindLayer(false, [](const ScreenBase& s) { return s._pScreenName() == "Main"; }), nullptr);
}

TEST_F(ScreenBaseTest, ForEachLayerAsyncReturnsTheCounterOnlyWhileCallsAreOutstanding) {
    ProbeScreen& screen = MakeScreen("Owner");
    ProbeScreen& layer = MakeScreen("Layer");
    ProbeScreen& skipped = MakeScreen("Skipped");
    screen.SetLayers({&layer, &skipped});
    const auto notSkipped = [](const ScreenBase& s) { return s._pScreenName() != "Skipped"; };

    std::vector<std::string> visited;
    int completions = 0;
    auto counter = screen.ForEachLayerAsync(
        true,
        [&](ScreenBase& s, const ScreenBase::DCallback& done) {
            visited.push_back(s._pScreenName());
            done();
        },
        [&] { ++completions; }, notSkipped);
    // Every action called done() before returning, so nothing was outstanding by the end of the
    // call and no counter is handed back. The completion has already run.
    EXPECT_EQ(counter, nullptr);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(visited, (std::vector<std::string>{"Owner", "Layer"}));

    // Keeping the callbacks instead of calling them leaves two calls open, one for Owner and one
    // for Layer. Skipped is filtered out and never counted.
    std::vector<ScreenBase::DCallback> pending;
    counter = screen.ForEachLayerAsync(
        true, [&](ScreenBase&, const ScreenBase::DCallback& done) { pending.push_back(done); }, [&] { ++completions; },
        notSkipped);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(pending.size(), 2u);
    // One of two calls is now done, so the completion count stays at 1 until the second callback
    // runs.
    pending[0]();
    EXPECT_EQ(completions, 1);
    pending[1]();
    EXPECT_EQ(completions, 2);

    // Without an action there is nothing to wait for: the completion still runs, inside the call.
    EXPECT_EQ(screen.ForEachLayerAsync(true, {}, [&] { ++completions; }), nullptr);
    EXPECT_EQ(completions, 3);
}

TEST_F(ScreenBaseTest, NavigationWithoutAFlowLogsAndDoesNothing) {
    ProbeScreen& screen = MakeScreen("Lost");
    struct Case {
        const char* message;
        std::function<void(ScreenBase&)> call;
    };
    // The screen has never been shown, so it has no flow to pass these requests to. The messages
    // start with its name, Lost.
    const Case cases[] = {
        {"Lost: Navigate: Null _screenFlowForNavigateEndFlow", [](ScreenBase& s) { s.Navigate(&s, false, true, {}); }},
        {"Lost: NavigateBack: Null _screenFlowForNavigateEndFlow", [](ScreenBase& s) { s.NavigateBack(); }},
        {"Lost: EndFlow: Null _screenFlowForNavigateEndFlow", [](ScreenBase& s) { s.EndFlow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new capture for each case keeps the counts apart.
        kiln::test::LogCapture log;
        c.call(screen);
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.message), 1);
        EXPECT_FALSE(screen._pIsShowing());
    }
}

TEST_F(ScreenBaseTest, DepthChangesReachTheCanvasAndTheClassWideEventOnlyWhenTheyChange) {
    ProbeScreen& screen = MakeScreen("Deep");
    auto* canvas = screen.gameObject().AddComponent<kiln::Canvas>();
    int raised = 0;
    kiln::Subscription subscription = ScreenBase::_pOnScreenDepthChanged().Subscribe([&](ScreenBase& s) {
        EXPECT_EQ(&s, &screen);
        ++raised;
    });
    // The object is still inactive, so the depth is stored and the event raised before the screen
    // knows its canvas.
    screen._pDepth(7);
    screen._pDepth(7);
    EXPECT_EQ(raised, 1);
    screen.gameObject().SetActive(true);  // the creation hook finds the canvas and applies the depth
    EXPECT_EQ(screen._pCanvas(), canvas);
    EXPECT_EQ(canvas->sortingOrder(), 7);
    screen._pDepth(9);
    EXPECT_EQ(canvas->sortingOrder(), 9);
    // Two in all, for 7 and for 9. Neither the repeated 7 nor applying the stored depth on
    // activation raised the event.
    EXPECT_EQ(raised, 2);
}

TEST_F(ScreenBaseTest, FirstShowFillsLocalisedTextsBelowTheScreenAndLocaliseFallsBackToTheKey) {
    // A key joins section and entry with a slash, so MENU/PLAY reads PLAY inside MENU. EMPTY is
    // there to have an entry whose text is blank.
    LocalisationFacade::LoadFromText(R"({"localisation": {"Languages": {"list": "EN"},
        "MENU": {"PLAY": {"EN": "Play"}, "EMPTY": {"EN": ""}}}})");
    LocalisationFacade::Instance().SetLanguage("EN");
    ProbeScreen& screen = MakeScreen("Menu");
    kiln::GameObject& label = w.world.CreateObject("Label");
    label.transform().SetParent(&screen.transform(), false);
    // The label stays inactive through the show, so its text has to be filled by the screen, whose
    // search must include inactive children.
    label.SetActive(false);
    auto* text = label.AddComponent<kiln::Text>();
    label.AddComponent<PelkoNGUILocalize>()->key = "MENU/PLAY";

    screen.ShowScreen(flow.get(), false, {});
    EXPECT_EQ(text->text(), "Play");

    struct Case {
        const char* key;
        const char* expected;
    };
    // A missing entry and one with a blank translation are treated alike: the key itself comes
    // back, so the gap is visible on the screen.
    const Case cases[] = {{"MENU/PLAY", "Play"}, {"MENU/MISSING", "MENU/MISSING"}, {"MENU/EMPTY", "MENU/EMPTY"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(screen.Localise(c.key), c.expected);
    }
}

TEST(ScreenBaseHelpersTest, ColourFromArrayLoopsBackToTheFirstColour) {
    kiln::test::World world;
    const std::vector<kiln::Color> colours = {kiln::Color::red(), kiln::Color::green(), kiln::Color::blue()};
    struct Case {
        float progress;
        kiln::Color expected;
    };
    // Three colours make three equal segments, the last running from blue back to red. Progress
    // 0.5 gives 0.5 * 3 = 1.5, halfway from green to blue, and 0.9 gives 2.7, which is 0.7 of the
    // way from blue to red.
    const Case cases[] = {
        {0.0f, kiln::Color::red()},
        {0.5f, kiln::Color::Lerp(kiln::Color::green(), kiln::Color::blue(), 0.5f)},
        {0.9f, kiln::Color::Lerp(kiln::Color::blue(), kiln::Color::red(), 0.7f)},
        {1.0f, kiln::Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        const kiln::Color got = ScreenBase::getColourFromArray(colours, c.progress);
        EXPECT_NEAR(got.r, c.expected.r, 1e-4f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-4f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-4f);
    }
    kiln::test::LogCapture log;
    const kiln::Color single = ScreenBase::getColourFromArray({kiln::Color::red()}, 0.5f);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "ScreenBase: Must have at least 2 colours in order to use 'getColourFromArray'!"), 1);
    // Red has no green in it, so a value of 1 shows that the result is not simply the one colour
    // passed in.
    EXPECT_FLOAT_EQ(single.g, 1.0f);
}

TEST(ScreenBaseHelpersTest, CamelCaseIsSpacedForDebugDisplay) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The first letter is raised, and a space goes before each later capital and before a digit,
    // as in menu2. An empty name must pass through without its first letter being read.
    const Case cases[] = {{"screenFrontEnd", "Screen Front End"}, {"", ""}, {"x", "X"}, {"menu2", "Menu 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ScreenBase::formatCamelCaseForDebug(c.in), c.out);
    }
}

}  // namespace
