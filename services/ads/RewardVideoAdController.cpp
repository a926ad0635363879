/*
 * Ends a shown reward video and delivers its reward, whichever of the two reports comes first.
 */
#include "services/ads/RewardVideoAdController.h"

#include <utility>

namespace PelkoEngine::Ads {

void RewardVideoAdController::OnClosed() {
    SetReadyOrNot();
    _pOnNextClosed.Fire();
    if (!_pOnNextCompleted.IsEmpty()) _onNextCompletedAfterClosed = _pOnNextCompleted.Take();
    ResetEvents();
}

void RewardVideoAdController::OnCompleted() {
    _pOnNextCompleted.Fire();
    // The slot is emptied before the call, so a repeated reward report, or one raised inside the
    // callback, cannot run it again.
    if (Callback late = std::exchange(_onNextCompletedAfterClosed, {})) late();
}

void RewardVideoAdController::OnPreShowAd() {
    AdControllerBase::OnPreShowAd();
    _onNextCompletedAfterClosed = {};
}

void RewardVideoAdController::OnResetEvents() {
    AdControllerBase::OnResetEvents();
    _pOnNextClosed.Clear();
    _pOnNextCompleted.Clear();
}

}  // namespace PelkoEngine::Ads
