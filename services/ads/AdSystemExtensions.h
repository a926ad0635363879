/*
 * Answers yes-or-no and network-name questions about an ad system by asking the interface and
 * comparing the state it returns. The per-type helpers only fix the ad type, so the two general
 * queries hold all the state logic. Nothing is cached: each call asks the adapter again.
 */
#pragma once

#include "services/ads/IAdSystem.h"

#include <string>

namespace PelkoEngine::Ads {

/// Ready, showing and network queries over any adapter; placement may be empty.
class AdSystemExtensions final {
public:
    AdSystemExtensions() = delete;

    // True for READY alone. An ad that is loading, requested or already on screen is not ready.
    static bool IsAdReady(IAdSystem& system, EAdType adType, const std::string& placementID = {}) {
        return system.GetAdState(adType, placementID) == EAdState::READY;
    }
    // SHOW_REQUESTED still gives false, so between a show request and the network's report an ad
    // is neither ready nor showing.
    static bool IsAdShowing(IAdSystem& system, EAdType adType, const std::string& placementID = {}) {
        return system.GetAdState(adType, placementID) == EAdState::SHOWING;
    }
    static bool IsInterstitialReady(IAdSystem& system, const std::string& placementID = {}) { return IsAdReady(system, EAdType::INTERSTITIAL, placementID); }
    static bool IsBannerReady(IAdSystem& system, const std::string& placementID = {}) { return IsAdReady(system, EAdType::BANNER, placementID); }
    static bool IsRewardVideoReady(IAdSystem& system, const std::string& placementID = {}) { return IsAdReady(system, EAdType::REWARD_VIDEO, placementID); }
    static bool IsInterstitialShowing(IAdSystem& system, const std::string& placementID = {}) { return IsAdShowing(system, EAdType::INTERSTITIAL, placementID); }
    static bool IsBannerShowing(IAdSystem& system, const std::string& placementID = {}) { return IsAdShowing(system, EAdType::BANNER, placementID); }
    static bool IsRewardVideoShowing(IAdSystem& system, const std::string& placementID = {}) { return IsAdShowing(system, EAdType::REWARD_VIDEO, placementID); }
    // The name queries are const and take no placement, as the network depends on the type alone;
    // an empty string means that no network serves it.
    static std::string GetInterstitialAdNetwork(const IAdSystem& system) { return system.GetAdNetwork(EAdType::INTERSTITIAL); }
    static std::string GetBannerAdNetwork(const IAdSystem& system) { return system.GetAdNetwork(EAdType::BANNER); }
    static std::string GetRewardVideoAdNetwork(const IAdSystem& system) { return system.GetAdNetwork(EAdType::REWARD_VIDEO); }
};

}  // namespace PelkoEngine::Ads
