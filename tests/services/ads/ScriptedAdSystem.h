/*
 * Provides a scriptable ad adapter that records what it is asked and answers from public fields.
 * Requests come in through the IAdSystem overrides and pass to AdSystemBase, which calls back into
 * the hooks installed in Awake. Those hooks read the loaded flags or append a line to calls. Ad
 * events then come from the test through the base's On... methods, while a deferred start-up is
 * finished with ReportInitialised.
 */
#pragma once

#include "engine/core/Registration.h"
#include "services/ads/AdSystemBase.h"
#include "services/ads/IAdSystem.h"

#include <set>
#include <string>
#include <vector>

namespace ads_test {

/// A test adapter: an AdSystemBase whose network is the test. Each ad type is
/// loaded when its `loaded` flag says so; shows are recorded and the test
/// reports the network's events through the base's On... entry points.
class ScriptedAdSystem final : public PelkoEngine::Ads::AdSystemBase, public PelkoEngine::Ads::IAdSystem {
    KILN_COMPONENT(ads_test::ScriptedAdSystem, PelkoEngine::Ads::AdSystemBase);

public:
    using EAdType = PelkoEngine::Ads::EAdType;
    using EAdState = PelkoEngine::Ads::EAdState;
    using Callback = PelkoEngine::Ads::IAdSystem::Callback;

    // Immediate completes inside Initialise, Deferred holds the callback until ReportInitialised,
    // and Refuse returns false without calling it.
    enum class InitMode { Immediate, Deferred, Refuse };

    std::string id = "Scripted";
    bool wantActive = true;
    // Independent of the loaded flags: removing a type here changes SupportsAdType but not the
    // state the base reports.
    std::set<EAdType> supported{EAdType::INTERSTITIAL, EAdType::BANNER, EAdType::REWARD_VIDEO};
    InitMode initMode = InitMode::Immediate;
    bool interstitialLoaded = true;
    bool bannerLoaded = true;
    bool rewardLoaded = true;
    // Banners have no such switch and always go on to the base.
    bool refuseFullScreenShows = false;   // ShowInterstitial / ShowRewardVideo answer false

    // What the facade asked.
    Callback pendingInit;
    std::vector<int> ages;
    std::vector<bool> consents;
    std::vector<std::string> calls;   // "init", "prepare:TYPE:placement", "show:TYPE:placement", "hide"

    // Network reports, as the network would make them.
    void ReportInitialised() {
        // The exchange empties pendingInit before the callback runs. A second report then does
        // nothing, and a callback stored by a new Initialise during the call is not lost.
        if (Callback done = std::exchange(pendingInit, {})) done();
    }

    std::string _pAdSystemId() const override { return id; }
    bool _pWantActive() const override { return wantActive; }
    bool Initialise(Callback onComplete) override {
        // Recorded ahead of the switch, so a refused start-up also leaves an "init" entry.
        calls.push_back("init");
        switch (initMode) {
        case InitMode::Immediate: onComplete(); return true;
        case InitMode::Deferred: pendingInit = std::move(onComplete); return true;
        case InitMode::Refuse: return false;
        }
        return false;
    }
    void SetUserAge(int age) override { ages.push_back(age); }
    void SetPersonalizedAdConsent(bool consent) override { consents.push_back(consent); }
    bool SupportsAdType(EAdType adType) const override { return supported.count(adType) > 0; }
    // The placement is dropped, because the base keeps its state per ad type.
    EAdState GetAdState(EAdType adType, const std::string&) override { return AdSystemBase::GetAdState(adType); }
    // With the default id, a banner gives "Scripted:BANNER".
    std::string GetAdNetwork(EAdType adType) const override { return id + ":" + PelkoEngine::Ads::ToString(adType); }
    bool PrepareInterstitial(const std::string& p) override { return AdSystemBase::PrepareInterstitial(p); }
    bool PrepareBanner(const std::string& p) override { return AdSystemBase::PrepareBanner(p); }
    bool PrepareRewardVideo(const std::string& p) override { return AdSystemBase::PrepareRewardVideo(p); }
    bool ShowInterstitial(const std::string& p, Callback shown, Callback click, Callback cont) override {
        // Returning before the base means that no "show:" entry is recorded and none of the
        // callbacks is kept.
        if (refuseFullScreenShows) return false;
        return AdSystemBase::ShowInterstitial(p, std::move(shown), std::move(click), std::move(cont));
    }
    bool ShowBanner(const std::string& p, Callback shown, Callback click) override {
        return AdSystemBase::ShowBanner(p, std::move(shown), std::move(click));
    }
    bool HideBanner() override { return AdSystemBase::HideBanner(); }
    bool ShowRewardVideo(const std::string& p, Callback shown, Callback click, Callback cont, Callback done) override {
        if (refuseFullScreenShows) return false;
        return AdSystemBase::ShowRewardVideo(p, std::move(shown), std::move(click), std::move(cont), std::move(done));
    }
    // The interface and the base use different names for the error report; these two overrides
    // join them, so an error from either side takes the same path.
    void OnInterstitialError() override { OnInterstitialAdError(); }
    void OnRewardVideoError() override { OnRewardVideoAdError(); }

protected:
    void Awake() override {
        // The base's own Awake runs before the hooks are installed.
        AdSystemBase::Awake();
        // Each hook captures this and reads its flag when asked, so tests may flip a flag at any
        // time after Awake.
        _pInterstitialAdReady([this] { return interstitialLoaded; });
        _pBannerAdReady([this] { return bannerLoaded; });
        _pRewardVideoAdReady([this] { return rewardLoaded; });
        // The placement ends the entry: preparing a banner for "MENU" records
        // "prepare:BANNER:MENU", and an empty placement leaves a trailing colon.
        _pPrepareInterstitialAd([this](const std::string& p) { calls.push_back("prepare:INTERSTITIAL:" + p); });
        _pPrepareBannerAd([this](const std::string& p) { calls.push_back("prepare:BANNER:" + p); });
        _pPrepareRewardVideoAd([this](const std::string& p) { calls.push_back("prepare:REWARD_VIDEO:" + p); });
        _pShowInterstitialAd([this](const std::string& p) { calls.push_back("show:INTERSTITIAL:" + p); });
        _pShowBannerAd([this](const std::string& p) { calls.push_back("show:BANNER:" + p); });
        _pShowRewardVideoAd([this](const std::string& p) { calls.push_back("show:REWARD_VIDEO:" + p); });
        _pHideBannerAd([this] { calls.push_back("hide"); });
    }
};

}  // namespace ads_test
