/*
 * Tests the AppLovin adapter against the engine's AdMediation layer, whose fills, display errors
 * and reward timing are scripted. A test sets the key and ad units, starts the SDK, requests an ad
 * and steps the world so that the SDK events can arrive. It then compares the callbacks heard, the
 * adapter's state and the calls or banners that AdMediation recorded. The last test takes the same
 * path through the facade and looks at the final result instead.
 */
#include "services/ads/adapters/AdSystem_AppLovin.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ads/AdMediation.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "services/ads/AdFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/ads/adapters/AdFacadeWorld.h"

namespace {

using namespace PelkoEngine::Ads;
using kiln::LogType;
using kiln::platform::AdMediation;
using PelkoEngine::ETargetPlatform;
using Unit = AdSystem_AppLovin::AdUnit;

// Row order matters: tests expect the first usable Android row of a type to win, and one test
// edits the reward-video row by its index, 4.
const std::vector<Unit> kUnits = {
    {ETargetPlatform::IOS, EAdType::INTERSTITIAL, "int-ios"},
    {ETargetPlatform::ANDROID, EAdType::INTERSTITIAL, "int-1"},
    {ETargetPlatform::ANDROID, EAdType::INTERSTITIAL, "int-2"},
    {ETargetPlatform::ANDROID, EAdType::BANNER, "banner-1"},
    {ETargetPlatform::ANDROID, EAdType::REWARD_VIDEO, "rv-1"},
};

// Counts what one request hears, in order.
struct Heard {
    // Note captures this, so a Heard object must stay in place for as long as the adapter may call
    // back.
    std::vector<std::string> events;
    IAdSystem::Callback Note(std::string name) {
        return [this, name] { events.push_back(name); };
    }
};

// An adapter over kUnits whose SDK has started (after a few frames).
kiln::Ref<AdSystem_AppLovin> MakeStartedAdapter(kiln::test::World& world) {
    auto adapter = world.CreateObject("AppLovin").AddComponent<AdSystem_AppLovin>();
    adapter->_sdkKey = "key";
    adapter->_adUnits = kUnits;
    // No completion callback is given; the three frames that follow stand in for waiting on one.
    adapter->Initialise(nullptr);
    world.Step(3);
    return adapter;
}

class AdSystem_AppLovinTest : public ::testing::Test {
protected:
    AdSystem_AppLovinTest() {
        adapter = world.CreateObject("AppLovin").AddComponent<AdSystem_AppLovin>();
        adapter->_sdkKey = "sdk-key-secret";
        // The adapter gets its own copy of the rows, so a test can edit them without touching
        // kUnits.
        adapter->_adUnits = kUnits;
        adapter->_bannerPos = AdMediation::BannerPosition::TopRight;
        adapter->_bannerColour = kiln::Color(1.0f, 0.0f, 0.0f, 1.0f);
    }

    void StartSdk() {
        bool completed = false;
        ASSERT_TRUE(adapter->Initialise([&completed] { completed = true; }));
        // Start-up finishes on a later frame, so the world is stepped up to ten times. The
        // callback writes to a local by reference, which works because the wait ends before that
        // local goes away. A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(world.StepUntil([&] { return completed; }, 10));
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Ref<AdSystem_AppLovin> adapter;
};

TEST_F(AdSystem_AppLovinTest, EachTypeUsesTheFirstAndroidRowWithANonEmptyUnit) {
    // Lands at index 5, behind the Android reward-video row at index 4 that is emptied next. The
    // search must pass over both, one for its empty unit and one for its platform.
    adapter->_adUnits.push_back({ETargetPlatform::IOS, EAdType::REWARD_VIDEO, "rv-ios"});
    adapter->_adUnits[4]._adUnitId = "";   // the Android reward-video row, emptied
    struct Case {
        EAdType type;
        std::string unit;
        bool supported;
    };
    // For the interstitial, row 0 is iOS and is passed over, row 1 gives "int-1", and row 2 is not
    // reached.
    const Case cases[] = {
        {EAdType::INTERSTITIAL, "int-1", true},
        {EAdType::BANNER, "banner-1", true},
        {EAdType::REWARD_VIDEO, "", false},   // an iOS row does not count
        {EAdType::NULL_, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        EXPECT_EQ(adapter->FindAdUnitId(c.type), c.unit);
        EXPECT_EQ(adapter->SupportsAdType(c.type), c.supported);
    }
}

TEST_F(AdSystem_AppLovinTest, SceneDataSetsTheUnitsAndTheKeyIsASecretSetting) {
    std::string error;
    // Fields are set by name from JSON, with enums written as their names, the way scene data
    // supplies them. The fixture already holds "rv-1", so finding "rv-9" below shows that the list
    // was replaced and not extended.
    ASSERT_TRUE(kiln::Reflection::SetField(
        *adapter, "_adUnits",
        kiln::Json::parse(R"([{"_platform": "ANDROID", "_adType": "REWARD_VIDEO", "_adUnitId": "rv-9"}])"), &error))
        << error;
    ASSERT_TRUE(kiln::Reflection::SetField(*adapter, "_bannerPos", kiln::Json("BottomLeft"), &error)) << error;
    EXPECT_EQ(adapter->FindAdUnitId(EAdType::REWARD_VIDEO), "rv-9");
    EXPECT_EQ(adapter->_bannerPos, AdMediation::BannerPosition::BottomLeft);
    const kiln::FieldInfo* key = AdSystem_AppLovin::StaticType().FindField("_sdkKey");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(kiln::HasFlag(key->flags, kiln::FieldFlags::Secret));
}

TEST_F(AdSystem_AppLovinTest, StartUpCompletesOnTheSdkReportAndCreatesTheBanner) {
    int completions = 0;
    ASSERT_TRUE(adapter->Initialise([&completions] { ++completions; }));
    // Initialise has returned but the SDK has not reported yet, so completion must not have run.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(AdMediation::sdkKey(), "sdk-key-secret");
    world.Step(3);
    EXPECT_EQ(completions, 1);
    const auto banner = AdMediation::FindBanner("banner-1");
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->position, AdMediation::BannerPosition::TopRight);
    EXPECT_EQ(banner->backgroundColour, kiln::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The banner is created at start-up but stays hidden until ShowBanner.
    EXPECT_FALSE(banner->visible);
    // The key must not appear in any log message captured since the fixture was built.
    for (const kiln::test::LogCapture::Entry& entry : log.entries())
        EXPECT_EQ(entry.message.find("sdk-key-secret"), std::string::npos) << entry.message;
}

TEST_F(AdSystem_AppLovinTest, AFailedSdkStartUpStillCompletesWithoutABanner) {
    // The empty key makes the SDK start-up fail. Initialise still returns true and completion
    // still runs once, so a caller waiting on it is not left hanging.
    adapter->_sdkKey = "";
    int completions = 0;
    ASSERT_TRUE(adapter->Initialise([&completions] { ++completions; }));
    world.Step(3);
    EXPECT_EQ(completions, 1);
    // The failure is logged twice, once by the mediation layer and once by the adapter.
    EXPECT_EQ(log.Count(LogType::Error, "[AdMediation] Initialise: no SDK key"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "[AdSystem_AppLovin] Initialise: The SDK reported a failed start-up"), 1);
    EXPECT_FALSE(AdMediation::FindBanner("banner-1").has_value());
}

TEST_F(AdSystem_AppLovinTest, InterstitialIsReportedOnScreenAndContinuesOnceAtTheClose) {
    StartSdk();
    EXPECT_TRUE(adapter->PrepareInterstitial("ignored"));
    // Loading takes frames: the state is PREPARING right after the request and READY two steps
    // later.
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::PREPARING);
    world.Step(2);
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::READY);

    Heard heard;
    // Drops the calls from start-up and loading, so the last call checked below can only come from
    // this show.
    AdMediation::ClearCalls();
    EXPECT_TRUE(adapter->ShowInterstitial("RESULTS", heard.Note("shown"), heard.Note("click"), heard.Note("continue")));
    ASSERT_FALSE(AdMediation::calls().empty());
    EXPECT_EQ(AdMediation::calls().back(), (AdMediation::Call{"ShowInterstitial", "int-1", "RESULTS"}));
    world.Step(2);
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::SHOWING);
    // Click and close are triggered by hand here, with a frame between them, so that the order of
    // the callbacks can be checked.
    ASSERT_TRUE(AdMediation::ClickAd("int-1"));
    world.Step(1);
    ASSERT_TRUE(AdMediation::CloseAd("int-1"));
    world.Step(3);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"shown", "click", "continue"}));
    // Only leaving SHOWING is required; the state that follows is left open.
    EXPECT_NE(adapter->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::SHOWING);
}

TEST(AdSystem_AppLovinFlowTest, FailedLoadsAndDisplaysContinueTheCallerOnce) {
    struct Case {
        const char* name;
        AdMediation::AdUnitScript script;
        bool prepareFirst;
    };
    AdMediation::AdUnitScript noFill;
    noFill.fills = false;
    AdMediation::AdUnitScript displayFails;
    displayFails.displayError = AdMediation::AdErrorCode::DisplayError;
    // The first row shows without preparing, so the load itself happens during the show and finds
    // no ad. The second has a loaded ad whose display fails.
    const Case cases[] = {{"load fails during the show", noFill, false},
                          {"display fails after a load", displayFails, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and adapter for each row keep one failure from affecting the next.
        kiln::test::World caseWorld;
        kiln::test::LogCapture caseLog;
        auto rv = MakeStartedAdapter(caseWorld);
        AdMediation::SetAdUnitScript("rv-1", c.script);
        if (c.prepareFirst) {
            rv->PrepareRewardVideo("");
            caseWorld.Step(2);
        }
        Heard heard;
        // The request is accepted in both rows. The failure comes on a later frame and reaches the
        // caller as "continue", without "shown" or "reward".
        EXPECT_TRUE(rv->ShowRewardVideo("", heard.Note("shown"), nullptr, heard.Note("continue"), heard.Note("reward")));
        caseWorld.Step(5);
        EXPECT_EQ(heard.events, std::vector<std::string>{"continue"});
        EXPECT_NE(rv->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::SHOWING);
    }
}

TEST(AdSystem_AppLovinFlowTest, RewardReachesTheShowBeforeOrAfterTheClose) {
    for (bool rewardAfterHidden : {false, true}) {
        SCOPED_TRACE(rewardAfterHidden ? "reward after hidden" : "reward before hidden");
        kiln::test::World caseWorld;
        auto rv = MakeStartedAdapter(caseWorld);
        AdMediation::AdUnitScript script;
        script.rewardAfterHidden = rewardAfterHidden;
        AdMediation::SetAdUnitScript("rv-1", script);
        // With no duration the ad closes by itself while the world steps, so CloseAd is not
        // needed.
        AdMediation::SetShowDuration(0.0f);
        rv->PrepareRewardVideo("");
        caseWorld.Step(2);
        Heard heard;
        EXPECT_TRUE(rv->ShowRewardVideo("LUCK_DIP", heard.Note("shown"), nullptr, heard.Note("continue"),
                                        heard.Note("reward")));
        caseWorld.Step(6);
        // The script flag swaps only the last two events: "continue" follows the close, and the
        // reward falls on either side of it.
        const std::vector<std::string> expected =
            rewardAfterHidden ? std::vector<std::string>{"shown", "continue", "reward"}
                              : std::vector<std::string>{"shown", "reward", "continue"};
        EXPECT_EQ(heard.events, expected);
    }
}

TEST_F(AdSystem_AppLovinTest, BannerShowsWithItsPlacementAndCanBeHiddenAgain) {
    StartSdk();
    world.Step(2);   // the banner loads
    Heard heard;
    EXPECT_TRUE(adapter->ShowBanner("MENU", heard.Note("shown"), nullptr));
    // Heard without stepping the world, unlike the full-screen ads, whose shown event needs
    // frames.
    EXPECT_EQ(heard.events, std::vector<std::string>{"shown"});
    EXPECT_EQ(adapter->GetAdState(EAdType::BANNER, ""), EAdState::SHOWING);
    auto banner = AdMediation::FindBanner("banner-1");
    ASSERT_TRUE(banner.has_value());
    EXPECT_TRUE(banner->visible);
    EXPECT_EQ(banner->placement, "MENU");

    EXPECT_TRUE(adapter->HideBanner());
    // Looked up again to read the banner as it is after hiding.
    EXPECT_FALSE(AdMediation::FindBanner("banner-1")->visible);
    EXPECT_EQ(adapter->GetAdState(EAdType::BANNER, ""), EAdState::READY);
}

TEST_F(AdSystem_AppLovinTest, ADisabledAdapterHearsNoSdkEventsUntilEnabledAgain) {
    StartSdk();
    adapter->PrepareInterstitial("");
    // Disabled between the load request and its answer. Three frames would be enough for the load,
    // but the adapter does not hear the report and stays at PREPARING.
    adapter->SetEnabled(false);
    world.Step(3);
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::PREPARING);
    // The earlier report is gone, so the test asks the SDK for another one once the adapter is
    // listening again.
    adapter->SetEnabled(true);
    AdMediation::LoadInterstitial("int-1");   // already loaded: answers loaded again
    world.Step(2);
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::READY);
}

TEST(AdSystem_AppLovinFacadeTest, AnInterstitialThroughTheFacadeReportsCompleted) {
    ads_adapters_test::AdFacadeWorld w;
    kiln::test::LogCapture log;
    AdSystem_AppLovin& adapter = w.AddAdapter<AdSystem_AppLovin>("AppLovin");
    // The key and units are set before the facade starts initialising, since starting the adapter
    // uses them.
    adapter._sdkKey = "key";
    adapter._adUnits = kUnits;
    AdMediation::SetShowDuration(0.0f);
    w.facade->OnStartInitialising();
    ASSERT_TRUE(w.world.StepUntil([&] { return w.facade->_pIsInitialized(); }, 10));
    w.facade->PrepareInterstitial();
    w.world.Step(2);
    // The facade takes one result callback in place of the separate shown, click and continue
    // callbacks.
    w.facade->CheckShowInterstitial(w.Record());
    w.world.Step(6);
    // With no duration and no click, the ad opens and closes within the six frames, giving exactly
    // one result.
    EXPECT_EQ(w.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
}

}  // namespace
