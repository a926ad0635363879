#pragma once

#include "services/ads/AdControllerBase.h"

namespace PelkoEngine::Ads {

/// The interstitial's controller: adds the closed report.
class InterstitialAdController final : public AdControllerBase {
public:
    /// The network reports the ad closed: ready-or-not, fire `_pOnNextClosed`,
    /// then every list is emptied.
    void OnClosed();

    AdCallbackList _pOnNextClosed;

protected:
    void OnResetEvents() override;
};

}  // namespace PelkoEngine::Ads
