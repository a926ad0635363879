/*
 * Registers the settings fields and refuses every show, running the continue callback before
 * returning so that a waiting game flow moves on.
 */
#include "services/ads/adapters/AdSystem_KilnAds.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine::Ads {

void AdSystem_KilnAds::Reflect(kiln::TypeBuilder<AdSystem_KilnAds>& type) {
    type.Field("_androidGameId", &AdSystem_KilnAds::_androidGameId)
        .Field("_iOSGameId", &AdSystem_KilnAds::_iOSGameId)
        .Field("_testMode", &AdSystem_KilnAds::_testMode);
}

// The callback has already run when false is returned, so a caller that also continues on false
// would continue twice.
bool AdSystem_KilnAds::ShowInterstitial(const std::string&, Callback, Callback, Callback onContinue) {
    if (onContinue) onContinue();
    return false;
}

bool AdSystem_KilnAds::ShowRewardVideo(const std::string&, Callback, Callback, Callback onContinue, Callback) {
    if (onContinue) onContinue();
    return false;
}

bool AdSystem_KilnAds::ShowAd(const std::string&, Callback, Callback onContinue, Callback) {
    if (onContinue) onContinue();
    return false;
}

}  // namespace PelkoEngine::Ads
