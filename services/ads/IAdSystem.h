#pragma once

#include "services/ads/AdState.h"
#include "services/ads/AdType.h"

#include <functional>
#include <string>

namespace PelkoEngine::Ads {

/// The contract between the ad facade and one ad network adapter. Adapters
/// are components on child objects of the facade's object; the facade keeps
/// those that want to be active and routes each ad type to the first one
/// that supports it. It asks an adapter only about types it supports, and
/// nothing before its own start-up (after every component's Awake).
///
/// Callbacks are parameterless and may be empty. Placement identifiers are
/// free text chosen by the caller; empty means none. Everything runs on the
/// main thread; adapters call back there too.
class IAdSystem {
public:
    using Callback = std::function<void()>;

    virtual ~IAdSystem() = default;

    /// A fixed name of the adapter.
    virtual std::string _pAdSystemId() const = 0;
    /// False: the facade switches the adapter's object off at start-up.
    virtual bool _pWantActive() const = 0;
    /// True: `onComplete` is called exactly once when the adapter is ready,
    /// possibly within this call. False: it is never called.
    virtual bool Initialise(Callback onComplete) = 0;
    /// The player's age in years, pushed whenever known or changed.
    virtual void SetUserAge(int age) = 0;
    /// Whether personalised ads are allowed, pushed whenever known or changed.
    virtual void SetPersonalizedAdConsent(bool consent) = 0;
    virtual bool SupportsAdType(EAdType adType) const = 0;
    virtual EAdState GetAdState(EAdType adType, const std::string& placementID) = 0;
    /// The name of the network serving the type; empty when none.
    virtual std::string GetAdNetwork(EAdType adType) const = 0;
    /// True: a load was started or is not needed.
    virtual bool PrepareInterstitial(const std::string& placementID) = 0;
    virtual bool PrepareBanner(const std::string& placementID) = 0;
    virtual bool PrepareRewardVideo(const std::string& placementID) = 0;
    /// True: `onContinue` runs exactly once when the ad closes or fails;
    /// `onShown` when it is on screen, `onClick` on a tap.
    virtual bool ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                                  Callback onContinue) = 0;
    /// True: the banner show was accepted.
    virtual bool ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) = 0;
    /// True: the hide was accepted.
    virtual bool HideBanner() = 0;
    /// As ShowInterstitial; `onComplete` runs when the reward is granted,
    /// before or after `onContinue`.
    virtual bool ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick,
                                 Callback onContinue, Callback onComplete) = 0;
    /// Forces the interstitial's error path, which runs its `onContinue`.
    virtual void OnInterstitialError() = 0;
    /// Forces the reward video's error path, which runs its `onContinue`.
    virtual void OnRewardVideoError() = 0;
};

}  // namespace PelkoEngine::Ads
