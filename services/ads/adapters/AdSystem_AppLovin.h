#pragma once

#include "engine/core/Event.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Color.h"
#include "engine/platform/ads/AdMediation.h"
#include "services/ads/AdSystemBase.h"
#include "services/ads/IAdSystem.h"
#include "foundation/defines/ETargetPlatform.h"

#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine::Ads {

/// The adapter over the engine's ad-mediation SDK (kiln::platform::AdMediation).
/// A component on a child object of the ad facade; always wants to be active.
/// Each ad type is served by the ad unit of the first ANDROID row of `_adUnits`
/// for that type; a type without a non-empty unit is not supported.
///
/// Start-up (Initialise): the SDK key is passed to the SDK (never logged) and
/// the SDK initialised. When the SDK reports, the banner (when it has a unit)
/// is created at `_bannerPos` with `_bannerColour`, then `onComplete` runs,
/// once per Initialise call. An SDK that reports a failed start-up still
/// completes (logged as an error, no banner), so the facade is not held up;
/// an SDK that never reports is left to the facade's time-out.
///
/// SDK events reach the controllers only while the component is enabled:
/// interstitial loaded, failed to load or display, displayed, clicked and
/// hidden; banner loaded, failed and clicked; rewarded loaded, failed to load
/// or display, displayed, clicked, hidden and reward received. The event's
/// ad unit, error code and reward are not looked at. The SDK has no banner
/// "displayed" event: a banner counts as on screen once the SDK's show has
/// been called, so it can be hidden again.
///
/// The facade's age and consent pushes are not passed on; the two setters
/// named for the SDK flags are separate (nothing calls them). Main thread only.
class AdSystem_AppLovin final : public AdSystemBase, public IAdSystem {
    KILN_COMPONENT(PelkoEngine::Ads::AdSystem_AppLovin, AdSystemBase);

public:
    static constexpr std::string_view LOG_TAG = "[AdSystem_AppLovin] ";
    using BannerPosition = kiln::platform::AdMediation::BannerPosition;
    using Callback = IAdSystem::Callback;

    /// One row of ad unit ids; only ANDROID rows are used.
    struct AdUnit {
        ETargetPlatform _platform = ETargetPlatform::NULL_;
        EAdType _adType = EAdType::NULL_;
        std::string _adUnitId;
    };

    static void Reflect(kiln::TypeBuilder<AdSystem_AppLovin>& type);

    /// The `_adUnitId` of the first ANDROID row for the type; empty when none.
    std::string FindAdUnitId(EAdType adType) const;

    // IAdSystem
    std::string _pAdSystemId() const override { return "AppLovin"; }
    bool _pWantActive() const override { return true; }
    bool Initialise(Callback onComplete) override;
    void SetUserAge(int) override {}
    void SetPersonalizedAdConsent(bool) override {}
    bool SupportsAdType(EAdType adType) const override;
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
    void OnInterstitialError() override { OnInterstitialAdError(); }
    void OnRewardVideoError() override { OnRewardVideoAdError(); }

    /// The SDK's own flags; nothing in the system calls these.
    void SetSdkUserAge(int age);   // age-restricted when under 16
    void SetSdkPersonalizedAdConsent(bool hasConsent);

    // Scene-set.
    std::string _sdkKey;   // secret: never logged
    std::vector<AdUnit> _adUnits;
    BannerPosition _bannerPos = BannerPosition::BottomCenter;
    kiln::Color _bannerColour = kiln::Color::clear();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void InstallHooks();
    void OnSdkInitialised(const kiln::platform::AdMediation::SdkConfiguration& configuration);

    kiln::Subscription _initialisedSubscription;
    std::vector<Callback> _pendingInitCompletes;
    std::vector<kiln::Subscription> _sdkSubscriptions;
};

}  // namespace PelkoEngine::Ads
