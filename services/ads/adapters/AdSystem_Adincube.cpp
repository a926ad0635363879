/*
 * Describes the adapter's scene fields to the engine and passes the three show requests to the
 * AdSystemBase operations of the same name, handing the callbacks on by move.
 */
#include "services/ads/adapters/AdSystem_Adincube.h"

#include "engine/core/FieldCodec.h"

#include <utility>

namespace PelkoEngine::Ads {

void AdSystem_Adincube::Reflect(kiln::TypeBuilder<AdSystem_Adincube>& type) {
    // Both app keys carry the Secret flag; the banner settings are plain fields.
    type.Field("_androidAppKey", &AdSystem_Adincube::_androidAppKey, kiln::FieldFlags::Secret)
        .Field("_iosAppKey", &AdSystem_Adincube::_iosAppKey, kiln::FieldFlags::Secret)
        .Field("_bannerSize", &AdSystem_Adincube::_bannerSize)
        .Field("_bannerPos", &AdSystem_Adincube::_bannerPos);
}

bool AdSystem_Adincube::ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                                         Callback onContinue) {
    // The AdSystemBase:: qualifier is needed: this override has the same name and parameters, so
    // an unqualified call would call itself without end. The same holds for the two shows below.
    return AdSystemBase::ShowInterstitial(placementID, std::move(onShown), std::move(onClick), std::move(onContinue));
}

bool AdSystem_Adincube::ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) {
    return AdSystemBase::ShowBanner(placementID, std::move(onShown), std::move(onClick));
}

bool AdSystem_Adincube::ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick,
                                        Callback onContinue, Callback onComplete) {
    return AdSystemBase::ShowRewardVideo(placementID, std::move(onShown), std::move(onClick), std::move(onContinue),
                                         std::move(onComplete));
}

}  // namespace PelkoEngine::Ads
