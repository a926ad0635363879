#pragma once

#include "engine/core/Registration.h"
#include "services/ads/AdSystemBase.h"
#include "services/ads/IAdSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace PelkoEngine::Ads {

/// A placeholder adapter for a network this game does not use. It never
/// wants to be active (the facade switches its object off), supports no ad
/// type and sets no network hooks. It keeps the user's age for choosing the
/// app key (children's key when child keys are enabled and the age is at
/// most `_maxChildAge`; an age never given, -1, counts as a child), and a
/// cached reward-video state that only an availability change refreshes.
/// App keys are settings and are never logged. Main thread only.
class AdSystem_IronSource final : public AdSystemBase, public IAdSystem {
    KILN_COMPONENT(PelkoEngine::Ads::AdSystem_IronSource, AdSystemBase);

public:
    using Callback = IAdSystem::Callback;

    enum class EBannerSize : std::int32_t { BANNER = 0, LARGE = 1, RECTANGLE = 2, SMART = 3 };

    static void Reflect(kiln::TypeBuilder<AdSystem_IronSource>& type);

    std::string _pAdSystemId() const override { return "IronSource"; }
    bool _pWantActive() const override { return false; }
    bool Initialise(Callback) override { return false; }
    void SetUserAge(int age) override { _userAge = age; }
    void SetPersonalizedAdConsent(bool) override {}
    bool SupportsAdType(EAdType) const override { return false; }
    /// Reward video: the cached state (filled first when empty); others: the controller's.
    EAdState GetAdState(EAdType adType, const std::string& placementID) override;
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

    /// The app key for the user's age (see the class comment). Nothing reads it.
    const std::string& _pAppKey() const;
    bool Init(Callback) { return false; }

    // Network callbacks; nothing calls them.
    void OnInterstitialAdShowSucceededEvent() {}
    /// Refreshes the cached reward-video state, then reports a load when available.
    void OnRewardVideoAvailabilityChanged(bool isAvailable);
    void RefreshRvAdState() { _rvAdStateCached = AdSystemBase::GetAdState(EAdType::REWARD_VIDEO); }
    void OnRewardVideoAdStarted() {}
    void OnRewardVideoAdEnded() {}

    // Scene-set.
    std::string _appKeyAndroid;         // secret
    std::string _appKey_iOS;            // secret; not read on Android
    bool _isEnableChildAppKeys = false;
    std::string _appKeyAndroid_Child;   // secret
    std::string _appKey_iOS_Child;      // secret; not read on Android
    std::int32_t _maxChildAge = 0;
    std::vector<EAdType> _adTypes;      // nothing reads it
    EBannerSize _bannerSize = EBannerSize::BANNER;   // nothing reads it
    std::int32_t _bannerPos = 0;        // nothing reads it

protected:
    void Awake() override { AdSystemBase::Awake(); }

private:
    std::int32_t _userAge = -1;
    std::optional<EAdState> _rvAdStateCached;
};

}  // namespace PelkoEngine::Ads
