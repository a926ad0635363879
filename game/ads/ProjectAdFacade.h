#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"
#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

/// The game's layer over PelkoEngine::Ads::AdFacade: names the places where
/// the game shows ads, turns the facade's EAdResult into plain booleans,
/// reports watched reward videos to analytics and keeps a banner up.
///
/// A boot-scene component and a start-up job through an InitialisationProxy
/// (`_targetScript` = this component); it finishes within OnStartInitialising,
/// after Init(). Its job should come after the ad facade's in the start-up
/// order, or the first banner request meets an unready facade.
///
/// The ad operations are static, so screens call them without an instance.
/// Each request runs its callback exactly once (when given):
///   - without a live AdFacade: after one error, with false values, so a
///     screen waiting for an ad never hangs;
///   - otherwise when the facade reports its result. A reward video that was
///     shown is reported as "RewardVideoWatched" (placement name, rewarded)
///     before the callback; nothing is sent when no ad was shown.
///
/// | facade result | interstitial | reward video (shown, rewarded) |
/// |---------------|--------------|--------------------------------|
/// | OK_COMPLETED  | true         | (true, true)                   |
/// | OK_SKIPPED    | true         | (true, false)                  |
/// | OK_BLOCKED    | false        | (false, false)                 |
/// | any error     | false        | (false, false)                 |
///
/// Placements reach the ad network as their member names, spelled exactly
/// ("RESULTS_SCREEN_CONTINUE", "LUCK_DIP", "RESULTS_SCREEN_MULTIPLIER_REWARD").
/// Main thread only.
class ProjectAdFacade final : public kiln::Behaviour, public InitialisationProxy::ITarget {
    KILN_COMPONENT(ProjectAdFacade, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[ProjectAdFacade] ";

    enum class eInterstitialPlacement : std::int32_t {
        NULL_ = 0,
        RESULTS_SCREEN_CONTINUE = 1,
    };

    enum class eRewardVideoPlacement : std::int32_t {
        NULL_ = 0,
        LUCK_DIP = 1,
        RESULTS_SCREEN_MULTIPLIER_REWARD = 2,
    };

    using DInterstitialCallback = std::function<void(bool wasShown)>;
    using DRewardVideoCallback = std::function<void(bool wasShown, bool wasRewarded)>;

    /// The member name ("NULL" for NULL_); a value outside the enumeration
    /// gives its number as text.
    static std::string NameOf(eInterstitialPlacement placement);
    static std::string NameOf(eRewardVideoPlacement placement);

    /// ShowBanner(), then ShowBanner on every change of the current screen for
    /// the rest of the run (never unsubscribed; each call adds one listener).
    static void Init();
    /// Without a live AdFacade: one error. Else asks the facade for a banner
    /// (no placement, no callbacks) unless its banner already shows.
    static void ShowBanner();

    static void CheckShowInterstitial(eInterstitialPlacement placement, DInterstitialCallback onContinue);
    static void CheckShowResultsScreenInterstitial(DInterstitialCallback onContinue) {
        CheckShowInterstitial(eInterstitialPlacement::RESULTS_SCREEN_CONTINUE, std::move(onContinue));
    }
    static void ShowRewardVideo(eRewardVideoPlacement placement, DRewardVideoCallback onContinue);
    static void ShowResultsScreenRewardVideo(DRewardVideoCallback onContinue) {
        ShowRewardVideo(eRewardVideoPlacement::RESULTS_SCREEN_MULTIPLIER_REWARD, std::move(onContinue));
    }
    static void ShowLuckyDipRewardVideo(DRewardVideoCallback onContinue) {
        ShowRewardVideo(eRewardVideoPlacement::LUCK_DIP, std::move(onContinue));
    }

    // ---- Start-up job ----
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    /// INITIALISING, Init(), FINISHED, all within the call.
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initState; }

private:
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
};
