#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"
#include "services/ads/IAdSystem.h"

#include <string>

namespace PelkoEngine::Ads {

/// A placeholder adapter for the engine maker's own ad service, which this
/// game does not use. It never wants to be active and supports no ad type;
/// it has no controllers. Every show refuses (false) but still continues the
/// caller at once, and never grants a reward. Main thread only.
class AdSystem_KilnAds final : public kiln::Behaviour, public IAdSystem {
    KILN_COMPONENT(PelkoEngine::Ads::AdSystem_KilnAds, kiln::Behaviour);

public:
    using Callback = IAdSystem::Callback;

    static void Reflect(kiln::TypeBuilder<AdSystem_KilnAds>& type);

    std::string _pAdSystemId() const override { return "KilnAds"; }
    bool _pWantActive() const override { return false; }
    bool Initialise(Callback) override { return false; }
    void SetUserAge(int) override {}
    void SetPersonalizedAdConsent(bool) override {}
    bool SupportsAdType(EAdType) const override { return false; }
    EAdState GetAdState(EAdType, const std::string&) override { return EAdState::NOT_READY; }
    std::string GetAdNetwork(EAdType) const override { return {}; }
    bool PrepareInterstitial(const std::string&) override { return true; }
    bool PrepareBanner(const std::string&) override { return true; }
    bool PrepareRewardVideo(const std::string&) override { return true; }
    bool ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                          Callback onContinue) override;
    bool ShowBanner(const std::string&, Callback, Callback) override { return false; }
    bool HideBanner() override { return false; }
    bool ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue,
                         Callback onComplete) override;
    void OnInterstitialError() override {}
    void OnRewardVideoError() override {}

    static bool IsAdReady(const std::string&) { return false; }
    /// Continues the caller at once; false (nothing shown).
    static bool ShowAd(const std::string& placementID, Callback onShown, Callback onContinue, Callback onComplete);

    // Scene-set; nothing reads them.
    std::string _androidGameId;
    std::string _iOSGameId;
    bool _testMode = false;
};

}  // namespace PelkoEngine::Ads
