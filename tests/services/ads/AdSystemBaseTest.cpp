/*
 * Drives the ad base class directly, with the test standing in for the network. The fixture
 * installs ready and show hooks, then each test requests a show and reports events through the
 * On... methods. The names collected in calls give the exact order in which the callbacks ran.
 */
#include "services/ads/AdSystemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PelkoEngine::Ads;

class AdSystemBaseTest : public ::testing::Test {
protected:
    AdSystemBaseTest() : adapter(world.CreateObject("Ads").AddComponent<AdSystemBase>()) {
        // The hooks read loaded through this at the time of the call, so a test can change the
        // answer after construction.
        adapter->_pInterstitialAdReady([this] { return loaded; });
        adapter->_pRewardVideoAdReady([this] { return loaded; });
        // Showing only counts the request. Nothing reaches the callbacks until the test reports an
        // event.
        adapter->_pShowInterstitialAd([this](const std::string&) { ++shows; });
        adapter->_pShowRewardVideoAd([this](const std::string&) { ++shows; });
    }

    // The name is captured by value because the callback runs after Note has returned.
    AdSystemBase::Callback Note(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    // Must stay declared above adapter, whose initialiser already creates an object in this world.
    kiln::test::World world;
    kiln::Ref<AdSystemBase> adapter;
    bool loaded = true;
    int shows = 0;
    std::vector<std::string> calls;
};

TEST_F(AdSystemBaseTest, FailedInterstitialContinuesOnce) {
    // The error arrives before any shown report, so "continue" is the only name recorded.
    ASSERT_TRUE(adapter->ShowInterstitial("", Note("shown"), nullptr, Note("continue")));
    adapter->OnInterstitialAdError();
    EXPECT_EQ(calls, std::vector<std::string>{"continue"});
    adapter->OnInterstitialAdClosed();   // the error emptied the closed list
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AdSystemBaseTest, RewardVideoContinuesAtCloseAndRewardsEitherSide) {
    struct Case {
        const char* name;
        bool rewardFirst;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"reward before close", true, {"shown", "complete", "continue"}},
        {"reward after close", false, {"shown", "continue", "complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows share one adapter and one list, so the names from the first row have to go
        // before the second.
        calls.clear();
        ASSERT_TRUE(adapter->ShowRewardVideo("", Note("shown"), nullptr, Note("continue"), Note("complete")));
        adapter->OnRewardVideoAdShown();
        if (c.rewardFirst) adapter->OnRewardVideoAdCompleted();
        adapter->OnRewardVideoAdClosed();
        if (!c.rewardFirst) adapter->OnRewardVideoAdCompleted();
        adapter->OnRewardVideoAdCompleted();   // a repeated report reaches nobody
        EXPECT_EQ(calls, c.expected);
    }
    // One show per row: the second request got through to the hook after the first ad had closed.
    EXPECT_EQ(shows, 2);
}

TEST_F(AdSystemBaseTest, StateFollowsTheReadyHookWithoutAReport) {
    loaded = false;
    // No On... method is called between the two queries; only the hook's answer changes.
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL), EAdState::NOT_READY);
    loaded = true;
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL), EAdState::READY);
    // The banner has no hooks: always ready, shown within the call.
    EXPECT_TRUE(adapter->ShowBanner("", Note("banner"), nullptr));
    EXPECT_EQ(adapter->GetAdState(EAdType::BANNER), EAdState::SHOWING);
    EXPECT_TRUE(adapter->HideBanner());
    EXPECT_EQ(adapter->GetAdState(EAdType::BANNER), EAdState::READY);
}

}  // namespace
