/*
 * Connects the ad controllers to the AppLovin mediation SDK in both directions. Awake installs the
 * hooks through which the controllers query, load and show ads, and OnEnable routes the SDK's
 * events to the base's entry points, which drive the controllers. Initialise starts the SDK, whose
 * report creates the banner and completes the waiting start-up callbacks. Load and show calls find
 * their ad unit by type in the scene-set list. Lambdas held by the SDK or the controllers reach
 * the adapter through a Ref, which gives null once the adapter is gone.
 */
#include "services/ads/adapters/AdSystem_AppLovin.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include <utility>

namespace PelkoEngine::Ads {

namespace {

using kiln::platform::AdMediation;

const bool kBannerPositionRegistered = kiln::RegisterEnum<AdMediation::BannerPosition>(
    "AdMediation.BannerPosition", {{"TopLeft", 0}, {"TopCenter", 1}, {"TopRight", 2}, {"Centered", 3},
                                   {"CenterLeft", 4}, {"CenterRight", 5}, {"BottomLeft", 6}, {"BottomCenter", 7},
                                   {"BottomRight", 8}});

const bool kAdUnitRegistered = kiln::RegisterRecord<AdSystem_AppLovin::AdUnit>("AdSystem_AppLovin.AdUnit", [](auto& r) {
    using U = AdSystem_AppLovin::AdUnit;
    r.Field("_platform", &U::_platform).Field("_adType", &U::_adType).Field("_adUnitId", &U::_adUnitId);
});

}  // namespace

void AdSystem_AppLovin::Reflect(kiln::TypeBuilder<AdSystem_AppLovin>& type) {
    (void)kBannerPositionRegistered;
    (void)kAdUnitRegistered;
    type.Field("_sdkKey", &AdSystem_AppLovin::_sdkKey, kiln::FieldFlags::Secret)
        .Field("_adUnits", &AdSystem_AppLovin::_adUnits)
        .Field("_bannerPos", &AdSystem_AppLovin::_bannerPos)
        .Field("_bannerColour", &AdSystem_AppLovin::_bannerColour);
}

std::string AdSystem_AppLovin::FindAdUnitId(EAdType adType) const {
    // Only ANDROID entries count, and the first one for the type wins even if its id is empty:
    // with the ids "" and "x" listed for BANNER, the result is "" and the banner counts as
    // unsupported.
    for (const AdUnit& unit : _adUnits)
        if (unit._platform == ETargetPlatform::ANDROID && unit._adType == adType) return unit._adUnitId;
    return {};
}

// A type is supported when it has a unit id, so the scene data decides which types the facade
// routes here. NULL_ and unknown numbers are refused without a lookup.
bool AdSystem_AppLovin::SupportsAdType(EAdType adType) const {
    switch (adType) {
    case EAdType::INTERSTITIAL:
    case EAdType::BANNER:
    case EAdType::REWARD_VIDEO: return !FindAdUnitId(adType).empty();
    default: return false;
    }
}

EAdState AdSystem_AppLovin::GetAdState(EAdType adType, const std::string&) { return AdSystemBase::GetAdState(adType); }

bool AdSystem_AppLovin::ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                                         Callback onContinue) {
    return AdSystemBase::ShowInterstitial(placementID, std::move(onShown), std::move(onClick), std::move(onContinue));
}

bool AdSystem_AppLovin::ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) {
    return AdSystemBase::ShowBanner(placementID, std::move(onShown), std::move(onClick));
}

bool AdSystem_AppLovin::ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick,
                                        Callback onContinue, Callback onComplete) {
    return AdSystemBase::ShowRewardVideo(placementID, std::move(onShown), std::move(onClick), std::move(onContinue),
                                         std::move(onComplete));
}

// The limit is exclusive: 15 is reported as restricted, 16 is not.
void AdSystem_AppLovin::SetSdkUserAge(int age) { AdMediation::SetIsAgeRestrictedUser(age < 16); }
void AdSystem_AppLovin::SetSdkPersonalizedAdConsent(bool hasConsent) { AdMediation::SetHasUserConsent(hasConsent); }

// ---- Start-up ------------------------------------------------------------------

bool AdSystem_AppLovin::Initialise(Callback onComplete) {
    // A repeated Initialise keeps the live subscription; a second one would handle each SDK report
    // twice and so create the banner twice.
    if (!_initialisedSubscription.IsActive()) {
        const kiln::Ref<AdSystem_AppLovin> self(this);
        _initialisedSubscription = AdMediation::sdkInitialised().Subscribe(
            [self](const AdMediation::SdkConfiguration& configuration) {
                if (AdSystem_AppLovin* adapter = self.Get()) adapter->OnSdkInitialised(configuration);
            });
    }
    // Each call completes once, at the next report: the SDK reports again for
    // a repeated start-up, and the contract allows one completion per call.
    if (onComplete) _pendingInitCompletes.push_back(std::move(onComplete));
    // The key has to be set before the start-up that uses it. The callback is already queued by
    // now, so a report arriving inside Initialise still finds it.
    AdMediation::SetSdkKey(_sdkKey);
    AdMediation::Initialise();
    return true;
}

void AdSystem_AppLovin::OnSdkInitialised(const AdMediation::SdkConfiguration& configuration) {
    if (!configuration.isSuccessfullyInitialised) {
        // Ads will fail to load; still complete, so the facade's start-up goes on.
        kiln::Debug::LogError(std::string(LOG_TAG) + "Initialise: The SDK reported a failed start-up", this);
    } else if (const std::string bannerUnit = FindAdUnitId(EAdType::BANNER); !bannerUnit.empty()) {
        // The banner is created here because the SDK must be running first, and the colour can
        // only be applied to a banner that exists. Without a banner unit both steps are skipped.
        AdMediation::CreateBanner(bannerUnit, _bannerPos);
        AdMediation::SetBannerBackgroundColour(bannerUnit, _bannerColour);
    }
    // The list is swapped out before it runs, so a callback that calls Initialise again adds to a
    // fresh list and not to the one being walked. Two calls made before one report both complete
    // at that report; the next report finds nothing left to run.
    std::vector<Callback> completes = std::exchange(_pendingInitCompletes, {});
    for (Callback& complete : completes) complete();
}

// ---- Controller hooks ----------------------------------------------------------

void AdSystem_AppLovin::Awake() {
    AdSystemBase::Awake();
    InstallHooks();
}

void AdSystem_AppLovin::InstallHooks() {
    const kiln::Ref<AdSystem_AppLovin> self(this);
    // The unit is looked up at each call, as scene data may be set after creation.
    auto unitOf = [self](EAdType adType) {
        // A lost adapter and a missing unit both give an empty id. The facade asks only for
        // supported types, so its requests normally come with a real one.
        const AdSystem_AppLovin* adapter = self.Get();
        return adapter ? adapter->FindAdUnitId(adType) : std::string();
    };

    _pInterstitialAdReady([unitOf] { return AdMediation::IsInterstitialReady(unitOf(EAdType::INTERSTITIAL)); });
    // The placement is ignored when loading, as the SDK loads by unit; it matters only for the
    // show below.
    _pPrepareInterstitialAd([unitOf](const std::string&) { AdMediation::LoadInterstitial(unitOf(EAdType::INTERSTITIAL)); });
    _pShowInterstitialAd([unitOf](const std::string& placementID) {
        AdMediation::ShowInterstitial(unitOf(EAdType::INTERSTITIAL), placementID);
    });

    // The banner gets no ready or prepare hook, since it is loaded through its creation at
    // start-up. Its shown report is made inside this hook, so the caller's onShown can run before
    // ShowBanner has returned.
    _pShowBannerAd([self, unitOf](const std::string& placementID) {
        const std::string unit = unitOf(EAdType::BANNER);
        // The placement is set in its own call because ShowBanner takes only the unit, and it
        // comes first so that it applies to this show.
        if (!placementID.empty()) AdMediation::SetBannerPlacement(unit, placementID);
        AdMediation::ShowBanner(unit);
        // The SDK shows a created banner at once and has no displayed event.
        if (AdSystem_AppLovin* adapter = self.Get()) adapter->OnBannerAdShown();
    });
    _pHideBannerAd([unitOf] { AdMediation::HideBanner(unitOf(EAdType::BANNER)); });

    _pRewardVideoAdReady([unitOf] { return AdMediation::IsRewardedAdReady(unitOf(EAdType::REWARD_VIDEO)); });
    _pPrepareRewardVideoAd([unitOf](const std::string&) { AdMediation::LoadRewardedAd(unitOf(EAdType::REWARD_VIDEO)); });
    _pShowRewardVideoAd([unitOf](const std::string& placementID) {
        AdMediation::ShowRewardedAd(unitOf(EAdType::REWARD_VIDEO), placementID);
    });
}

// ---- SDK events ----------------------------------------------------------------

void AdSystem_AppLovin::OnEnable() {
    const kiln::Ref<AdSystem_AppLovin> self(this);
    // Every event: call one entry point of the base when the adapter is alive.
    auto to = [self](void (AdSystemBase::*entry)()) {
        // The parameter pack accepts and drops whatever an event carries, such as error details or
        // the reward, so one lambda fits events with different signatures. The base therefore
        // learns that something happened, not why.
        return [self, entry](auto&&...) {
            if (AdSystem_AppLovin* adapter = self.Get()) (adapter->*entry)();
        };
    };
    // Enabling starts from an empty list, so each event has one subscription; with two, a single
    // close would be reported twice.
    _sdkSubscriptions.clear();
    auto& interstitial = AdMediation::interstitialEvents();
    _sdkSubscriptions.push_back(interstitial.loaded.Subscribe(to(&AdSystemBase::OnInterstitialAdReady)));
    // A failed load and a failed display share one entry point. The controller has to tell them
    // apart by its own state.
    _sdkSubscriptions.push_back(interstitial.loadFailed.Subscribe(to(&AdSystemBase::OnInterstitialAdError)));
    _sdkSubscriptions.push_back(interstitial.displayFailed.Subscribe(to(&AdSystemBase::OnInterstitialAdError)));
    _sdkSubscriptions.push_back(interstitial.displayed.Subscribe(to(&AdSystemBase::OnInterstitialAdShown)));
    _sdkSubscriptions.push_back(interstitial.clicked.Subscribe(to(&AdSystemBase::OnInterstitialAdClicked)));
    _sdkSubscriptions.push_back(interstitial.hidden.Subscribe(to(&AdSystemBase::OnInterstitialAdClosed)));

    // No shown or closed report is subscribed for banners: the show hook makes the first itself,
    // and hiding goes through HideBanner.
    auto& banner = AdMediation::bannerEvents();
    _sdkSubscriptions.push_back(banner.loaded.Subscribe(to(&AdSystemBase::OnBannerAdReady)));
    _sdkSubscriptions.push_back(banner.loadFailed.Subscribe(to(&AdSystemBase::OnBannerAdError)));
    _sdkSubscriptions.push_back(banner.clicked.Subscribe(to(&AdSystemBase::OnBannerAdClicked)));

    auto& rewarded = AdMediation::rewardedEvents();
    _sdkSubscriptions.push_back(rewarded.loaded.Subscribe(to(&AdSystemBase::OnRewardVideoAdReady)));
    _sdkSubscriptions.push_back(rewarded.loadFailed.Subscribe(to(&AdSystemBase::OnRewardVideoAdError)));
    _sdkSubscriptions.push_back(rewarded.displayFailed.Subscribe(to(&AdSystemBase::OnRewardVideoAdError)));
    _sdkSubscriptions.push_back(rewarded.displayed.Subscribe(to(&AdSystemBase::OnRewardVideoAdShown)));
    _sdkSubscriptions.push_back(rewarded.clicked.Subscribe(to(&AdSystemBase::OnRewardVideoAdClicked)));
    _sdkSubscriptions.push_back(rewarded.hidden.Subscribe(to(&AdSystemBase::OnRewardVideoAdClosed)));
    // The reward may arrive before or after hidden; the reward-video controller keeps pending
    // completions over the close, so this needs no ordering here.
    _sdkSubscriptions.push_back(rewarded.receivedReward.Subscribe(to(&AdSystemBase::OnRewardVideoAdCompleted)));
}

// Dropping the subscriptions stops all ad events while the adapter is disabled. The start-up
// subscription is held separately and stays, so an SDK report still completes a pending
// Initialise.
void AdSystem_AppLovin::OnDisable() { _sdkSubscriptions.clear(); }

}  // namespace PelkoEngine::Ads
