#pragma once

#include "engine/core/Registration.h"
#include "services/ads/AdSystemBase.h"
#include "services/ads/IAdSystem.h"

#include <string>

namespace PelkoEngine::Ads {

/// The adapter that plugs the fake ad network (FakeAds) under the ad
/// controllers as a real network would be. It never wants to be active (the
/// facade switches its object off), supports no ad type and refuses to
/// initialise; used directly, it works with the live FakeAds, which it looks
/// up at every hook call. Without a FakeAds the ready hooks answer false and
/// the other hooks log an error and report the controller's error, so a
/// waiting caller is continued instead of left waiting. Main thread only.
class AdSystem_FakeAds final : public AdSystemBase, public IAdSystem {
    KILN_COMPONENT(PelkoEngine::Ads::AdSystem_FakeAds, AdSystemBase);

public:
    static constexpr std::string_view LOG_TAG = "[AdSystem_FakeAds] ";
    using Callback = IAdSystem::Callback;

    std::string _pAdSystemId() const override { return "FakeAds"; }
    bool _pWantActive() const override { return false; }
    bool Initialise(Callback) override { return false; }
    void SetUserAge(int) override {}
    void SetPersonalizedAdConsent(bool) override {}
    bool SupportsAdType(EAdType) const override { return false; }
    EAdState GetAdState(EAdType adType, const std::string&) override { return AdSystemBase::GetAdState(adType); }
    std::string GetAdNetwork(EAdType) const override { return "FakeAds"; }
    bool PrepareInterstitial(const std::string& placementID) override { return AdSystemBase::PrepareInterstitial(placementID); }
    bool PrepareBanner(const std::string& placementID) override { return AdSystemBase::PrepareBanner(placementID); }
    bool PrepareRewardVideo(const std::string& placementID) override { return AdSystemBase::PrepareRewardVideo(placementID); }
    bool ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                          Callback onContinue) override;
    bool ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) override;
    bool HideBanner() override { return AdSystemBase::HideBanner(); }
    bool ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue,
                         Callback onComplete) override;
    void OnInterstitialError() override { OnInterstitialAdError(); }
    void OnRewardVideoError() override { OnRewardVideoAdError(); }

    bool _fakeAdsOnDevice = true;   // nothing reads it

protected:
    void Awake() override;

private:
    void InstallHooks();
};

}  // namespace PelkoEngine::Ads
