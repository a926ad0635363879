#pragma once

#include "engine/core/Registration.h"
#include "services/ads/AdSystemBase.h"
#include "services/ads/IAdSystem.h"

#include <cstdint>
#include <string>

namespace PelkoEngine::Ads {

/// A placeholder adapter for a network this game does not use. It never
/// wants to be active (the facade switches its object off) and supports no
/// ad type; its controllers have no network hooks, so they behave as
/// hook-less controllers do. The network callbacks below are kept for a
/// future binding; nothing calls them. Main thread only.
class AdSystem_Adincube final : public AdSystemBase, public IAdSystem {
    KILN_COMPONENT(PelkoEngine::Ads::AdSystem_Adincube, AdSystemBase);

public:
    using Callback = IAdSystem::Callback;

    static void Reflect(kiln::TypeBuilder<AdSystem_Adincube>& type);

    std::string _pAdSystemId() const override { return "AdinCube"; }
    bool _pWantActive() const override { return false; }
    bool Initialise(Callback) override { return false; }
    void SetUserAge(int) override {}
    void SetPersonalizedAdConsent(bool) override {}
    bool SupportsAdType(EAdType) const override { return false; }
    EAdState GetAdState(EAdType adType, const std::string&) override { return AdSystemBase::GetAdState(adType); }
    std::string GetAdNetwork(EAdType) const override { return {}; }
    bool PrepareInterstitial(const std::string& placementID) override { return AdSystemBase::PrepareInterstitial(placementID); }
    bool PrepareBanner(const std::string& placementID) override { return AdSystemBase::PrepareBanner(placementID); }
    bool PrepareRewardVideo(const std::string& placementID) override { return AdSystemBase::PrepareRewardVideo(placementID); }
    bool ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                          Callback onContinue) override;
    bool ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) override;
    bool HideBanner() override { return AdSystemBase::HideBanner(); }
    bool ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue,
                         Callback onComplete) override;
    void OnInterstitialError() override { AdSystemBase::OnInterstitialAdError(); }
    void OnRewardVideoError() override { AdSystemBase::OnRewardVideoAdError(); }

    // Network callbacks (error codes are not looked at).
    using AdSystemBase::OnBannerAdError;
    using AdSystemBase::OnInterstitialAdError;
    void CheckAskUserConsent() {}
    void OnUserConsentAccepted() { _hasAskedUserConsent = true; }
    void OnUserConsentDeclined() { _hasAskedUserConsent = true; }
    void OnUserConsentError(int) {}
    void OnInterstitialAdError(int) { AdSystemBase::OnInterstitialAdError(); }
    void OnBannerAdError(int) { AdSystemBase::OnBannerAdError(); }
    void OnRewardVideoFetchError(int) { AdSystemBase::OnRewardVideoAdError(); }
    void OnRewardVideoError(int) { AdSystemBase::OnRewardVideoAdError(); }

    bool _pHasAskedUserConsent() const { return _hasAskedUserConsent; }

    // Scene-set; nothing reads them.
    std::string _androidAppKey;   // secret
    std::string _iosAppKey;       // secret
    std::int32_t _bannerSize = 0;
    std::int32_t _bannerPos = 0;

protected:
    void Awake() override { AdSystemBase::Awake(); }

private:
    bool _hasAskedUserConsent = false;
};

}  // namespace PelkoEngine::Ads
