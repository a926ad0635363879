/*
 * Holds the settings, the app-key choice and the reward-video state of an adapter whose shows go
 * straight to the AdSystemBase controllers. State queries for other ad types are answered by the
 * controller, while reward video is answered from a cache that the availability callback renews.
 */
#include "services/ads/adapters/AdSystem_IronSource.h"

#include "engine/core/FieldCodec.h"

#include <utility>

namespace PelkoEngine::Ads {

namespace {
// Runs during static initialisation; the numbers must stay equal to those of EBannerSize.
const bool kBannerSizeRegistered = kiln::RegisterEnum<AdSystem_IronSource::EBannerSize>(
    "AdSystem_IronSource.EBannerSize", {{"BANNER", 0}, {"LARGE", 1}, {"RECTANGLE", 2}, {"SMART", 3}});
}  // namespace

void AdSystem_IronSource::Reflect(kiln::TypeBuilder<AdSystem_IronSource>& type) {
    (void)kBannerSizeRegistered;
    using S = AdSystem_IronSource;
    // The four app keys carry the Secret flag; a new key field needs it too.
    type.Field("_appKeyAndroid", &S::_appKeyAndroid, kiln::FieldFlags::Secret)
        .Field("_appKey_iOS", &S::_appKey_iOS, kiln::FieldFlags::Secret)
        .Field("_isEnableChildAppKeys", &S::_isEnableChildAppKeys)
        .Field("_appKeyAndroid_Child", &S::_appKeyAndroid_Child, kiln::FieldFlags::Secret)
        .Field("_appKey_iOS_Child", &S::_appKey_iOS_Child, kiln::FieldFlags::Secret)
        .Field("_maxChildAge", &S::_maxChildAge)
        .Field("_adTypes", &S::_adTypes)
        .Field("_bannerSize", &S::_bannerSize)
        .Field("_bannerPos", &S::_bannerPos);
}

EAdState AdSystem_IronSource::GetAdState(EAdType adType, const std::string&) {
    if (adType != EAdType::REWARD_VIDEO) return AdSystemBase::GetAdState(adType);
    // The refresh always fills the optional, so the dereference below has a value.
    if (!_rvAdStateCached) RefreshRvAdState();
    return *_rvAdStateCached;
}

const std::string& AdSystem_IronSource::_pAppKey() const {
    // With `_maxChildAge` at 12, age 12 gets the child key and age 13 the normal one; with child
    // keys disabled the age plays no part.
    return _isEnableChildAppKeys && _userAge <= _maxChildAge ? _appKeyAndroid_Child : _appKeyAndroid;
}

// The cache is filled from the controller's state, not from `isAvailable`; a false value still
// refreshes it but reports nothing to the controller.
void AdSystem_IronSource::OnRewardVideoAvailabilityChanged(bool isAvailable) {
    RefreshRvAdState();
    if (isAvailable) OnRewardVideoAdReady();
}

bool AdSystem_IronSource::ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                                           Callback onContinue) {
    return AdSystemBase::ShowInterstitial(placementID, std::move(onShown), std::move(onClick), std::move(onContinue));
}

bool AdSystem_IronSource::ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) {
    return AdSystemBase::ShowBanner(placementID, std::move(onShown), std::move(onClick));
}

bool AdSystem_IronSource::ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick,
                                          Callback onContinue, Callback onComplete) {
    return AdSystemBase::ShowRewardVideo(placementID, std::move(onShown), std::move(onClick), std::move(onContinue),
                                         std::move(onComplete));
}

}  // namespace PelkoEngine::Ads
