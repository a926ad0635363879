/*
 * Checks the static show calls of ProjectAdFacade against an AdFacade running over a test adapter,
 * looking at both the callback results and the analytics events. A test builds a Rig, launches an
 * adapter through it unless the facade must be absent, and makes a request. It then plays the
 * network's part by calling the adapter's event methods, and steps the world so that the callback
 * can arrive. The recorded callbacks note how many events existed when they ran, so one string
 * proves the result and the order of reporting together.
 */
#include "game/ads/ProjectAdFacade.h"

#include "tests/game/AnalyticsRecorder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "foundation/init/InitialisationProxy.h"
#include "presentation/screens/ScreenFacade.h"
#include "services/ads/AdFacade.h"
#include "services/ads/IAdSystem.h"
#include "services/ads/adapters/AdSystem_NoAds.h"
#include "services/time/InternetTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/services/ads/ScriptedAdSystem.h"

namespace {

using PelkoEngine::Ads::AdFacade;
using PelkoEngine::Ads::EAdState;
using PelkoEngine::Ads::EAdType;
using ads_test::ScriptedAdSystem;
using kiln::LogType;
using Interstitial = ProjectAdFacade::eInterstitialPlacement;
using RewardVideo = ProjectAdFacade::eRewardVideoPlacement;

// A banner-only adapter whose banner state the test sets, counting show requests.
class BannerProbe final : public kiln::Behaviour, public PelkoEngine::Ads::IAdSystem {
    KILN_COMPONENT(BannerProbe, kiln::Behaviour);

public:
    std::string _pAdSystemId() const override { return "BannerProbe"; }
    bool _pWantActive() const override { return true; }
    // Completing inside the call lets LaunchAds expect an initialised facade right after
    // OnStartInitialising, without stepping a frame.
    bool Initialise(Callback onComplete) override {
        onComplete();
        return true;
    }
    void SetUserAge(int) override {}
    void SetPersonalizedAdConsent(bool) override {}
    bool SupportsAdType(EAdType adType) const override { return adType == EAdType::BANNER; }
    // The type asked for is ignored: BANNER is the only one SupportsAdType accepts, so one state
    // is enough.
    EAdState GetAdState(EAdType, const std::string&) override { return bannerState; }
    std::string GetAdNetwork(EAdType) const override { return "BannerProbe"; }
    bool PrepareInterstitial(const std::string&) override { return false; }
    bool PrepareBanner(const std::string&) override { return true; }
    bool PrepareRewardVideo(const std::string&) override { return false; }
    bool ShowInterstitial(const std::string&, Callback, Callback, Callback) override { return false; }
    // Accepts the request but drops both callbacks and leaves bannerState alone. The banner
    // therefore counts as on screen only once a test sets SHOWING, which is what allows a repeated
    // request to be observed.
    bool ShowBanner(const std::string& placementID, Callback, Callback) override {
        bannerShows.push_back(placementID);
        return true;
    }
    bool HideBanner() override { return true; }
    bool ShowRewardVideo(const std::string&, Callback, Callback, Callback, Callback) override { return false; }
    void OnInterstitialError() override {}
    void OnRewardVideoError() override {}

    // READY lets a show request through to ShowBanner; SHOWING holds further ones back.
    EAdState bannerState = EAdState::READY;
    std::vector<std::string> bannerShows;
};

// One test world with network time, an analytics facade whose back-end records
// events, and (after LaunchAds) an ad facade with one adapter.
struct Rig {
    // The clock object is inactive while its component is added, so the MANUAL start and the
    // device time setting are in place before activation. Analytics is launched here too, so it is
    // listening before a test can make its first request.
    Rig() {
        kiln::GameObject& clock = world.CreateObject("InternetTime");
        clock.SetActive(false);
        auto* internetTime = clock.AddComponent<PelkoEngine::InternetTime>();
        internetTime->_initType = PelkoEngine::EInitializeType::MANUAL;
        internetTime->_useDeviceTime = true;
        clock.SetActive(true);
        analytics = AnalyticsRecorder::Launch(world);
    }

    // An ad facade with one adapter of type T on a child object, started.
    template <class T>
    T& LaunchAds(const std::function<void(AdFacade&)>& configure = {}) {
        // The adapter is never handed to the facade; the parent link is the only tie made between
        // them, so it has to exist before OnStartInitialising runs. The configure step sits
        // between the two, which puts its settings in force before the first request.
        kiln::GameObject& root = world.CreateObject("AdFacade");
        facade = root.AddComponent<AdFacade>();
        kiln::GameObject& child = world.CreateObject("Adapter");
        child.transform().SetParent(&root.transform());
        T* adapter = child.AddComponent<T>();
        // An empty function tests false, so callers that need no settings can leave the argument
        // out.
        if (configure) configure(*facade);
        facade->OnStartInitialising();
        // No frame has been stepped yet, so T must complete its initialisation within the call.
        EXPECT_TRUE(facade->_pIsInitialized());
        return *adapter;
    }

    // The event count is read when the callback runs, not when it is made. The lambda holds a
    // pointer to this Rig, so the Rig must outlive any request still waiting for its answer.
    ProjectAdFacade::DInterstitialCallback RecordInterstitial() {
        return [this](bool wasShown) {
            calls.push_back(std::string("interstitial ") + (wasShown ? "shown" : "not shown") + " after " +
                            std::to_string(analytics->events.size()) + " events");
        };
    }
    // Both flags go into the text: shown but not rewarded, with one event already recorded, gives
    // "reward video shown/not rewarded after 1 events".
    ProjectAdFacade::DRewardVideoCallback RecordRewardVideo() {
        return [this](bool wasShown, bool wasRewarded) {
            calls.push_back(std::string("reward video ") + (wasShown ? "shown" : "not shown") + "/" +
                            (wasRewarded ? "rewarded" : "not rewarded") + " after " +
                            std::to_string(analytics->events.size()) + " events");
        };
    }

    // Members are built in this order and destroyed in reverse, so the world exists before the log
    // capture starts and outlasts everything else in the Rig.
    kiln::test::World world;
    kiln::test::LogCapture log;
    AnalyticsRecorder* analytics = nullptr;
    // Empty until LaunchAds has run.
    kiln::Ref<AdFacade> facade;
    // One entry per callback in order of arrival, so a callback that comes twice shows up as an
    // extra entry.
    std::vector<std::string> calls;
};

// Builds the text expected in the recorder for one watched video. Watched("LUCK_DIP", true) gives
// "RewardVideoWatched {placement=text:LUCK_DIP;wasRewarded=bool:true;}".
std::string Watched(const std::string& placement, bool wasRewarded) {
    return "RewardVideoWatched {placement=text:" + placement + ";wasRewarded=bool:" + (wasRewarded ? "true" : "false") +
           ";}";
}

// ---- Reward videos -------------------------------------------------------------

TEST(ProjectAdFacadeTest, RewardVideoResultsBecomeBooleansAndShownOnesAreReportedFirst) {
    enum class Outcome { Rewarded, ClosedWithoutReward, NetworkError };
    struct Case {
        const char* name;
        // Has to be the placement that request uses, because its NameOf text is compared with what
        // the adapter was asked to show.
        RewardVideo placement;
        std::function<void(ProjectAdFacade::DRewardVideoCallback)> request;
        Outcome outcome;
        std::string expectedCall;
        std::vector<std::string> expectedEvents;
    };
    // A video closed early still counts as shown and is still reported, with wasRewarded false. A
    // network error gives false for both flags and leaves no event.
    const Case cases[] = {
        {"lucky dip rewarded", RewardVideo::LUCK_DIP, &ProjectAdFacade::ShowLuckyDipRewardVideo, Outcome::Rewarded,
         "reward video shown/rewarded after 1 events", {Watched("LUCK_DIP", true)}},
        {"results screen closed early", RewardVideo::RESULTS_SCREEN_MULTIPLIER_REWARD,
         &ProjectAdFacade::ShowResultsScreenRewardVideo, Outcome::ClosedWithoutReward,
         "reward video shown/not rewarded after 1 events", {Watched("RESULTS_SCREEN_MULTIPLIER_REWARD", false)}},
        {"network error", RewardVideo::LUCK_DIP, &ProjectAdFacade::ShowLuckyDipRewardVideo, Outcome::NetworkError,
         "reward video not shown/not rewarded after 0 events", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Rig for each row keeps the calls and events of one outcome out of the next.
        Rig rig;
        ScriptedAdSystem& adapter = rig.LaunchAds<ScriptedAdSystem>();

        c.request(rig.RecordRewardVideo());
        EXPECT_EQ(adapter.calls.back(), "show:REWARD_VIDEO:" + ProjectAdFacade::NameOf(c.placement));
        EXPECT_TRUE(rig.calls.empty());   // waits for the network
        if (c.outcome == Outcome::NetworkError) {
            adapter.OnRewardVideoAdError();
        } else {
            // The completed report between shown and closed is the only difference between the two
            // rows, so it alone decides the reward flag.
            adapter.OnRewardVideoAdShown();
            if (c.outcome == Outcome::Rewarded) adapter.OnRewardVideoAdCompleted();
            adapter.OnRewardVideoAdClosed();
        }
        // The frames give the callback time to arrive. Comparing the whole list afterwards also
        // catches a second callback for the same request.
        rig.world.Step(3);
        EXPECT_EQ(rig.calls, std::vector<std::string>{c.expectedCall});
        EXPECT_EQ(rig.analytics->events, c.expectedEvents);
    }
}

TEST(ProjectAdFacadeTest, RewardVideoRefusedWhileThePreviousRunsCallsBackFalseAndReportsNothing) {
    Rig rig;
    ScriptedAdSystem& adapter = rig.LaunchAds<ScriptedAdSystem>();
    ProjectAdFacade::ShowLuckyDipRewardVideo(rig.RecordRewardVideo());
    ProjectAdFacade::ShowResultsScreenRewardVideo(rig.RecordRewardVideo());
    EXPECT_EQ(rig.log.Count(LogType::Error, "The previous reward ad is still being processed"), 1);
    // No frame has been stepped and the first video is still open, so this one entry is the
    // refused request, answered within its own call.
    EXPECT_EQ(rig.calls, std::vector<std::string>{"reward video not shown/not rewarded after 0 events"});

    adapter.OnRewardVideoAdShown();
    adapter.OnRewardVideoAdCompleted();
    adapter.OnRewardVideoAdClosed();
    rig.world.Step(3);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"reward video not shown/not rewarded after 0 events",
                                                   "reward video shown/rewarded after 1 events"}));
    // The event carries the first request's placement, which shows that the refused request
    // neither replaced it nor added an event of its own.
    EXPECT_EQ(rig.analytics->events, std::vector<std::string>{Watched("LUCK_DIP", true)});
}

// ---- Interstitials -------------------------------------------------------------

TEST(ProjectAdFacadeTest, InterstitialIsShownOnlyWhenTheNetworkReportedItOnScreen) {
    // The first two outcomes both end with a close from the adapter and differ only in whether it
    // reported the ad on screen before that. The third never gets as far as the adapter.
    enum class Outcome { ShownAndClosed, ClosedNeverOnScreen, BlockedByPacing };
    struct Case {
        const char* name;
        Outcome outcome;
        bool expectedShown;
    };
    const Case cases[] = {
        {"shown and closed", Outcome::ShownAndClosed, true},
        {"adapter never reports it on screen", Outcome::ClosedNeverOnScreen, false},
        {"blocked by the session limit", Outcome::BlockedByPacing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ScriptedAdSystem& adapter = rig.LaunchAds<ScriptedAdSystem>([&](AdFacade& facade) {
            AdFacade::InterstitialParams params;
            // A session limit of 0 blocks even the first request.
            if (c.outcome == Outcome::BlockedByPacing) params._perSessionMax = 0;
            facade.SetInterstitialParams(params);
        });
        // Counted after the launch, because starting the facade may itself have made calls on the
        // adapter; a blocked request must add none to them.
        const std::size_t callsBefore = adapter.calls.size();

        ProjectAdFacade::CheckShowResultsScreenInterstitial(rig.RecordInterstitial());
        if (c.outcome == Outcome::BlockedByPacing) {
            EXPECT_EQ(adapter.calls.size(), callsBefore);
        } else {
            EXPECT_EQ(adapter.calls.back(), "show:INTERSTITIAL:RESULTS_SCREEN_CONTINUE");
            EXPECT_TRUE(rig.calls.empty());
            if (c.outcome == Outcome::ShownAndClosed) adapter.OnInterstitialAdShown();
            adapter.OnInterstitialAdClosed();
        }
        rig.world.Step(2);
        // No row expects an event, so even an interstitial that was shown reaches its callback
        // with the recorder still empty.
        const std::string expected = std::string("interstitial ") + (c.expectedShown ? "shown" : "not shown") +
                                     " after 0 events";
        EXPECT_EQ(rig.calls, std::vector<std::string>{expected});
    }
}

TEST(ProjectAdFacadeTest, NoAdsAdapterAnswersEveryRequestWithinTheCall) {
    Rig rig;
    // No frame is stepped in this test, so both results must have been delivered inside the
    // requests. The reward is granted as well, and the video is reported like one from a network:
    // the interstitial callback sees 0 events and the video callback sees 1.
    rig.LaunchAds<PelkoEngine::Ads::AdSystem_NoAds>();
    ProjectAdFacade::CheckShowResultsScreenInterstitial(rig.RecordInterstitial());
    ProjectAdFacade::ShowResultsScreenRewardVideo(rig.RecordRewardVideo());
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"interstitial shown after 0 events",
                                                   "reward video shown/rewarded after 1 events"}));
    EXPECT_EQ(rig.analytics->events, std::vector<std::string>{Watched("RESULTS_SCREEN_MULTIPLIER_REWARD", true)});
}

// ---- Without an ad facade ----------------------------------------------------------

TEST(ProjectAdFacadeTest, WithoutAnAdFacadeEveryRequestLogsAndStillCallsBackFalse) {
    struct Case {
        const char* name;
        // Takes the Rig rather than a callback, so that a row can pass a null callback instead of
        // a recorder.
        std::function<void(Rig&)> request;
        std::string error;
        // Left empty when no callback was given; then nothing may be recorded, but the error is
        // still expected once.
        std::string expectedCall;
    };
    const Case cases[] = {
        {"interstitial", [](Rig& r) { ProjectAdFacade::CheckShowResultsScreenInterstitial(r.RecordInterstitial()); },
         "[ProjectAdFacade] CheckShowInterstitial: No AdFacade instance", "interstitial not shown after 0 events"},
        {"lucky dip", [](Rig& r) { ProjectAdFacade::ShowLuckyDipRewardVideo(r.RecordRewardVideo()); },
         "[ProjectAdFacade] ShowRewardVideo: No AdFacade instance",
         "reward video not shown/not rewarded after 0 events"},
        {"results screen", [](Rig& r) { ProjectAdFacade::ShowResultsScreenRewardVideo(r.RecordRewardVideo()); },
         "[ProjectAdFacade] ShowRewardVideo: No AdFacade instance",
         "reward video not shown/not rewarded after 0 events"},
        {"no callback given", [](Rig&) { ProjectAdFacade::ShowLuckyDipRewardVideo(nullptr); },
         "[ProjectAdFacade] ShowRewardVideo: No AdFacade instance", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.request(rig);
        EXPECT_EQ(rig.log.Count(LogType::Error, c.error), 1);
        EXPECT_EQ(rig.calls, c.expectedCall.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.expectedCall});
        EXPECT_TRUE(rig.analytics->events.empty());
    }
}

// ---- Banner ----------------------------------------------------------------------

TEST(ProjectAdFacadeTest, StartUpJobKeepsABannerRequestedOnEveryScreenChangeUntilItShows) {
    Rig rig;
    kiln::GameObject& job = rig.world.CreateObject("ProjectAdFacade");
    // Inactive until the proxy has its target script, so activation finds the job fully wired.
    job.SetActive(false);
    auto* placements = job.AddComponent<ProjectAdFacade>();
    job.AddComponent<InitialisationProxy>()->_targetScript = placements;
    job.SetActive(true);
    rig.world.Step(2);
    // Start-up finishes although no ad facade exists: the first banner request only logs its
    // error, and does so once over both frames.
    EXPECT_EQ(placements->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(rig.log.Count(LogType::Error, "[ProjectAdFacade] ShowBanner: No AdFacade instance"), 1);

    // The screen-change listener outlives the missing facade.
    BannerProbe& banner = rig.LaunchAds<BannerProbe>();
    ScreenFacade::_pOnCurrentScreenChanged().Invoke();
    // The whole list is compared, so exactly one request has been made by this point.
    EXPECT_EQ(banner.bannerShows, std::vector<std::string>{""});
    ScreenFacade::_pOnCurrentScreenChanged().Invoke();   // still not on screen: asked again
    EXPECT_EQ(banner.bannerShows.size(), 2u);

    // Once the state is SHOWING, neither a screen change nor a direct ShowBanner call reaches the
    // adapter, and the count stays at 2.
    banner.bannerState = EAdState::SHOWING;
    ScreenFacade::_pOnCurrentScreenChanged().Invoke();
    ProjectAdFacade::ShowBanner();
    EXPECT_EQ(banner.bannerShows.size(), 2u);
}

}  // namespace
