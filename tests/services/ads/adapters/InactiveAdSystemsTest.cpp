/*
 * Covers three ad adapters that stay inactive: they answer the facade's questions but never take
 * part in serving ads. The first test runs them all through the facade's start-up and expects
 * their objects to be switched off. The others call one adapter directly to pin the behaviour that
 * remains, such as key choice, cached state, callbacks and consent.
 */
#include "services/ads/adapters/AdSystem_Adincube.h"
#include "services/ads/adapters/AdSystem_IronSource.h"
#include "services/ads/adapters/AdSystem_KilnAds.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "services/ads/AdFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/ads/adapters/AdFacadeWorld.h"

namespace {

using namespace PelkoEngine::Ads;

TEST(InactiveAdSystemsTest, TheFacadeSwitchesThemOffAndUsesThemForNothing) {
    ads_adapters_test::AdFacadeWorld w;
    kiln::test::LogCapture log;
    IAdSystem* systems[] = {&w.AddAdapter<AdSystem_Adincube>("Adincube"),
                            &w.AddAdapter<AdSystem_IronSource>("IronSource"),
                            &w.AddAdapter<AdSystem_KilnAds>("KilnAds")};
    for (IAdSystem* system : systems) {
        SCOPED_TRACE(system->_pAdSystemId());
        EXPECT_FALSE(system->_pWantActive());
        bool completed = false;
        // False means that there is nothing to wait for, and the completion callback isn't run
        // either. A caller that waited for it regardless would wait forever.
        EXPECT_FALSE(system->Initialise([&completed] { completed = true; }));
        EXPECT_FALSE(completed);
        for (EAdType type : AdType::AD_TYPES) EXPECT_FALSE(system->SupportsAdType(type));
        EXPECT_EQ(system->GetAdNetwork(EAdType::REWARD_VIDEO), "");
    }
    w.facade->OnStartInitialising();
    EXPECT_TRUE(w.facade->_pIsInitialized());
    // The list holds IAdSystem pointers, so the cast crosses to the Component side of the same
    // object to reach its game object.
    for (IAdSystem* system : systems)
        EXPECT_FALSE(dynamic_cast<kiln::Component*>(system)->gameObject().activeSelf()) << system->_pAdSystemId();
    EXPECT_FALSE(w.facade->_pSupportsRewardVideo());
}

TEST(InactiveAdSystemsTest, IronSourceChoosesTheChildrensKeyByAge) {
    kiln::test::World world;
    auto iron = world.CreateObject("IronSource").AddComponent<AdSystem_IronSource>();
    iron->_appKeyAndroid = "adult-key";
    iron->_appKeyAndroid_Child = "child-key";
    iron->_maxChildAge = 12;
    iron->_isEnableChildAppKeys = true;
    EXPECT_EQ(iron->_pAppKey(), "child-key");   // no age given counts as a child
    struct Step {
        int age;
        const char* key;
    };
    // The limit is inclusive: with a maximum child age of 12, age 12 gets the child key and 13 the
    // adult one. Going from adult to child and back shows that the key is chosen anew with each
    // SetUserAge and isn't fixed by the first age.
    for (Step step : {Step{13, "adult-key"}, Step{12, "child-key"}, Step{40, "adult-key"}}) {
        SCOPED_TRACE(step.age);
        iron->SetUserAge(step.age);
        EXPECT_EQ(iron->_pAppKey(), step.key);
    }
    iron->_isEnableChildAppKeys = false;
    // Age 5 is well under the limit, so only the switch can explain the adult key. The age is set
    // again after the switch changes, so this doesn't show whether the switch alone would take
    // effect.
    iron->SetUserAge(5);
    EXPECT_EQ(iron->_pAppKey(), "adult-key");
}

TEST(InactiveAdSystemsTest, IronSourceRewardVideoStateIsCachedUntilTheNextAvailabilityChange) {
    kiln::test::World world;
    auto iron = world.CreateObject("IronSource").AddComponent<AdSystem_IronSource>();
    bool networkReady = false;
    // Installs a function that the adapter asks for readiness. The test can then change the answer
    // behind the adapter's back and see when it is asked again.
    iron->_pRewardVideoAdReady([&networkReady] { return networkReady; });
    EXPECT_EQ(iron->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::NOT_READY);
    networkReady = true;
    EXPECT_EQ(iron->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::NOT_READY);   // still the cached answer
    EXPECT_EQ(iron->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::READY);       // other types are not cached
    // The availability event ends the life of the cached answer. Its argument and the installed
    // function agree here, so the next query is READY whichever of them supplies it.
    iron->OnRewardVideoAvailabilityChanged(true);
    EXPECT_EQ(iron->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::READY);
}

TEST(InactiveAdSystemsTest, KilnAdsContinuesTheCallerAtOnceAndNeverRewards) {
    kiln::test::World world;
    auto kiln = world.CreateObject("KilnAds").AddComponent<AdSystem_KilnAds>();
    std::vector<std::string> heard;
    auto note = [&heard](const char* name) { return [&heard, name] { heard.push_back(name); }; };
    // False says that no ad was shown, yet the continue callback has already run. A caller must
    // not continue by itself on false, or it would do so twice.
    EXPECT_FALSE(kiln->ShowRewardVideo("", note("shown"), note("click"), note("continue"), note("reward")));
    EXPECT_FALSE(kiln->ShowInterstitial("", note("shown"), note("click"), note("continue")));
    EXPECT_FALSE(AdSystem_KilnAds::ShowAd("", note("shown"), note("continue"), note("reward")));
    EXPECT_FALSE(kiln->ShowBanner("", note("shown"), note("click")));
    // One continue each from the reward video, the interstitial and the static ShowAd. The banner
    // takes no continue callback and adds nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"continue", "continue", "continue"}));
    EXPECT_EQ(kiln->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::NOT_READY);
    EXPECT_FALSE(AdSystem_KilnAds::IsAdReady(""));
}

TEST(InactiveAdSystemsTest, AdincubeErrorCallbacksReachTheControllersAndConsentIsRemembered) {
    kiln::test::World world;
    auto adincube = world.CreateObject("Adincube").AddComponent<AdSystem_Adincube>();
    int continues = 0;
    // The state is set by hand because no real show takes place; the error callback then arrives
    // as if a requested interstitial had failed.
    adincube->interstitialController()._pState(EAdState::SHOW_REQUESTED);
    // The handler waits for the next error, which is how a failed ad still lets its caller go on.
    adincube->interstitialController()._pOnNextError.Add([&continues] { ++continues; });
    adincube->OnInterstitialAdError(7);
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(adincube->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::READY);   // no ready hook: ready
    EXPECT_FALSE(adincube->_pHasAskedUserConsent());
    // Declining counts as having been asked, so the flag records that the question was answered
    // and not that consent was given.
    adincube->OnUserConsentDeclined();
    EXPECT_TRUE(adincube->_pHasAskedUserConsent());
}

}  // namespace
