/*
 * Passes the game's ad requests to the live AdFacade and translates its answers for the screens.
 * Placements become text through the enum registry, and results come back through a lambda that
 * wraps the screen's callback. The facade is looked up afresh on each request, so no pointer to it
 * is kept between calls.
 */
#include "game/ads/ProjectAdFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "game/analytics/ProjectAnalyticsFacade.h"
#include "presentation/screens/ScreenFacade.h"
#include "services/ads/AdFacade.h"
#include "services/ads/AdResult.h"

#include <typeinfo>
#include <utility>

namespace {

using PelkoEngine::Ads::AdFacade;
using PelkoEngine::Ads::AdResult;
using PelkoEngine::Ads::EAdResult;

const bool kInterstitialPlacementRegistered = kiln::RegisterEnum<ProjectAdFacade::eInterstitialPlacement>(
    "eInterstitialPlacement", {{"NULL", 0}, {"RESULTS_SCREEN_CONTINUE", 1}});
const bool kRewardVideoPlacementRegistered = kiln::RegisterEnum<ProjectAdFacade::eRewardVideoPlacement>(
    "eRewardVideoPlacement", {{"NULL", 0}, {"LUCK_DIP", 1}, {"RESULTS_SCREEN_MULTIPLIER_REWARD", 2}});

// Looks the value up in the registry entry for its type and falls back to the number: 1 as an
// interstitial placement gives "RESULTS_SCREEN_CONTINUE", 7 gives "7". The void casts merely use
// the two registration constants, which nothing else reads.
std::string Name(const std::type_info& type, std::int32_t value) {
    (void)kInterstitialPlacementRegistered;
    (void)kRewardVideoPlacementRegistered;
    if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(type))
        if (const std::string* name = info->NameOf(std::int64_t{value})) return *name;
    return std::to_string(value);
}

void LogError(std::string_view message) { kiln::Debug::LogError(std::string(ProjectAdFacade::LOG_TAG) + std::string(message)); }

}  // namespace

std::string ProjectAdFacade::NameOf(eInterstitialPlacement placement) {
    return Name(typeid(eInterstitialPlacement), static_cast<std::int32_t>(placement));
}

std::string ProjectAdFacade::NameOf(eRewardVideoPlacement placement) {
    return Name(typeid(eRewardVideoPlacement), static_cast<std::int32_t>(placement));
}

void ProjectAdFacade::Init() {
    ShowBanner();
    // Kept for the rest of the run: the class-wide event outlives any screen.
    ScreenFacade::_pOnCurrentScreenChanged().Add(&ProjectAdFacade::ShowBanner);
}

void ProjectAdFacade::ShowBanner() {
    AdFacade* facade = AdFacade::_pInstance();
    if (!facade) {
        LogError("ShowBanner: No AdFacade instance");
        return;
    }
    // This also runs on each screen change, so the check keeps a banner that is already up from
    // being requested again.
    if (!facade->_pBannerShowing()) facade->ShowBanner(std::string{}, nullptr, nullptr);
}

void ProjectAdFacade::CheckShowInterstitial(eInterstitialPlacement placement, DInterstitialCallback onContinue) {
    AdFacade* facade = AdFacade::_pInstance();
    if (!facade) {
        LogError("CheckShowInterstitial: No AdFacade instance");
        if (onContinue) onContinue(false);
        return;
    }
    facade->CheckShowInterstitial(NameOf(placement), [onContinue = std::move(onContinue)](EAdResult result) {
        if (onContinue) onContinue(AdResult::WasAdShown(result));
    });
}

void ProjectAdFacade::ShowRewardVideo(eRewardVideoPlacement placement, DRewardVideoCallback onContinue) {
    AdFacade* facade = AdFacade::_pInstance();
    if (!facade) {
        LogError("ShowRewardVideo: No AdFacade instance");
        if (onContinue) onContinue(false, false);
        return;
    }
    std::string placementName = NameOf(placement);
    // The lambda holds its own copies of the name and the callback, so it does not depend on this
    // call's locals when the result arrives.
    facade->ShowRewardVideo(placementName, [placementName, onContinue = std::move(onContinue)](EAdResult result) {
        const bool wasShown = AdResult::WasAdShown(result);
        const bool wasRewarded = AdResult::WasRewarded(result);
        // Depends on wasShown alone: a skipped video is still reported, with wasRewarded false.
        if (wasShown) ProjectAnalyticsFacade::OnRewardVideoWatched(placementName, wasRewarded);
        if (onContinue) onContinue(wasShown, wasRewarded);
    });
}

void ProjectAdFacade::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    Init();
    // Init() returns no result, so the job finishes even when the first banner request only logged
    // an error.
    _initState = InitialisationState::FINISHED;
}
