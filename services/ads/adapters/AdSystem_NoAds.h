#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"
#include "services/ads/IAdSystem.h"

#include <string>
#include <string_view>

namespace PelkoEngine::Ads {

/// An adapter that serves every ad type without a network: everything is
/// ready at once, and every show completes within the call (a reward video
/// always rewards: onShown, onComplete, then onContinue). A banner show calls
/// nothing. Always wants to be active; placed first among the facade's
/// adapters it takes every type. Main thread only.
class AdSystem_NoAds final : public kiln::Behaviour, public IAdSystem {
    KILN_COMPONENT(PelkoEngine::Ads::AdSystem_NoAds, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[AdSystem_NoAds] ";
    using Callback = IAdSystem::Callback;

    std::string _pAdSystemId() const override { return "NoAds"; }
    bool _pWantActive() const override { return true; }
    bool Initialise(Callback onComplete) override;
    void SetUserAge(int) override {}
    void SetPersonalizedAdConsent(bool) override {}
    bool SupportsAdType(EAdType) const override { return true; }
    EAdState GetAdState(EAdType, const std::string&) override { return EAdState::READY; }
    std::string GetAdNetwork(EAdType) const override { return "NoAds"; }
    bool PrepareInterstitial(const std::string&) override { return true; }
    bool PrepareBanner(const std::string&) override { return true; }
    bool PrepareRewardVideo(const std::string&) override { return true; }
    bool ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                          Callback onContinue) override;
    bool ShowBanner(const std::string&, Callback, Callback) override { return true; }
    bool HideBanner() override { return true; }
    bool ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue,
                         Callback onComplete) override;
    void OnInterstitialError() override {}
    void OnRewardVideoError() override {}
};

}  // namespace PelkoEngine::Ads
