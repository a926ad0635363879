#pragma once

#include "services/ads/AdControllerBase.h"

#include <functional>

namespace PelkoEngine::Ads {

/// The banner's controller: adds hiding.
class BannerAdController final : public AdControllerBase {
public:
    /// By `_pState()`: nothing on screen (NOT_READY, PREPARING, READY): true.
    /// SHOW_REQUESTED: hides it as soon as it is reported shown (never, if that
    /// report never comes), true. SHOWING: lists emptied, the hide hook,
    /// ready-or-not, true.
    bool HideBanner();

    std::function<void()> _pHideBanner;   // may be empty
};

}  // namespace PelkoEngine::Ads
