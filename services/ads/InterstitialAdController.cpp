/*
 * Ends a shown interstitial; the state is updated first, so closed callbacks already see the new
 * one.
 */
#include "services/ads/InterstitialAdController.h"

namespace PelkoEngine::Ads {

void InterstitialAdController::OnClosed() {
    SetReadyOrNot();
    _pOnNextClosed.Fire();
    ResetEvents();
}

void InterstitialAdController::OnResetEvents() {
    AdControllerBase::OnResetEvents();
    _pOnNextClosed.Clear();
}

}  // namespace PelkoEngine::Ads
