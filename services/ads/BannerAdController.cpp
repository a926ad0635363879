/*
 * Hides the banner at once, or defers the hide until a requested show is reported.
 */
#include "services/ads/BannerAdController.h"

namespace PelkoEngine::Ads {

bool BannerAdController::HideBanner() {
    switch (_pState()) {
    case EAdState::NOT_READY:
    case EAdState::PREPARING:
    case EAdState::READY:
        return true;
    case EAdState::SHOW_REQUESTED:
        // Capturing this is fine here, as the list holding the lambda belongs to the same
        // controller.
        _pOnNextShown.Add([this] { HideBanner(); });
        return true;
    case EAdState::SHOWING:
        ResetEvents();
        if (_pHideBanner) _pHideBanner();
        SetReadyOrNot();
        return true;
    }
    return false;
}

}  // namespace PelkoEngine::Ads
