/*
 * Checks the adapter that stands in when no ads are to be shown: it claims support for the ad
 * types tried, and its show calls succeed without displaying anything. The first test calls it
 * directly and collects callback names in one list, so both the callbacks that ran and their order
 * are asserted. The second places it behind the facade and looks at the EAdResult values a request
 * reports.
 */
#include "services/ads/adapters/AdSystem_NoAds.h"

#include "engine/test/World.h"
#include "services/ads/AdFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/ads/adapters/AdFacadeWorld.h"

namespace {

using namespace PelkoEngine::Ads;

TEST(AdSystem_NoAdsTest, ServesEveryTypeAndCompletesEveryShowWithinTheCall) {
    kiln::test::World world;
    auto noAds = world.CreateObject("NoAds").AddComponent<AdSystem_NoAds>();
    for (EAdType type : {EAdType::NULL_, EAdType::INTERSTITIAL, EAdType::BANNER, EAdType::REWARD_VIDEO}) {
        SCOPED_TRACE(ToString(type));
        EXPECT_TRUE(noAds->SupportsAdType(type));
        EXPECT_EQ(noAds->GetAdState(type, ""), EAdState::READY);
    }
    std::vector<std::string> heard;
    auto note = [&heard](const char* name) { return [&heard, name] { heard.push_back(name); }; };
    EXPECT_TRUE(noAds->ShowRewardVideo("", note("shown"), note("click"), note("continue"), note("reward")));
    // The reward comes before the continue here, while FakeAds raises them the other way round, so
    // callers can't rely on one order for all adapters.
    EXPECT_EQ(heard, (std::vector<std::string>{"shown", "reward", "continue"}));
    heard.clear();
    EXPECT_TRUE(noAds->ShowInterstitial("", note("shown"), note("click"), note("continue")));
    EXPECT_EQ(heard, (std::vector<std::string>{"shown", "continue"}));
    heard.clear();
    EXPECT_TRUE(noAds->ShowBanner("", note("shown"), note("click")));
    // A banner has no end to report, so the show succeeds and neither of its callbacks runs.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(noAds->ShowInterstitial("", nullptr, nullptr, nullptr));   // absent callbacks are fine
}

TEST(AdSystem_NoAdsTest, FirstInTheFacadeItReportsCompletedWithinTheRequest) {
    ads_adapters_test::AdFacadeWorld w;
    w.AddAdapter<AdSystem_NoAds>("NoAds");
    w.facade->OnStartInitialising();
    ASSERT_TRUE(w.facade->_pIsInitialized());
    w.facade->ShowRewardVideo(w.Record());
    EXPECT_EQ(w.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    w.results.clear();
    w.facade->CheckShowInterstitial(w.Record());
    // The interstitial result is read only after two frames, so unlike the reward video above it
    // isn't pinned to arrive inside the request.
    w.world.Step(2);
    EXPECT_EQ(w.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
}

}  // namespace
