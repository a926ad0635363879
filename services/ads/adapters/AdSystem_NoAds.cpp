/*
 * Finishes start-up and full-screen shows inside the call itself, so callers must expect their
 * callbacks to run before the method returns.
 */
#include "services/ads/adapters/AdSystem_NoAds.h"

namespace PelkoEngine::Ads {

bool AdSystem_NoAds::Initialise(Callback onComplete) {
    if (onComplete) onComplete();
    return true;
}

bool AdSystem_NoAds::ShowInterstitial(const std::string&, Callback onShown, Callback, Callback onContinue) {
    if (onShown) onShown();
    if (onContinue) onContinue();
    return true;
}

// The reward is granted before the caller continues; the click callback is never run.
bool AdSystem_NoAds::ShowRewardVideo(const std::string&, Callback onShown, Callback, Callback onContinue,
                                     Callback onComplete) {
    if (onShown) onShown();
    if (onComplete) onComplete();
    if (onContinue) onContinue();
    return true;
}

}  // namespace PelkoEngine::Ads
