#pragma once

#include "engine/core/Behaviour.h"
#include "services/ads/AdControllerBase.h"
#include "services/ads/AdType.h"
#include "services/ads/BannerAdController.h"
#include "services/ads/InterstitialAdController.h"
#include "services/ads/RewardVideoAdController.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace PelkoEngine::Ads {

/// Base component of adapters that drive a network through one controller per
/// ad type. It does not implement IAdSystem itself: a concrete adapter
/// implements the interface and forwards to the request operations below.
///
/// A subclass overrides Awake, calls the base first, then installs its
/// network hooks (once; never changed afterwards) and calls the On...
/// entry points from the network's events. The controllers exist from
/// construction on. Adds no logging or checks: refusals are the controllers'
/// false results, and errors reach callers through the continuation, which
/// doubles as the error callback.
///
/// Only INTERSTITIAL, BANNER and REWARD_VIDEO have a controller; asking for
/// another type is a programming error (an assert; then NOT_READY or false).
class AdSystemBase : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::Ads::AdSystemBase, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[AdSystemBase] ";
    using Callback = AdCallbackList::Callback;

    AdSystemBase();

    // Hook properties (write-only): each goes into one controller field.
    void _pInterstitialAdReady(AdControllerBase::DAdReady hook) { _interstitialAdController._pAdReady = std::move(hook); }
    void _pPrepareInterstitialAd(AdControllerBase::DPlacementAction hook) { _interstitialAdController._pPrepareAd = std::move(hook); }
    void _pShowInterstitialAd(AdControllerBase::DPlacementAction hook) { _interstitialAdController._pShowAd = std::move(hook); }
    void _pBannerAdReady(AdControllerBase::DAdReady hook) { _bannerAdController._pAdReady = std::move(hook); }
    void _pPrepareBannerAd(AdControllerBase::DPlacementAction hook) { _bannerAdController._pPrepareAd = std::move(hook); }
    void _pShowBannerAd(AdControllerBase::DPlacementAction hook) { _bannerAdController._pShowAd = std::move(hook); }
    void _pHideBannerAd(std::function<void()> hook) { _bannerAdController._pHideBanner = std::move(hook); }
    void _pRewardVideoAdReady(AdControllerBase::DAdReady hook) { _rewardVideoAdController._pAdReady = std::move(hook); }
    void _pPrepareRewardVideoAd(AdControllerBase::DPlacementAction hook) { _rewardVideoAdController._pPrepareAd = std::move(hook); }
    void _pShowRewardVideoAd(AdControllerBase::DPlacementAction hook) { _rewardVideoAdController._pShowAd = std::move(hook); }

    // Network entry points.
    void OnInterstitialAdReady() { _interstitialAdController.OnReady(); }
    void OnInterstitialAdShown() { _interstitialAdController.OnShown(); }
    void OnInterstitialAdClicked() { _interstitialAdController.OnClicked(); }
    void OnInterstitialAdClosed() { _interstitialAdController.OnClosed(); }
    void OnInterstitialAdError() { _interstitialAdController.OnError(); }
    void OnBannerAdReady() { _bannerAdController.OnReady(); }
    void OnBannerAdShown() { _bannerAdController.OnShown(); }
    void OnBannerAdClicked() { _bannerAdController.OnClicked(); }
    void OnBannerAdError() { _bannerAdController.OnError(); }
    void OnRewardVideoAdCompleted() { _rewardVideoAdController.OnCompleted(); }
    void OnRewardVideoAdReady() { _rewardVideoAdController.OnReady(); }
    void OnRewardVideoAdShown() { _rewardVideoAdController.OnShown(); }
    void OnRewardVideoAdClicked() { _rewardVideoAdController.OnClicked(); }
    void OnRewardVideoAdClosed() { _rewardVideoAdController.OnClosed(); }
    void OnRewardVideoAdError() { _rewardVideoAdController.OnError(); }

    // Request operations (what IAdSystem calls forward to).
    /// The controller's `_pState()`; the placement is not used.
    EAdState GetAdState(EAdType adType);
    bool PrepareAd(EAdType adType, const std::string& placementID);
    bool PrepareInterstitial(const std::string& placementID) { return PrepareAd(EAdType::INTERSTITIAL, placementID); }
    bool PrepareBanner(const std::string& placementID) { return PrepareAd(EAdType::BANNER, placementID); }
    bool PrepareRewardVideo(const std::string& placementID) { return PrepareAd(EAdType::REWARD_VIDEO, placementID); }
    bool ShowAd(EAdType adType, const std::string& placementID, Callback onShown, Callback onClick, Callback onError);
    /// `onContinue` goes to the closed list and doubles as the error callback,
    /// so a failed show also continues.
    bool ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue);
    /// As ShowInterstitial; `onComplete` goes to the reward list.
    bool ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue,
                         Callback onComplete);
    bool ShowBanner(const std::string& placementID, Callback onShown, Callback onClick);
    bool HideBanner() { return _bannerAdController.HideBanner(); }

    /// The controller of a type; nullptr (after an assert) for other types.
    AdControllerBase* GetController(EAdType adType);
    InterstitialAdController& interstitialController() { return _interstitialAdController; }
    BannerAdController& bannerController() { return _bannerAdController; }
    RewardVideoAdController& rewardVideoController() { return _rewardVideoAdController; }

protected:
    void Awake() override {}

private:
    InterstitialAdController _interstitialAdController;
    BannerAdController _bannerAdController;
    RewardVideoAdController _rewardVideoAdController;
    std::map<EAdType, AdControllerBase*> _adControllers;   // points into the members above
};

}  // namespace PelkoEngine::Ads
