/*
 * Exercises the facade with several screens at once: the main flow and its history, popup flows on
 * top of it, back button routing and registration. Order is checked through vectors filled by
 * callbacks and through a shared journal that the probe screens write to, which tests clear when
 * only later entries matter. Screens are added before Begin, which registers them; a later one has
 * to be registered by hand. Screens without tweeners show and exit inside the call, so their
 * results can be read straight after it.
 */
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/test/World.h"

#include "foundation/singletons/Facades.h"
#include "presentation/input/BackButtonHandler.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenFlow.h"
#include "presentation/screens/ScreenTransition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::CountOf;
using screentest::IndexOf;
using screentest::Journal;
using screentest::OtherProbeScreen;
using screentest::ProbeScreen;
using screentest::ProbeTweener;
using screentest::ScreenWorld;

// A dead reference is kept as "null", so a lost screen shows up in a comparison instead of just
// shortening the list.
std::vector<std::string> Names(const std::vector<kiln::Ref<ScreenBase>>& screens) {
    std::vector<std::string> names;
    for (const kiln::Ref<ScreenBase>& s : screens) names.push_back(s ? s->_pScreenName() : "null");
    return names;
}

class ScreenFacadeTest : public ::testing::Test {
protected:
    ScreenFacade& facade() { return w.Facade(); }
    // Gives "none" when there is no current screen, so tests and event handlers can compare plain
    // strings without a null check.
    std::string Current() {
        const ScreenBase* current = facade()._pCurrentScreen();
        return current ? current->_pScreenName() : "none";
    }

    ScreenWorld w;
};

TEST_F(ScreenFacadeTest, MainFlowKeepsAHistoryAndGoesBack) {
    ProbeScreen& a = w.AddScreen("A");
    w.AddScreen("B");
    ProbeScreen& c = w.AddScreen("C");
    w.Begin();
    ASSERT_TRUE(Facades<ScreenFacade>::Instance().IsSame(&facade()));

    facade().ShowScreen("A", false, true);
    facade().ShowScreen("B", false, true);
    facade().ShowScreen("C", false, true);
    EXPECT_EQ(Current(), "C");
    // The history holds the screens that were left, oldest first. The current screen, C, is not in
    // it.
    EXPECT_EQ(Names(w.MainFlow()._pScreenHistory()), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(a.gameObject().activeSelf());

    int backs = 0;
    facade().ShowPreviousScreen([&] { ++backs; });
    EXPECT_EQ(Current(), "B");
    // Going back takes the last entry off and does not push the screen being left, so C is gone
    // from the history altogether.
    EXPECT_EQ(Names(w.MainFlow()._pScreenHistory()), (std::vector<std::string>{"A"}));
    facade().ShowPreviousScreen([&] { ++backs; });
    EXPECT_EQ(Current(), "A");
    facade().ShowPreviousScreen([&] { ++backs; });  // empty history: only the completion
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(backs, 3);

    // Not added: the history stays; both flags: cleared and nothing pushed.
    facade().ShowScreen("B", false, false);
    EXPECT_TRUE(w.MainFlow()._pScreenHistory().empty());
    // This pushes B, which gives the next call an entry to clear.
    facade().ShowScreen("A", false, true);
    facade().ShowScreen(&c, true, true);
    EXPECT_TRUE(w.MainFlow()._pScreenHistory().empty());
    EXPECT_EQ(Current(), "C");

    kiln::test::LogCapture log;
    facade().ShowScreen("Nowhere", false, true);
    facade().ShowScreen("", false, true);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "ScreenFacade: Failed to find screen: Nowhere"), 1);
    // Neither an unknown name nor an empty one disturbs the current screen: C is still set and
    // still active.
    EXPECT_EQ(Current(), "C");
    EXPECT_TRUE(c.gameObject().activeSelf());
}

TEST_F(ScreenFacadeTest, CurrentScreenEventFiresOnlyOnRealChangesAndBeforeTheCompletion) {
    ProbeScreen& a = w.AddScreen("A");
    w.AddScreen("B");
    w.Begin();
    std::vector<std::string> seen;
    kiln::Subscription changed =
        ScreenFacade::_pOnCurrentScreenChanged().Subscribe([&] { seen.push_back("changed:" + Current()); });
    kiln::Subscription located =
        ScreenFacade::_pOnCurrentLocationChanged().Subscribe([&] { seen.push_back("location:" + facade()._pCurrentLocation()); });

    facade().ShowScreen("A", false, true, [&] { seen.push_back("done:A"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"changed:A", "location:A", "done:A"}));

    // Showing the current screen again exits and shows it, but changes nothing.
    seen.clear();
    facade().ShowScreen(&a, false, false, [&] { seen.push_back("done:again"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"done:again"}));
    // The journal shows that the exit and the second show really took place, although neither
    // event fired.
    EXPECT_EQ(CountOf("A:exited"), 1);
    EXPECT_EQ(CountOf("A:shown"), 2);

    seen.clear();
    facade().ShowScreen("B", false, true);
    facade().ShowNoScreen(false, true);
    // With no screen left the location becomes an empty string, and B is kept as the previous
    // location.
    EXPECT_EQ(seen, (std::vector<std::string>{"changed:B", "location:B", "changed:none", "location:"}));
    EXPECT_EQ(facade()._pPreviousLocation(), "B");
}

TEST_F(ScreenFacadeTest, SecondRequestDuringTheExitRetargetsAndOnlyItsCompletionRuns) {
    ProbeScreen& a = w.AddScreen("A");
    ProbeScreen& b = w.AddScreen("B");
    w.AddScreen("C");
    // A tweener without durations holds both the show and the exit of A until the test ends them,
    // which keeps the transition open for the second request.
    ScreenWorld::AddTweener(a, -1.0f, -1.0f);
    w.Begin();
    facade().ShowScreen("A", false, true);
    a.EndTweenIn();
    ASSERT_EQ(Current(), "A");

    int first = 0;
    int second = 0;
    facade().ShowScreen("B", false, true, [&] { ++first; });
    ASSERT_TRUE(w.MainFlow()._pIsTransitioningOut());
    // While the exit runs, the flow still gives A, the screen being left, as its current one.
    EXPECT_EQ(w.MainFlow()._pCurrentScreen(), &a);
    facade().ShowScreen("C", false, true, [&] { ++second; });
    // The exit of A now leads to C, the latest target. B was never shown, and its completion was
    // dropped with the request.
    a.EndTweenOut();

    EXPECT_EQ(Current(), "C");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(CountOf("B:show"), 0);
    EXPECT_FALSE(b.gameObject().activeSelf());
    // A was left once, so it is pushed once, although two requests asked for it to be added.
    EXPECT_EQ(Names(w.MainFlow()._pScreenHistory()), (std::vector<std::string>{"A"}));
}

TEST_F(ScreenFacadeTest, SecondRequestDuringTheShowCancelsItAndShowsWithoutAnExitStage) {
    w.AddScreen("A");
    ProbeScreen& b = w.AddScreen("B");
    // No tween in duration keeps the show of B open. The 5 s tween out would keep B active after
    // the second request if cancelling played it.
    ProbeTweener& bTween = ScreenWorld::AddTweener(b, -1.0f, 5.0f);
    w.AddScreen("C");
    w.Begin();
    facade().ShowScreen("A", false, true);

    int first = 0;
    int second = 0;
    facade().ShowScreen("B", false, true, [&] { ++first; });
    ASSERT_TRUE(w.MainFlow()._pIsTransitioningIn());
    // Unlike during an exit, the flow already gives the new screen as current while that screen is
    // tweening in.
    EXPECT_EQ(w.MainFlow()._pCurrentScreen(), &b);
    int changes = 0;
    // Subscribed only now, so the count covers the second request alone and must be 1, for the
    // change to C.
    kiln::Subscription changed = ScreenFacade::_pOnCurrentScreenChanged().Subscribe([&] { ++changes; });

    facade().ShowScreen("C", false, true, [&] { ++second; });
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(bTween.beganOut, 0);  // cancelled: no tween out
    EXPECT_EQ(Current(), "C");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(CountOf("C:show"), 1);

    kiln::test::LogCapture log;
    b.EndTweenIn();  // the cancelled animation ends late
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenBase] EndTweenIn - Tween state = Idle"), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Current(), "C");
}

TEST_F(ScreenFacadeTest, PopupOverlaysStackOverTheMainFlowUpToThePoolSize) {
    w.AddScreen("Main", 0);
    ProbeScreen& p1 = w.AddScreen("P1", 10);
    ProbeScreen& p2 = w.AddScreen("P2", 20);
    ProbeScreen& p3 = w.AddScreen("P3", 30);
    ProbeScreen& p4 = w.AddScreen("P4", 40);
    w.Begin();
    facade().ShowScreen("Main", false, true);

    std::vector<std::string> order;
    kiln::Subscription changed =
        ScreenFacade::_pOnCurrentScreenChanged().Subscribe([&] { order.push_back("changed:" + Current()); });
    // The first callback runs once the popup is shown, the second when its flow ends.
    facade().ShowPopupOverlay(
        &p1, [&] { order.push_back("shown:P1"); }, [&] { order.push_back("end:P1"); });
    EXPECT_EQ(order, (std::vector<std::string>{"changed:P1", "shown:P1"}));
    // The location joins the screen names of the active flows with a dot, the main flow first.
    EXPECT_EQ(facade()._pCurrentLocation(), "Main.P1");
    EXPECT_TRUE(facade().IsScreenOnTop(p1));
    EXPECT_TRUE(facade()._pMoreThanOneFlowActive());

    facade().ShowPopupOverlay(&p2);
    facade().ShowPopupOverlay(&p3);
    // The main flow and three popups make four, which uses up the pool. The request for P4 below
    // therefore fails, and neither of its callbacks runs.
    EXPECT_EQ(facade()._pActiveScreenFlowCount(), 4);
    EXPECT_EQ(Current(), "P3");
    {
        kiln::test::LogCapture log;
        int callbacks = 0;
        facade().ShowPopupOverlay(
            &p4, [&] { ++callbacks; }, [&] { ++callbacks; });
        EXPECT_EQ(log.Count(kiln::LogType::Error, "ScreenFacade: ShowScreenInNewFlow: Failed to create new flow"), 1);
        EXPECT_EQ(callbacks, 0);
        EXPECT_FALSE(p4._pIsShowing());
    }
    // With P3 and P2 gone, P1 is the only popup left, so ending it moves the current screen
    // straight back to Main.
    p3.EndFlow();
    p2.EndFlow();

    // Closing: the facade's refresh, the overlay's end callback (flow still
    // active), the return of the flow, then the EndFlow completion.
    order.clear();
    // The flow count is written into the entry, so "done:1" shows that only the main flow was
    // active when this completion ran.
    p1.EndFlow([&] { order.push_back("done:" + std::to_string(facade()._pActiveScreenFlowCount())); });
    // Asserted rather than expected, because the lines below index the vector.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "changed:Main");
    EXPECT_EQ(order[1], "end:P1");
    EXPECT_EQ(order[2], "done:1");
    EXPECT_FALSE(p1.gameObject().activeSelf());
    EXPECT_EQ(facade()._pCurrentLocation(), "Main");

    // The flows are free again.
    facade().ShowPopupOverlay(&p4);
    EXPECT_EQ(Current(), "P4");
}

TEST_F(ScreenFacadeTest, AFlowShowingALayerNeverGivesTheCurrentScreen) {
    w.AddScreen("Main", 0);
    ProbeScreen& hud = w.AddScreen("Hud", 50);
    // Hud has the greater depth, 50 against 0, so without the layer flag it would be the one on
    // top.
    hud.SetIsLayer(true);
    w.Begin();
    facade().ShowScreen("Main", false, true);
    facade().ShowPopupOverlay(&hud);
    EXPECT_TRUE(hud._pIsShowing());
    EXPECT_EQ(Current(), "Main");
    // A layer does not become the current screen, but its flow still counts towards the location.
    EXPECT_EQ(facade()._pCurrentLocation(), "Main.Hud");
    // Both screens are of this type, and the search passes over the layer as well.
    EXPECT_EQ(facade().FindActiveScreenOfType<ProbeScreen>(), facade().FindScreen("Main"));
}

TEST_F(ScreenFacadeTest, BackButtonGoesToTheCurrentScreenOnly) {
    ProbeScreen& main = w.AddScreen("Main", 0);
    ProbeScreen& popup = w.AddScreen("Popup", 10);
    main.handlesBack = true;
    // This component turns the Escape key into a back button call on the facade.
    w.world.CreateObject("BackButton").AddComponent<BackButtonHandler>();
    w.Begin();
    facade().ShowScreen("Main", false, true);
    facade().ShowPopupOverlay(&popup);

    Journal().clear();
    w.world.input().TapKey(kiln::KeyCode::Escape);
    // The tapped key is only seen by the handler when the world steps.
    w.world.Step(1);
    // Popup does not handle the press, yet it is not passed down to Main, which would have handled
    // it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Popup:back"}));

    popup.handlesBack = true;
    Journal().clear();
    bool handled = false;
    facade().OnDeviceBackButtonPressed(handled);
    EXPECT_TRUE(handled);
    facade().OnDeviceBackButtonPressed(handled);  // already handled: nobody hears it
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Popup:back"}));

    // Ending the popup makes Main current again, so the next press goes there.
    popup.EndFlow();
    Journal().clear();
    w.world.input().TapKey(kiln::KeyCode::Escape);
    w.world.Step(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Main:back"}));
}

TEST_F(ScreenFacadeTest, RegistrationOrdersScreensByDepthAndKeepsTheFirstOfEachClass) {
    ProbeScreen& deep = w.AddScreen("Deep", 30);
    ProbeScreen& shallow = w.AddScreen("Shallow", 10);
    // Screen instances are kept per class, so this one does not compete with the two ProbeScreens.
    OtherProbeScreen& other = w.AddScreen<OtherProbeScreen>("Other", 20);
    std::vector<std::string> registered;
    kiln::Subscription onRegister =
        ScreenFacade::_pOnRegisterScreen().Subscribe([&](ScreenBase& s) { registered.push_back(s._pScreenName()); });
    kiln::test::LogCapture log;
    w.Begin();

    // The event follows the order in which the screens were added. Depth plays no part here and
    // shows only in the sibling order below.
    EXPECT_EQ(registered, (std::vector<std::string>{"Deep", "Shallow", "Other"}));
    // Shallow is the second ProbeScreen. It is reported but still registered; Deep, the first,
    // stays the instance of the class.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenFacade] Different ProbeScreen singleton already registered!"), 1);
    EXPECT_EQ(facade().GetScreenInstance<ProbeScreen>(), &deep);
    EXPECT_EQ(facade().GetScreenInstance<OtherProbeScreen>(), &other);
    // One batch: every screen hears of it once, after all are in.
    EXPECT_EQ(IndexOf("Deep:registered"), 0);
    EXPECT_EQ(CountOf("Shallow:registered"), 1);
    // Sibling order follows depth: 10, 20 and 30 give indices 0, 1 and 2.
    EXPECT_EQ(shallow.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(other.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(deep.transform().GetSiblingIndex(), 2);

    // A depth change re-orders at once.
    shallow._pDepth(99);
    // Going from 10 to 99 puts Shallow above Other and Deep, so it moves from index 0 to the last
    // one, 2.
    EXPECT_EQ(shallow.transform().GetSiblingIndex(), 2);

    // A lone registration is a batch of its own.
    Journal().clear();
    ProbeScreen& late = w.AddScreen("Late", 0);
    facade().RegisterScreen(&late);
    // The capture has been running since before Begin, so this is the earlier error for Shallow
    // plus one for Late.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenFacade] Different ProbeScreen singleton already registered!"), 2);
    EXPECT_EQ(CountOf("Late:registered"), 1);
    EXPECT_EQ(CountOf("Deep:registered"), 1);
    EXPECT_EQ(facade().FindScreen("Late"), &late);
    // Names are matched with regard to case.
    EXPECT_EQ(facade().FindScreen("late"), nullptr);
}

}  // namespace
