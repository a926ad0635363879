#pragma once

#include "services/ads/AdControllerBase.h"

namespace PelkoEngine::Ads {

/// The reward video's controller: adds the closed and reward reports.
///
/// A reward may be reported after the close. OnClosed keeps the completion
/// callbacks still pending, so that late reward reaches the show it belongs
/// to; a new show (OnPreShowAd) drops them.
class RewardVideoAdController final : public AdControllerBase {
public:
    /// Ready-or-not, fire `_pOnNextClosed`, keep pending completions for a
    /// late reward (replacing any kept before), then every list is emptied.
    void OnClosed();
    /// Fires `_pOnNextCompleted`, then the completions kept at the close. The
    /// state does not change.
    void OnCompleted();

    AdCallbackList _pOnNextClosed;
    AdCallbackList _pOnNextCompleted;

protected:
    void OnPreShowAd() override;
    void OnResetEvents() override;

private:
    Callback _onNextCompletedAfterClosed;
};

}  // namespace PelkoEngine::Ads
