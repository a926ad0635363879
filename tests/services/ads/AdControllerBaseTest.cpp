/*
 * Drives the ad controllers through their states by playing the network's part: a fake network
 * answers the hooks, and the tests send the reports (ready, shown, closed, error, completed) by
 * hand. A request goes through a ready check, a load if needed, then the show, and the callbacks
 * run when the matching report comes in. The last test covers the one-shot callback list by
 * itself.
 */
#include "services/ads/AdControllerBase.h"
#include "services/ads/BannerAdController.h"
#include "services/ads/InterstitialAdController.h"
#include "services/ads/RewardVideoAdController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PelkoEngine::Ads;

// A scripted network behind one controller: the hooks count their calls and
// the ready hook answers `loaded`.
struct FakeNetwork {
    bool loaded = false;
    int prepares = 0;
    int shows = 0;
    int hides = 0;
    std::string lastPlacement;

    // The hooks keep a pointer to this object, so it has to stay in place and alive while the
    // controller may call them. Hiding is left out because it belongs to banners; the banner test
    // installs that hook itself.
    void Install(AdControllerBase& controller) {
        // Read anew on each call, so a test can change the answer later by setting the flag.
        controller._pAdReady = [this] { return loaded; };
        controller._pPrepareAd = [this](const std::string& placement) {
            ++prepares;
            lastPlacement = placement;
        };
        controller._pShowAd = [this](const std::string& placement) {
            ++shows;
            lastPlacement = placement;
        };
    }
};

// Records which callbacks ran, in order.
struct Trace {
    std::vector<std::string> calls;
    AdCallbackList::Callback Note(std::string name) {
        // The name is copied into the callback, while the trace is held by pointer and has to
        // outlive it.
        return [this, name] { calls.push_back(name); };
    }
};

TEST(AdControllerBaseTest, WithoutHooksShowsWithinTheCall) {
    InterstitialAdController controller;
    Trace trace;
    // With no ready hook the controller counts as ready from the start.
    EXPECT_EQ(controller._pState(), EAdState::READY);
    // With no show hook there is no network report to wait for, so the controller goes straight to
    // SHOWING and runs the shown callback before the call returns.
    EXPECT_TRUE(controller.ShowAd("", trace.Note("shown"), nullptr, trace.Note("error")));
    EXPECT_EQ(controller._pState(), EAdState::SHOWING);
    EXPECT_EQ(trace.calls, std::vector<std::string>{"shown"});
}

TEST(AdControllerBaseTest, ShowWhileLoadingFollowsTheLoadOutcome) {
    struct Case {
        const char* name;
        bool loadSucceeds;
        std::vector<std::string> expected;
        EAdState finalState;
    };
    // No callback is expected in the second case, because a loaded ad has only been asked to show;
    // the shown callback waits for the network's shown report.
    const Case cases[] = {
        {"load error drops the pending show", false, {"error"}, EAdState::NOT_READY},
        {"loaded: the show goes on by itself", true, {}, EAdState::SHOW_REQUESTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterstitialAdController controller;
        FakeNetwork network;
        network.Install(controller);
        Trace trace;
        ASSERT_TRUE(controller.PrepareAd("P", nullptr, nullptr));
        EXPECT_EQ(controller._pState(), EAdState::PREPARING);
        // Accepted while the load is still running: the show is remembered and the load's outcome
        // decides what becomes of it.
        EXPECT_TRUE(controller.ShowAd("P", trace.Note("shown"), nullptr, trace.Note("error")));
        if (c.loadSucceeds) {
            network.loaded = true;
            controller.OnReady();
        } else {
            controller.OnError();
        }
        EXPECT_EQ(trace.calls, c.expected);
        EXPECT_EQ(controller._pState(), c.finalState);
        // The show joined the load already under way instead of starting a second one.
        EXPECT_EQ(network.prepares, 1);
        EXPECT_EQ(network.shows, c.loadSucceeds ? 1 : 0);
        // A late load report after the failure shows nothing.
        network.loaded = true;
        controller.OnReady();
        EXPECT_EQ(network.shows, c.loadSucceeds ? 1 : 0);
    }
}

TEST(AdControllerBaseTest, ErrorAfterALoadingShowReachesTheCallerOnce) {
    InterstitialAdController controller;
    FakeNetwork network;
    network.Install(controller);
    Trace trace;
    // Nothing is loaded, so the show request starts a load itself and passes its own placement on
    // to it.
    EXPECT_TRUE(controller.ShowAd("RESULTS", trace.Note("shown"), nullptr, trace.Note("error")));
    EXPECT_EQ(controller._pState(), EAdState::PREPARING);
    EXPECT_EQ(network.lastPlacement, "RESULTS");
    network.loaded = true;
    controller.OnReady();
    EXPECT_EQ(network.shows, 1);
    controller.OnError();   // the display fails
    EXPECT_EQ(trace.calls, std::vector<std::string>{"error"});
    // The state after the error comes from the ready hook, which still answers true.
    EXPECT_EQ(controller._pState(), EAdState::READY);
}

TEST(AdControllerBaseTest, SecondShowJoinsTheFirst) {
    InterstitialAdController controller;
    FakeNetwork network;
    network.loaded = true;
    network.Install(controller);
    Trace trace;
    EXPECT_TRUE(controller.ShowAd("", trace.Note("shown1"), nullptr, nullptr));
    // Accepted without a second call to the network; its callback waits beside the first and both
    // run in order on one shown report.
    EXPECT_TRUE(controller.ShowAd("", trace.Note("shown2"), nullptr, nullptr));
    EXPECT_EQ(network.shows, 1);
    EXPECT_TRUE(trace.calls.empty());
    controller.OnShown();
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"shown1", "shown2"}));
    // Already on screen: the shown callback runs at once.
    EXPECT_TRUE(controller.ShowAd("", trace.Note("shown3"), nullptr, nullptr));
    EXPECT_EQ(trace.calls.back(), "shown3");
    // Nothing can be prepared while it shows, and nothing is queued.
    EXPECT_FALSE(controller.PrepareAd("", trace.Note("ready"), trace.Note("error")));
    controller.OnClosed();
    EXPECT_EQ(trace.calls.size(), 3u);
}

TEST(AdControllerBaseTest, ErrorWhileShowingFollowsTheReadyHook) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "still loaded" : "nothing loaded");
        InterstitialAdController controller;
        FakeNetwork network;
        network.loaded = true;
        network.Install(controller);
        Trace trace;
        controller._pOnNextClosed.Add(trace.Note("closed"));
        controller.ShowAd("", nullptr, nullptr, trace.Note("error"));
        // The error in this test comes after the ad is on screen, so it ends a running show and
        // not a load or a pending request.
        controller.OnShown();
        network.loaded = loaded;
        controller.OnError();
        EXPECT_EQ(controller._pState(), loaded ? EAdState::READY : EAdState::NOT_READY);
        // The error callback runs and the closed callback is dropped without running, so the
        // caller hears of one ending and not two.
        EXPECT_EQ(trace.calls, std::vector<std::string>{"error"});
        controller.OnClosed();   // the error emptied the closed list too
        EXPECT_EQ(trace.calls.size(), 1u);
    }
}

TEST(AdControllerBaseTest, ReadyHookTurningTrueReadsReadyWithoutAReport) {
    BannerAdController controller;
    FakeNetwork network;
    network.Install(controller);
    EXPECT_EQ(controller._pState(), EAdState::NOT_READY);
    // No ready report is sent: reading the state asks the hook again.
    network.loaded = true;
    EXPECT_EQ(controller._pState(), EAdState::READY);
}

TEST(AdControllerBaseTest, LateRewardReachesItsOwnShow) {
    RewardVideoAdController controller;
    FakeNetwork network;
    network.loaded = true;
    network.Install(controller);
    Trace trace;
    controller._pOnNextClosed.Add(trace.Note("closed"));
    controller._pOnNextCompleted.Add(trace.Note("completed"));
    controller.ShowAd("", nullptr, nullptr, nullptr);
    controller.OnShown();
    // Closing runs the closed list but keeps the completed list, because a network may report the
    // reward after the ad has closed.
    controller.OnClosed();
    EXPECT_EQ(trace.calls, std::vector<std::string>{"closed"});
    controller.OnCompleted();
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"closed", "completed"}));
    controller.OnCompleted();   // once only
    EXPECT_EQ(trace.calls.size(), 2u);

    // A new show before the late report drops the earlier show's reward.
    controller._pOnNextCompleted.Add(trace.Note("old reward"));
    controller.ShowAd("", nullptr, nullptr, nullptr);
    controller.OnShown();
    controller.OnClosed();
    // Added after the close, so it belongs to the next show. The request that follows drops the
    // older callback and keeps this one, which is why the trace ends with three entries and not
    // four.
    controller._pOnNextCompleted.Add(trace.Note("new reward"));
    controller.ShowAd("", nullptr, nullptr, nullptr);
    controller.OnCompleted();
    EXPECT_EQ(trace.calls.back(), "new reward");
    EXPECT_EQ(trace.calls.size(), 3u);
}

TEST(AdControllerBaseTest, HideBeforeShownWaitsForTheShownReport) {
    BannerAdController controller;
    FakeNetwork network;
    network.loaded = true;
    network.Install(controller);
    controller._pHideBanner = [&network] { ++network.hides; };
    // Hiding with nothing on screen counts as done and does not reach the network.
    EXPECT_TRUE(controller.HideBanner());   // nothing on screen
    EXPECT_EQ(network.hides, 0);
    controller.ShowAd("", nullptr, nullptr, nullptr);
    // The show has been requested but not reported, so the hide is remembered and carried out as
    // soon as the shown report arrives.
    EXPECT_TRUE(controller.HideBanner());
    EXPECT_EQ(network.hides, 0);
    controller.OnShown();
    EXPECT_EQ(network.hides, 1);
    EXPECT_EQ(controller._pState(), EAdState::READY);
}

TEST(AdCallbackListTest, FireIsOneShotAndToleratesChangesWhileRunning) {
    AdCallbackList list;
    std::vector<int> ran;
    // Captured by reference in the first callback, so by the time that runs it holds the third
    // callback's id.
    AdCallbackList::ListenerId third = 0;
    list.Add([&] {
        ran.push_back(1);
        list.Add([&] { ran.push_back(9); });   // waits for the next Fire
        list.Remove(third);                    // taken by this Fire, not yet run
    });
    list.Add([&] { ran.push_back(2); });
    third = list.Add([&] { ran.push_back(3); });
    // A null callback is not stored and gets id 0, which therefore stands for no listener.
    EXPECT_EQ(list.Add(nullptr), 0u);
    list.Fire();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    list.Fire();
    // The callback added during the first round runs now, and the first two do not run again
    // because firing used them up.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 9}));
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
