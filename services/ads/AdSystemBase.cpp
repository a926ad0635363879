/*
 * Turns requests by ad type into calls on the matching controller. The general operations look the
 * controller up in a map, while the interstitial and reward-video shows first put their end
 * callbacks on the controller's lists and then go through the same ShowAd.
 */
#include "services/ads/AdSystemBase.h"

#include "engine/runtime/Debug.h"

#include <utility>

namespace PelkoEngine::Ads {

// The map holds addresses of this object's own members, so it is valid only while the object stays
// where it was built.
AdSystemBase::AdSystemBase()
    : _adControllers{{EAdType::INTERSTITIAL, &_interstitialAdController},
                     {EAdType::BANNER, &_bannerAdController},
                     {EAdType::REWARD_VIDEO, &_rewardVideoAdController}} {}

AdControllerBase* AdSystemBase::GetController(EAdType adType) {
    auto it = _adControllers.find(adType);
    // The assert's value is also the condition, so an unknown type such as NULL_ yields nullptr,
    // which the callers below turn into NOT_READY or false.
    return KILN_ASSERT(it != _adControllers.end(), "ask only for INTERSTITIAL, BANNER or REWARD_VIDEO") ? it->second : nullptr;
}

EAdState AdSystemBase::GetAdState(EAdType adType) {
    AdControllerBase* controller = GetController(adType);
    return controller ? controller->_pState() : EAdState::NOT_READY;
}

bool AdSystemBase::PrepareAd(EAdType adType, const std::string& placementID) {
    AdControllerBase* controller = GetController(adType);
    return controller && controller->PrepareAd(placementID, nullptr, nullptr);
}

bool AdSystemBase::ShowAd(EAdType adType, const std::string& placementID, Callback onShown, Callback onClick,
                          Callback onError) {
    AdControllerBase* controller = GetController(adType);
    return controller && controller->ShowAd(placementID, std::move(onShown), std::move(onClick), std::move(onError));
}

bool AdSystemBase::ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                                    Callback onContinue) {
    // Copied, not moved, because the same callback is moved into ShowAd below as the error
    // callback.
    _interstitialAdController._pOnNextClosed.Add(onContinue);
    return ShowAd(EAdType::INTERSTITIAL, placementID, std::move(onShown), std::move(onClick), std::move(onContinue));
}

bool AdSystemBase::ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick,
                                   Callback onContinue, Callback onComplete) {
    _rewardVideoAdController._pOnNextClosed.Add(onContinue);
    _rewardVideoAdController._pOnNextCompleted.Add(std::move(onComplete));
    return ShowAd(EAdType::REWARD_VIDEO, placementID, std::move(onShown), std::move(onClick), std::move(onContinue));
}

bool AdSystemBase::ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) {
    // Without an error callback, the caller gets no report when an accepted banner show fails
    // later.
    return ShowAd(EAdType::BANNER, placementID, std::move(onShown), std::move(onClick), nullptr);
}

}  // namespace PelkoEngine::Ads
