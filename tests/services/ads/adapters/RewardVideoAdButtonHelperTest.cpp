/*
 * Tests the helper behind a button that offers something in return for a reward video. A press
 * leads to a free result in first-use mode, to an installed ad handler or else to the ad facade,
 * and it should always give its caller a result. The fixture installs fakes for the ad service and
 * the analytics, so a test decides when and how an ad ends and can read the events in order.
 * Presses that count are stored in PlayerPrefs under the button's name, which is what ends
 * first-use mode, even across restarts.
 */
#include "services/ads/adapters/RewardVideoAdButtonHelper.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/Button.h"
#include "services/ads/AdFacade.h"
#include "services/ads/adapters/AdSystem_NoAds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/services/ads/adapters/AdFacadeWorld.h"

namespace {

using namespace PelkoEngine::Ads;
using kiln::LogType;
using Helper = RewardVideoAdButtonHelper;
using Action = Helper::EAnalyticsUserAction;

// A game-installed ad service whose result the test reports.
struct TestAdHandler final : Helper::IRewardVideoAdHandler {
    bool ready = true;
    int shows = 0;
    DAdResultCallback pending;
    bool _pIsRewardVideoAdReady() const override { return ready; }
    // Keeps the callback and returns, so the ad counts as still showing until the test calls
    // Report.
    void ShowRewardVideoAd(DAdResultCallback onResult) override {
        ++shows;
        pending = std::move(onResult);
    }
    void Report(EAdResult result) {
        // The stored callback is emptied before it runs. A second Report then does nothing, and a
        // callback that starts another ad can store a new one without it being wiped.
        if (DAdResultCallback callback = std::exchange(pending, {})) callback(result);
    }
};

struct TestAnalytics final : Helper::IAnalyticsEventHandler {
    std::vector<std::string> events;
    void OnRewardVideoAdButtonShown(Helper& button) override { events.push_back("shown:" + button._pAnalyticsId()); }
    void OnRewardVideoAdButtonGone(Helper&, Action action, const std::string& otherId) override {
        // Writes the action as its number followed by the other action's id: a pressed button
        // gives "gone:1:" and leaving by "back" gives "gone:2:back".
        events.push_back("gone:" + std::to_string(static_cast<int>(action)) + ":" + otherId);
    }
    void OnRewardVideoAdStarted(Helper&) override { events.push_back("started"); }
    void OnRewardVideoAdRewarded(Helper&) override { events.push_back("rewarded"); }
    void OnRewardVideoAdComplete(Helper&, bool wasRewarded) override {
        events.push_back(wasRewarded ? "complete:true" : "complete:false");
    }
};

class RewardVideoAdButtonHelperTest : public ::testing::Test {
protected:
    RewardVideoAdButtonHelperTest() {
        kiln::GameObject& object = world.CreateObject("ContinueButton");
        button = object.AddComponent<kiln::Button>();
        helper = object.AddComponent<Helper>();
    }

    void UseHandlers() {
        // The handlers are set on the class and not on one button, so they serve every helper in
        // the test. Without this call the helper turns to the facade.
        Helper::SetRewardVideoAdHandler(ads);
        Helper::SetAnalyticsEventHandler(analytics);
    }

    void Start(bool ftue) {
        // Setup comes first because the name given here forms the PlayerPrefs key of the press
        // count. OnButtonShown comes last, since a press on a button not marked as shown is
        // refused.
        helper->Setup("Continue", ftue, "continue_rv");
        helper->Initialize();
        helper->OnButtonShown();
    }

    DAdResultCallback Record() {
        return [this](EAdResult result) { results.push_back(result); };
    }
    // The default of -1 tells a count that was never stored from a stored zero.
    int Stored() { return kiln::PlayerPrefs::GetInt("RVABC_Continue", -1); }

    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Ref<kiln::Button> button;
    kiln::Ref<Helper> helper;
    std::shared_ptr<TestAdHandler> ads = std::make_shared<TestAdHandler>();
    std::shared_ptr<TestAnalytics> analytics = std::make_shared<TestAnalytics>();
    std::vector<EAdResult> results;
};

TEST_F(RewardVideoAdButtonHelperTest, TheFirstPressInFirstUseModeIsFreeAndTheSecondShowsAnAd) {
    UseHandlers();
    Start(true);
    EXPECT_TRUE(helper->_pButton() == button.Get());
    EXPECT_TRUE(helper->_pIsFTUEMode());
    helper->OnButtonPressed(Record());
    // The caller gets the same result as for a fully watched ad, though no ad was shown, so it
    // needs no special case for the free press.
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    EXPECT_EQ(ads->shows, 0);
    EXPECT_EQ(Stored(), 1);
    // First-use mode needs both the flag from Setup and a count of zero, so this one press ends
    // it.
    EXPECT_FALSE(helper->_pIsFTUEMode());

    helper->OnButtonPressed(Record());
    EXPECT_EQ(ads->shows, 1);
    ads->Report(EAdResult::OK_SKIPPED);
    EXPECT_EQ(results, (std::vector<EAdResult>{EAdResult::OK_COMPLETED, EAdResult::OK_SKIPPED}));
    // A skipped ad counts as a press too: the count follows presses, not rewards.
    EXPECT_EQ(Stored(), 2);
}

TEST_F(RewardVideoAdButtonHelperTest, TheStoredCountSurvivesARestart) {
    // Written before the helper is set up, as an earlier session would have left it. Four past
    // presses outweigh the first-use flag passed to Start.
    kiln::PlayerPrefs::SetInt("RVABC_Continue", 4);
    UseHandlers();
    Start(true);
    EXPECT_EQ(helper->_pPressedCount(), 4);
    EXPECT_FALSE(helper->_pIsFTUEMode());
    helper->OnButtonPressed(Record());
    EXPECT_EQ(ads->shows, 1);
    // The ad hasn't reported yet, so the count is stored at the press and survives if the game is
    // closed during the ad.
    EXPECT_EQ(Stored(), 5);
}

TEST(RewardVideoAdButtonHelperFacadeTest, WithoutAReadyVideoThePressFailsButIsStillCounted) {
    struct Case {
        const char* name;
        bool withFacade;
        EAdResult expected;
    };
    const Case cases[] = {
        {"no ad service at all", false, EAdResult::ERROR_STATE},
        {"a facade with no reward video ready", true, EAdResult::ERROR_NO_AD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own world, and both expect a count of exactly 1, so stored presses
        // must not carry over from one world to the next.
        ads_adapters_test::AdFacadeWorld w;
        kiln::test::LogCapture caseLog;
        // The two cases fail at different points. Destroying the root leaves no facade to ask,
        // which gives ERROR_STATE; a started facade without adapters exists but has no video,
        // which gives ERROR_NO_AD.
        if (c.withFacade) w.facade->OnStartInitialising();
        else kiln::DestroyImmediate(w.root);
        auto caseHelper = w.world.CreateObject("Button").AddComponent<Helper>();
        caseHelper->Setup("Continue", false, "");
        caseHelper->Initialize();
        caseHelper->OnButtonShown();
        std::vector<EAdResult> caseResults;
        caseHelper->OnButtonPressed([&caseResults](EAdResult result) { caseResults.push_back(result); });
        EXPECT_EQ(caseResults, std::vector<EAdResult>{c.expected});
        EXPECT_EQ(kiln::PlayerPrefs::GetInt("RVABC_Continue", -1), 1);
        // A failed press must not leave the helper marked as showing an ad, or every later press
        // would be blocked.
        EXPECT_FALSE(caseHelper->_pIsShowingAd());
    }
}

TEST_F(RewardVideoAdButtonHelperTest, MisusedPressesStillGetAResultAndAreNotCounted) {
    UseHandlers();
    helper->Setup("Continue", false, "continue_rv");
    helper->Initialize();
    helper->OnButtonPressed(Record());   // not shown
    EXPECT_EQ(log.Count(LogType::Error, "[RewardVideoAdButtonHelper (Continue)] OnButtonPressed: Button not marked as shown"), 1);

    helper->OnButtonShown();
    helper->OnButtonShown();   // shown twice: logged, goes on
    EXPECT_EQ(log.Count(LogType::Error, "[RewardVideoAdButtonHelper (Continue)] OnButtonShown: Button already marked as shown"), 1);
    helper->OnButtonPressed(Record());
    // This press is answered at once with OK_BLOCKED and doesn't replace the callback of the ad
    // that is running.
    helper->OnButtonPressed(Record());   // the first ad is still showing
    EXPECT_EQ(ads->shows, 1);
    ads->Report(EAdResult::OK_COMPLETED);
    // Results are in order of arrival, not of pressing: the blocked third press is answered before
    // the second, whose ad ends last. Only the second press is counted.
    EXPECT_EQ(results, (std::vector<EAdResult>{EAdResult::ERROR_STATE, EAdResult::OK_BLOCKED, EAdResult::OK_COMPLETED}));
    EXPECT_EQ(Stored(), 1);
}

TEST_F(RewardVideoAdButtonHelperTest, AnalyticsHearTheVisibilityPeriodAndHowTheAdEnded) {
    struct Case {
        const char* name;
        EAdResult result;
        std::vector<std::string> adEvents;
    };
    const Case cases[] = {
        {"rewarded", EAdResult::OK_COMPLETED, {"started", "rewarded", "complete:true"}},
        {"skipped", EAdResult::OK_SKIPPED, {"started", "complete:false"}},
        {"failed", EAdResult::ERROR_UNKNOWN, {}},
    };
    UseHandlers();
    helper->Setup("Continue", false, "continue_rv");
    // Visibility events come in pairs, so leaving without having been shown must not produce half
    // a pair.
    helper->OnButtonGone();   // never shown: no event
    EXPECT_TRUE(analytics->events.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics->events.clear();
        helper->OnButtonShown();
        // The caller's callback may be null; the analytics events are raised all the same.
        helper->OnButtonPressed(nullptr);
        // The failed case expects no ad events at all, not even "started", although the handler
        // was asked to show. The helper can therefore raise "started" only once the result is
        // known.
        ads->Report(c.result);
        helper->OnButtonGone();
        std::vector<std::string> expected{"shown:continue_rv"};
        expected.insert(expected.end(), c.adEvents.begin(), c.adEvents.end());
        // The press decides the action reported on leaving, so it is 1 even when the ad failed.
        expected.push_back("gone:1:");
        EXPECT_EQ(analytics->events, expected);
    }
    analytics->events.clear();
    helper->OnButtonShown();
    helper->OnOtherUserAction("back");
    // The action noted just before is reported here and ends the visible period. The later action
    // and the second OnButtonGone fall outside a period and leave no event.
    helper->OnButtonGone();
    helper->OnOtherUserAction("ignored");   // not shown: nothing
    helper->OnButtonGone();
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"shown:continue_rv", "gone:2:back"}));
}

TEST(RewardVideoAdButtonHelperFacadeTest, ThroughTheFacadeTheResultComesFromTheAd) {
    ads_adapters_test::AdFacadeWorld w;
    w.AddAdapter<AdSystem_NoAds>("NoAds");
    w.facade->OnStartInitialising();
    auto helper = w.world.CreateObject("Button").AddComponent<Helper>();
    helper->Setup("Multiplier", false, "");
    helper->Initialize();
    helper->OnButtonShown();
    // No handler is installed in this test, so the question goes to the facade and is answered by
    // its adapter.
    EXPECT_TRUE(Helper::_pIsRewardVideoAdReady());
    helper->OnButtonPressed(w.Record());
    w.world.Step(2);
    EXPECT_EQ(w.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    EXPECT_FALSE(helper->_pIsShowingAd());
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("RVABC_Multiplier", -1), 1);
}

}  // namespace
