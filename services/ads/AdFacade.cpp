/*
 * Runs ads through whichever adapter on or under this object supports the requested type, and
 * turns adapter callbacks into one result per request. Init loads the saved age and consent,
 * collects the adapters, starts them as counted jobs and prepares the chosen ad types once the
 * jobs have ended or timed out. A full-screen show raises a flag, and its wrapped continuation
 * clears it and then updates the saved interstitial pacing. Reward requests join two separate
 * reports, continue and complete, with Update and the pause hook covering those that come late or
 * not at all.
 */
#include "services/ads/AdFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "foundation/prefs/PlayerPrefsUtils.h"
#include "services/session/SessionFacade.h"
#include "services/time/InternetTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace PelkoEngine::Ads {

namespace {

using Reason = AdFacade::EInterstitialBlockedReason;

// The enumerator is spelled NULL_ in code because NULL is a standard macro; the registered name
// stays "NULL".
const bool kReasonRegistered = kiln::RegisterEnum<Reason>(
    "EInterstitialBlockedReason", {{"NULL", 0}, {"FULL_SCREEN_AD", 1}, {"MAKING_PURCHASE", 2}, {"PER_DAY_COUNT", 3},
                                   {"PER_SESSION_COUNT", 4}, {"DELAY", 5}});

const bool kParamsRegistered = kiln::RegisterRecord<AdFacade::InterstitialParams>("InterstitialParams", [](auto& r) {
    using P = AdFacade::InterstitialParams;
    r.Field("_delayAfterSessionStart", &P::_delayAfterSessionStart)
        .Field("_delayAfterPreviousAd", &P::_delayAfterPreviousAd)
        .Field("_delayAfterRewardVideo", &P::_delayAfterRewardVideo)
        .Field("_delayAfterMakePurchase", &P::_delayAfterMakePurchase)
        .Field("_perSessionMax", &P::_perSessionMax)
        .Field("_perDayMax", &P::_perDayMax);
});

// Class-wide state of the engine context.
struct Statics {
    kiln::Ref<AdFacade> instance;
    // Empty means the player has not answered, which differs from a stored 0 or a stored refusal.
    std::optional<int> userAge;
    std::optional<bool> hasPersonalizedAdsConsent;
};

// Goes through a context slot, so the values belong to the current engine context and not to the
// whole process.
Statics& S() {
    static kiln::ContextSlot<Statics> statics;
    return statics.Get();
}

void LogError(const std::string& message, const kiln::Object* context = nullptr) {
    kiln::Debug::LogError(std::string(AdFacade::LOG_TAG) + message, context);
}

std::string Quoted(EAdType adType) { return "'" + ToString(adType) + "'"; }

// now + seconds, kept inside the calendar range the store can hold.
DateTime AddSeconds(DateTime time, float seconds) {
    // NaN fails both comparisons and becomes no delay at all; the infinities become large finite
    // spans.
    if (!std::isfinite(seconds)) seconds = seconds > 0 ? 1e11f : (seconds < 0 ? -1e11f : 0.0f);
    // Converting a double that does not fit the tick count is undefined, so the span is bounded
    // before the cast.
    const double clamped = std::clamp(static_cast<double>(seconds), -3.0e11, 3.0e11);
    const auto delta = std::chrono::duration_cast<DateTimeTicks>(std::chrono::duration<double>(clamped));
    // Compares against the limit minus delta instead of adding first, because the sum itself could
    // overflow. With a limit of 100, a time of 95 and a delta of 10, 95 > 90 returns 100.
    if (delta > DateTimeTicks::zero() && time > DATETIME_MAX - delta) return DATETIME_MAX;
    if (delta < DateTimeTicks::zero() && time < DATETIME_MIN - delta) return DATETIME_MIN;
    return time + delta;
}

// The default of DATETIME_MIN makes a missing key read as long ago: no interstitial delay is
// pending, and the first day check starts a new day.
PlayerPrefsValue<DateTime> MakeDateTimeValue(std::string_view key) {
    return PlayerPrefsValue<DateTime>(std::string(key), &PlayerPrefsUtils::GetDateTime, &PlayerPrefsUtils::SetDateTime,
                                      DATETIME_MIN);
}

// The lambdas adapt PlayerPrefs to the reference-taking reader and writer used here. A missing key
// counts as 0.
PlayerPrefsValue<int> MakeIntValue(std::string_view key) {
    return PlayerPrefsValue<int>(
        std::string(key), [](const std::string& k, const int& d) { return kiln::PlayerPrefs::GetInt(k, d); },
        [](const std::string& k, const int& v) { kiln::PlayerPrefs::SetInt(k, v); }, 0);
}

}  // namespace

kiln::ContextStatic<kiln::Event<EAdType>> AdFacade::_OnAdTypeShown;
kiln::ContextStatic<kiln::Event<>> AdFacade::_OnBeginFullScreenAd;
kiln::ContextStatic<kiln::Event<>> AdFacade::_OnEndFullScreenAd;

namespace {
// Registers the reset now, so listeners left by a world are cleared even when
// that world never made a facade.
const bool kStaticsRegistered = (S(), true);
}  // namespace

void AdFacade::Request::Report(EAdResult result) {
    // Empties the callback before calling it, so a second Report, even one made from inside the
    // callback, does nothing. Callers can therefore report on several paths without checking who
    // came first.
    if (DAdResultCallback taken = std::exchange(callback, {})) taken(result);
}

void AdFacade::Reflect(kiln::TypeBuilder<AdFacade>& type) {
    type.Field("_prepareInterstitialOnInit", &AdFacade::_prepareInterstitialOnInit)
        .Field("_prepareBannerOnInit", &AdFacade::_prepareBannerOnInit)
        .Field("_prepareRewardVideoOnInit", &AdFacade::_prepareRewardVideoOnInit)
        .Field("_useRewardVideoTimer", &AdFacade::_useRewardVideoTimer)
        .Field("_rewardVideoTimeMinSeconds", &AdFacade::_rewardVideoTimeMinSeconds)
        .Field("_initialiseTimeoutSeconds", &AdFacade::_initialiseTimeoutSeconds)
        .Field("_interstitialParams", &AdFacade::_interstitialParams);
}

AdFacade::AdFacade()
    : _nextInterstitialTime(MakeDateTimeValue(SAVE_KEY_NEXT_INTERSTITIAL_TIME)),
      _interstitialPerSessionCount(MakeIntValue(SAVE_KEY_INTERSTITIAL_PER_SESSION_COUNT)),
      _interstitialPerDayCount(MakeIntValue(SAVE_KEY_INTERSTITIAL_PER_DAY_COUNT)),
      _dayStartTime(MakeDateTimeValue(SAVE_KEY_DAY_START_TIME)),
      _fallbackOnContinueTimeSecs(1.0f) {}

// Null before Awake and after the facade is destroyed; the static setters rely on testing it.
AdFacade* AdFacade::_pInstance() { return S().instance.Get(); }

// ---- Engine hooks -----------------------------------------------------------

void AdFacade::Awake() {
    // The first facade to wake keeps the role. A second one destroys its whole game object,
    // including adapters placed beneath it.
    if (AdFacade* existing = S().instance.Get(); existing && existing != this) {
        LogError("Instance already exists", this);
        kiln::Destroy(&gameObject());
        return;
    }
    S().instance = this;
}

void AdFacade::OnDestroy() {
    // A rejected duplicate also gets here, and must not clear the reference to the facade that is
    // in use.
    if (S().instance.IsSame(this)) S().instance = kiln::Ref<AdFacade>();
}

void AdFacade::Update() {
    CheckInitialiseTimeout();
    StepRewardVideoFallback();
}

// Covers two gaps in reward reporting. The countdown, armed by OnApplicationPause, asks the
// adapter for an error when no continuation came after the app resumed. The parked callback is one
// whose continuation came without a reward report; it is answered as skipped.
void AdFacade::StepRewardVideoFallback() {
    if (_isWaitingForOnContinue && _waitingForOnContinueTimer > 0.0f) {
        // Real time: an offer may have frozen the game (time scale 0) around the video.
        _waitingForOnContinueTimer -= kiln::Time::unscaledDeltaTime();
        if (_waitingForOnContinueTimer <= 0.0f && _isWaitingForOnContinue) {
            // Cleared before the notification, so whatever the adapter calls in response does not
            // find the request still waiting.
            _isWaitingForOnContinue = false;
            NotifyRewardVideoError();
        }
    }
    // Taken out before it is called, so the callback may start another reward video without being
    // refused as still delayed.
    if (DAdResultCallback parked = std::exchange(_delayedOnContinue, {})) {
        // Request ids start at 1, so 0 matches no request and a late reward report is ignored.
        _delayedRequestId = 0;
        parked(EAdResult::OK_SKIPPED);
    }
}

void AdFacade::OnApplicationPause(bool paused) {
    if (paused) {
        // Remembers whether an ad was on screen when the app was paused, so an ordinary switch to
        // another app does not arm the countdown on return.
        _isPausingForAd = _isShowingFullScreenAd;
        // Stops a countdown left from an earlier resume; the next resume arms it in full.
        if (_isPausingForAd) _waitingForOnContinueTimer = 0.0f;
        return;
    }
    if (!_isPausingForAd) return;
    if (_isWaitingForOnContinue) {
        // With the constructor's 1.0 the continuation gets one second of real time after the
        // resume. A value of zero or less reports the error at once.
        _waitingForOnContinueTimer = _fallbackOnContinueTimeSecs;
        if (_waitingForOnContinueTimer <= 0.0f) {
            _isWaitingForOnContinue = false;
            NotifyRewardVideoError();
        }
    }
    _isPausingForAd = false;
}

// ---- Start-up ---------------------------------------------------------------

void AdFacade::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    // Callbacks that may outlive the facade hold a Ref instead of this, and do nothing once it has
    // been destroyed.
    const kiln::Ref<AdFacade> self(this);
    Init([self] {
        if (AdFacade* facade = self.Get()) facade->_initState = InitialisationState::FINISHED;
    });
}

void AdFacade::Init(Callback onComplete) {
    const std::string ageKey(SAVE_KEY_USER_AGE);
    const std::string consentKey(SAVE_KEY_PERSONALIZED_AD_CONSENT);
    // HasKey tells an unanswered question from a stored value, which a default from GetInt could
    // not.
    S().userAge = kiln::PlayerPrefs::HasKey(ageKey) ? std::optional<int>(kiln::PlayerPrefs::GetInt(ageKey)) : std::nullopt;
    S().hasPersonalizedAdsConsent = kiln::PlayerPrefs::HasKey(consentKey)
                                        ? std::optional<bool>(kiln::PlayerPrefs::GetInt(consentKey) != 0)
                                        : std::nullopt;
    // Must come before the two pushes, which walk the list it fills, and before Initialise, so
    // adapters know age and consent when they start.
    FindActiveSystems();
    PushUserAge();
    PushConsent();

    const kiln::Ref<AdFacade> self(this);
    // Runs when all jobs have ended. Init_Extras goes first, so session pacing is settled and the
    // facade counts as initialised before ads are prepared and the caller is told.
    _initJobs = std::make_unique<JobCounter>([self, onComplete = std::move(onComplete)] {
        AdFacade* facade = self.Get();
        if (!facade) return;
        facade->_pendingInits.clear();
        facade->Init_Extras();
        if (facade->_prepareInterstitialOnInit) facade->PrepareAd(EAdType::INTERSTITIAL);
        if (facade->_prepareBannerOnInit) facade->PrepareAd(EAdType::BANNER);
        if (facade->_prepareRewardVideoOnInit) facade->PrepareAd(EAdType::REWARD_VIDEO);
        if (onComplete) onComplete();
    });
    _initStartRealTime = kiln::Time::realtimeSinceStartupAsDouble();
    // This extra job spans the loop. Without it, a first adapter that finishes inside Initialise
    // would bring the count to zero while others have not been started; with no adapters at all,
    // its end below completes the start-up.
    _initJobs->BeginJob();
    for (const kiln::InterfaceRef<IAdSystem>& entry : _activeSystems) {
        IAdSystem* system = entry.Get();
        if (!system) continue;
        // Shared by the adapter's report, the refusal check below and the time-out. Whichever
        // comes first sets it, so the job ends once.
        auto isEnded = std::make_shared<bool>(false);
        _pendingInits.push_back({entry, isEnded});
        _initJobs->BeginJob();
        // Ends its job once: a report after a time-out (or a second report) is ignored.
        const bool willReport = system->Initialise([self, isEnded] {
            if (*isEnded) return;
            *isEnded = true;
            if (AdFacade* facade = self.Get()) facade->_initJobs->EndJob();
        });
        // An adapter that returns false will not report later, so its job ends here, unless it
        // already reported within the call.
        if (!willReport && !*isEnded) {
            *isEnded = true;
            _initJobs->EndJob();
        }
    }
    _initJobs->EndJob();
}

// Ends the jobs of adapters that have stayed silent too long, so one of them cannot hold up
// start-up. A time-out of zero or less turns this off.
void AdFacade::CheckInitialiseTimeout() {
    if (_isInitialized || !_initJobs || _pendingInits.empty() || _initialiseTimeoutSeconds <= 0.0f) return;
    if (kiln::Time::realtimeSinceStartupAsDouble() - _initStartRealTime < _initialiseTimeoutSeconds) return;
    // Moved into a local because ending the last job runs the completion, which clears
    // _pendingInits while this loop is still going.
    std::vector<PendingInit> pending = std::exchange(_pendingInits, {});
    for (PendingInit& entry : pending) {
        if (*entry.isEnded) continue;
        *entry.isEnded = true;
        const IAdSystem* system = entry.system.Get();
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "Init: Gave up waiting for ad system '" +
                                    (system ? system->_pAdSystemId() : std::string("(destroyed)")) + "' after " +
                                    std::to_string(_initialiseTimeoutSeconds) + " seconds",
                                this);
        _initJobs->EndJob();
    }
}

void AdFacade::Init_Extras() {
    // A session may have begun before start-up finished. It is handled here once, and the
    // subscription below covers the later ones.
    if (SessionFacade::_pHasAlreadyBegunNewSession()) OnBeginSession();
    const kiln::Ref<AdFacade> self(this);
    _beginSessionSubscription = SessionFacade::_OnBeginSession->Subscribe([self] {
        if (AdFacade* facade = self.Get()) facade->OnBeginSession();
    });
    _isInitialized = true;
}

// Collects the adapters that want to run and switches off the objects of the others. The order
// found is also the order of preference, since ChooseSystemForAdType takes the first match.
void AdFacade::FindActiveSystems() {
    _activeSystems.clear();
    for (IAdSystem* system : GetComponentsInChildren<IAdSystem>(false)) {
        // The list refers to adapters through their component, so an adapter that is not a
        // component is passed over.
        auto* component = dynamic_cast<kiln::Component*>(system);
        if (!component) continue;
        if (system->_pWantActive()) {
            _activeSystems.emplace_back(component);
        } else if (&component->gameObject() != &gameObject()) {
            // Switching our own object off would stop the facade itself.
            component->gameObject().SetActive(false);
        }
    }
}

// Resolves the references afresh and leaves out destroyed adapters. The raw pointers are meant for
// immediate use, not for keeping.
std::vector<IAdSystem*> AdFacade::ActiveSystems() const {
    std::vector<IAdSystem*> systems;
    for (const kiln::InterfaceRef<IAdSystem>& entry : _activeSystems)
        if (IAdSystem* system = entry.Get()) systems.push_back(system);
    return systems;
}

void AdFacade::PushUserAge() {
    // Without an answer the adapters are told nothing, rather than being given a made-up age.
    if (!S().userAge) return;
    for (IAdSystem* system : ActiveSystems()) system->SetUserAge(*S().userAge);
}

void AdFacade::PushConsent() {
    if (!S().hasPersonalizedAdsConsent) return;
    for (IAdSystem* system : ActiveSystems()) system->SetPersonalizedAdConsent(*S().hasPersonalizedAdsConsent);
}

// ---- Age and consent --------------------------------------------------------

bool AdFacade::_pHasUserAge() { return S().userAge.has_value(); }
// Gives -1 while the age is unknown.
int AdFacade::_pUserAge() { return S().userAge.value_or(-1); }

// Works without a facade too: the age is stored and saved, and a facade made later picks it up in
// Init.
void AdFacade::_pUserAge(int age) {
    S().userAge = age;
    kiln::PlayerPrefs::SetInt(std::string(SAVE_KEY_USER_AGE), age);
    kiln::PlayerPrefs::Save();
    if (AdFacade* facade = _pInstance()) facade->PushUserAge();
}

bool AdFacade::_pHasPersonalizedAdConsentAnswer() { return S().hasPersonalizedAdsConsent.has_value(); }
// False covers both a refusal and no answer; _pHasPersonalizedAdConsentAnswer tells them apart.
bool AdFacade::_pHasPersonalizedAdConsent() { return S().hasPersonalizedAdsConsent.value_or(false); }

void AdFacade::_pHasPersonalizedAdConsent(bool consent) {
    S().hasPersonalizedAdsConsent = consent;
    kiln::PlayerPrefs::SetInt(std::string(SAVE_KEY_PERSONALIZED_AD_CONSENT), consent ? 1 : 0);
    kiln::PlayerPrefs::Save();
    if (AdFacade* facade = _pInstance()) facade->PushConsent();
}

// The limit itself still counts as a child, and so does an unknown age. If the limit were 12, then
// 12 gives false and 13 gives true.
bool AdFacade::_pIsPlayerAdultAge() { return S().userAge && *S().userAge > CHILD_AGE_MAX_ROW; }

void AdFacade::SetAge(int age) {
    _pUserAge(age);
    // The age must be stored first because this test reads it. A child's consent is set to
    // refused; for an adult an earlier answer is left alone.
    if (!_pIsPlayerAdultAge()) _pHasPersonalizedAdConsent(false);
}

// ---- Adapter choice and queries -----------------------------------------------

IAdSystem* AdFacade::ChooseSystemForAdType(EAdType adType, bool clearCache) {
    // A remembered adapter that has since been destroyed resolves to null, and the search below
    // runs.
    if (!clearCache && adType == _cachedAdType)
        if (IAdSystem* cached = _cachedAdSystem.Get()) return cached;
    IAdSystem* chosen = nullptr;
    for (const kiln::InterfaceRef<IAdSystem>& entry : _activeSystems) {
        IAdSystem* system = entry.Get();
        if (system && system->SupportsAdType(adType)) {
            chosen = system;
            _cachedAdSystem = entry;
            break;
        }
    }
    // Drops the adapter of the previous type; otherwise the type stored next would be paired with
    // an adapter that does not support it.
    if (!chosen) _cachedAdSystem.Reset();
    _cachedAdType = adType;
    return chosen;
}

// False for an unsupported type, whatever state is asked about.
bool AdFacade::IsAdInState(EAdType adType, EAdState state) {
    IAdSystem* system = ChooseSystemForAdType(adType);
    return system && system->GetAdState(adType, {}) == state;
}

std::string AdFacade::NetworkOf(EAdType adType) {
    IAdSystem* system = ChooseSystemForAdType(adType);
    return system ? system->GetAdNetwork(adType) : std::string();
}

// ---- Prepare and show ---------------------------------------------------------

void AdFacade::PrepareAd(EAdType adType, const std::string& placementID) {
    IAdSystem* system = ChooseSystemForAdType(adType);
    if (!system) {
        LogError("PrepareAd: Ad type " + Quoted(adType) + " is not supported", this);
        return;
    }
    bool prepared = false;
    switch (adType) {
    case EAdType::INTERSTITIAL: prepared = system->PrepareInterstitial(placementID); break;
    case EAdType::BANNER: prepared = system->PrepareBanner(placementID); break;
    case EAdType::REWARD_VIDEO: prepared = system->PrepareRewardVideo(placementID); break;
    default: LogError("Unexpected ad type " + Quoted(adType), this); break;
    }
    if (!prepared) LogError("There was a problem preparing ad of type " + Quoted(adType), this);
}

// Joins several callbacks into one that runs them in order, skipping empty ones. Copies of the
// result share the list, so running one copy uses up all of them.
AdFacade::Callback AdFacade::OnceChain(std::vector<Callback> steps) {
    // A faulty adapter may run a continuation twice; the chain (and so the
    // caller, the full-screen flag and the pacing counts) runs once.
    auto pending = std::make_shared<std::vector<Callback>>(std::move(steps));
    return [pending] {
        // Emptied before the first step runs, so a step that triggers the same continuation again
        // finds nothing left.
        std::vector<Callback> run = std::exchange(*pending, {});
        for (Callback& step : run)
            if (step) step();
    };
}

// Decides the reward by elapsed real time, counted from the moment this wrapper is made. With a
// minimum of 10 seconds, a continuation after 12 runs onComplete and then onContinue, while one
// after 6 runs just onContinue.
AdFacade::Callback AdFacade::WrapForRewardTimer(Callback onContinue, Callback onComplete) {
    const double startTime = kiln::Time::realtimeSinceStartupAsDouble();
    const kiln::Ref<AdFacade> self(this);
    return [self, startTime, onContinue = std::move(onContinue), onComplete = std::move(onComplete)] {
        AdFacade* facade = self.Get();
        const double watched = kiln::Time::realtimeSinceStartupAsDouble() - startTime;
        // onComplete goes first, so a result request already knows of the reward when its
        // continuation runs and can answer completed without parking.
        if (facade && watched >= facade->_rewardVideoTimeMinSeconds && onComplete) onComplete();
        if (onContinue) onContinue();
    };
}

// Wraps the caller's callbacks with the facade's own steps and passes them to the adapter. For the
// two full-screen types, true means the continuation is left to close the show; false means it is
// closed here.
bool AdFacade::ShowAd(EAdType adType, const std::string& placementID, Callback onShown, Callback onClick,
                      Callback onContinue, Callback onComplete) {
    IAdSystem* system = ChooseSystemForAdType(adType);
    if (!system) {
        LogError("ShowAd: Ad type " + Quoted(adType) + " is not supported", this);
        return false;
    }
    const kiln::Ref<AdFacade> self(this);
    // Turns a member function into a step that is skipped once the facade has been destroyed.
    const auto then = [self](void (AdFacade::*member)()) -> Callback {
        return [self, member] {
            if (AdFacade* facade = self.Get()) (facade->*member)();
        };
    };
    bool wasFullScreen = false;
    switch (adType) {
    case EAdType::REWARD_VIDEO: {
        if (_useRewardVideoTimer) {
            onContinue = WrapForRewardTimer(std::move(onContinue), std::move(onComplete));
            // In timer mode the adapter gets no completion callback, so its own reward report
            // cannot grant a second reward beside the timer's.
            onComplete = nullptr;
        }
        Callback shown = OnceChain({std::move(onShown), then(&AdFacade::OnRewardVideoShownEvent)});
        // Comes before the adapter call, which may run the continuation at once. In the other
        // order, the flag would be set after the ad had ended and stay set.
        OnBeginFullScreenAd();
        wasFullScreen = true;
        // The caller's onContinue runs first, while the full-screen flag is still set; then the
        // flag is cleared and the next interstitial is delayed.
        Callback continuation = OnceChain({std::move(onContinue), then(&AdFacade::OnEndFullScreenAd),
                                           then(&AdFacade::OnRewardVideoAdComplete)});
        if (system->ShowRewardVideo(placementID, std::move(shown), std::move(onClick), std::move(continuation),
                                    std::move(onComplete)))
            return true;
        break;
    }
    case EAdType::INTERSTITIAL: {
        Callback shown = OnceChain({std::move(onShown), then(&AdFacade::OnInterstitialShownEvent)});
        OnBeginFullScreenAd();
        wasFullScreen = true;
        // Same order as for reward videos, but the last step also raises the session and day
        // counts.
        Callback continuation = OnceChain({std::move(onContinue), then(&AdFacade::OnEndFullScreenAd),
                                           then(&AdFacade::OnInterstitialAdComplete)});
        if (system->ShowInterstitial(placementID, std::move(shown), std::move(onClick), std::move(continuation)))
            return true;
        break;
    }
    case EAdType::BANNER:
        // Banners leave the full-screen flag, the shown event and the pacing untouched.
        if (system->ShowBanner(placementID, std::move(onShown), std::move(onClick))) return true;
        break;
    default:
        LogError("Unexpected ad type " + Quoted(adType), this);
        break;
    }
    // Undoes the begin above for a refused show, so the flag does not block later full-screen ads.
    // The pacing steps are not part of this path.
    if (wasFullScreen) OnEndFullScreenAd();
    LogError("There was a problem showing ad of type " + Quoted(adType), this);
    return false;
}

bool AdFacade::ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                                Callback onContinue) {
    // The check sits in the two full-screen entry points and not in ShowAd, so a direct call to
    // ShowAd skips it.
    if (_isShowingFullScreenAd) {
        LogError("ShowInterstitial: Cannot show interstitial ad while showing another full-screen ad", this);
        return false;
    }
    return ShowAd(EAdType::INTERSTITIAL, placementID, std::move(onShown), std::move(onClick), std::move(onContinue),
                  nullptr);
}

bool AdFacade::ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick,
                               Callback onContinue, Callback onComplete) {
    if (_isShowingFullScreenAd) {
        LogError("ShowRewardVideo: Cannot show reward video ad while showing another full-screen ad", this);
        return false;
    }
    return ShowAd(EAdType::REWARD_VIDEO, placementID, std::move(onShown), std::move(onClick), std::move(onContinue),
                  std::move(onComplete));
}

bool AdFacade::ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) {
    return ShowAd(EAdType::BANNER, placementID, std::move(onShown), std::move(onClick), nullptr, nullptr);
}

void AdFacade::HideBanner() {
    IAdSystem* system = ChooseSystemForAdType(EAdType::BANNER);
    if (!system) {
        LogError("HideBanner : Ad type " + Quoted(EAdType::BANNER) + " is not supported", this);
        return;
    }
    system->HideBanner();
}

void AdFacade::OnBeginFullScreenAd() {
    // Set before the event, so listeners that query the facade already see the ad as showing.
    _isShowingFullScreenAd = true;
    _OnBeginFullScreenAd->Invoke();
}

void AdFacade::OnEndFullScreenAd() {
    // Cleared before the event, so a listener may start another full-screen ad from it.
    _isShowingFullScreenAd = false;
    _OnEndFullScreenAd->Invoke();
}

void AdFacade::OnInterstitialShownEvent() { _OnAdTypeShown->Invoke(EAdType::INTERSTITIAL); }
void AdFacade::OnRewardVideoShownEvent() { _OnAdTypeShown->Invoke(EAdType::REWARD_VIDEO); }

// ---- Pacing -------------------------------------------------------------------

AdFacade::EInterstitialBlockedReason AdFacade::_pInterstitialBlockedReason() {
    if (_isShowingFullScreenAd) return Reason::FULL_SCREEN_AD;
    // A negative maximum means no limit, and 0 blocks every interstitial. With 3, the counts 0, 1
    // and 2 pass and 3 blocks.
    if (_interstitialParams._perDayMax >= 0 && _interstitialPerDayCount._pValue() >= _interstitialParams._perDayMax)
        return Reason::PER_DAY_COUNT;
    if (_interstitialParams._perSessionMax >= 0 &&
        _interstitialPerSessionCount._pValue() >= _interstitialParams._perSessionMax)
        return Reason::PER_SESSION_COUNT;
    // Strictly less, so an interstitial is allowed from the stored moment itself.
    if (InternetTime::_pFallbackNow() < _nextInterstitialTime._pValue()) return Reason::DELAY;
    return Reason::NULL_;
}

void AdFacade::DelayNextInterstitial(float seconds) {
    DelayNextInterstitial(AddSeconds(InternetTime::_pFallbackNow(), seconds));
}

void AdFacade::DelayNextInterstitial(DateTime time) {
    // Moves the time later, not earlier, so overlapping delays do not add up. With 12:05 stored, a
    // request for 12:03 changes nothing and one for 12:10 replaces it.
    if (time > _nextInterstitialTime._pValue()) _nextInterstitialTime._pValue(time);
}

void AdFacade::OnBeginSession() {
    DelayNextInterstitial(_interstitialParams._delayAfterSessionStart);
    // The count is a saved value, so it survives a restart and needs this reset when a session
    // begins.
    _interstitialPerSessionCount._pValue(0);
    CheckBeginDay();
}

// Compares calendar days rather than elapsed hours: a day started at 23:50 is over at 00:10,
// twenty minutes later.
void AdFacade::CheckBeginDay() {
    using std::chrono::floor;
    using Days = std::chrono::days;
    const DateTime today = InternetTime::_pFallbackToday();
    const auto todayDate = floor<Days>(today);
    const auto startDate = floor<Days>(_dayStartTime._pValue());
    if (todayDate - startDate >= Days(1)) OnBeginDay(today);
}

void AdFacade::OnBeginDay(DateTime today) {
    _dayStartTime._pValue(today);
    _interstitialPerDayCount._pValue(0);
}

// Counts when the continuation runs, not when the ad appears. OnceChain keeps a repeated
// continuation from counting twice.
void AdFacade::OnInterstitialAdComplete() {
    DelayNextInterstitial(_interstitialParams._delayAfterPreviousAd);
    _interstitialPerSessionCount._pValue(_interstitialPerSessionCount._pValue() + 1);
    _interstitialPerDayCount._pValue(_interstitialPerDayCount._pValue() + 1);
}

void AdFacade::OnRewardVideoAdComplete() { DelayNextInterstitial(_interstitialParams._delayAfterRewardVideo); }

void AdFacade::OnPurchaseComplete(const std::string& productID) {
    (void)productID;
    DelayNextInterstitial(_interstitialParams._delayAfterMakePurchase);
}

// ---- Result requests ----------------------------------------------------------

void AdFacade::CheckShowInterstitial(const std::string& placementID, DAdResultCallback onContinue) {
    auto request = std::make_shared<Request>();
    request->callback = std::move(onContinue);
    if (!_isInitialized) {
        LogError("CheckShowInterstitial: Not initialized", this);
        request->Report(EAdResult::ERROR_NOT_INITIALIZED);
        return;
    }
    if (_pIsInterstitialAdBlocked()) {
        request->Report(EAdResult::OK_BLOCKED);
        return;
    }
    // Reset before the show, because the adapter may report shown within the call.
    _wasFullScreenAdShown = false;
    _wasFullScreenAdClicked = false;
    const kiln::Ref<AdFacade> self(this);
    const bool started = ShowInterstitial(
        placementID,
        [self] {
            if (AdFacade* facade = self.Get()) facade->_wasFullScreenAdShown = true;
        },
        [self] {
            if (AdFacade* facade = self.Get()) facade->_wasFullScreenAdClicked = true;
        },
        [self, request] {
            AdFacade* facade = self.Get();
            request->Report(facade && facade->_wasFullScreenAdShown ? EAdResult::OK_COMPLETED : EAdResult::ERROR_UNKNOWN);
        });
    // Does nothing if the continuation has already answered, since Report uses up the callback.
    if (!started) request->Report(EAdResult::ERROR_UNKNOWN);
}

// Joins two adapter reports that may come in either order. Completion before continuation: the
// continuation answers completed. Continuation first: the callback is parked, a completion before
// the next Update answers completed, and otherwise Update answers skipped.
void AdFacade::ShowRewardVideo(const std::string& placementID, DAdResultCallback onContinue) {
    auto request = std::make_shared<Request>();
    request->callback = std::move(onContinue);
    request->id = ++_nextRequestId;
    // One request at a time: the waiting flag and the parked callback are single fields, so a
    // second request would overwrite the first one's.
    if (_isWaitingForOnContinue) {
        LogError("ShowRewardVideo: The previous reward ad is still being processed (fallback)", this);
        request->Report(EAdResult::ERROR_STATE);
        return;
    }
    if (_delayedOnContinue) {
        LogError("ShowRewardVideo: The previous reward ad is still being processed (delayed)", this);
        request->Report(EAdResult::ERROR_STATE);
        return;
    }
    _wasFullScreenAdShown = false;
    // Set before the show for the same reason as the flag above: a continuation within the call
    // clears it, and setting it afterwards would leave the request waiting.
    _isWaitingForOnContinue = true;
    const kiln::Ref<AdFacade> self(this);
    Callback shown = [self] {
        if (AdFacade* facade = self.Get()) facade->_wasFullScreenAdShown = true;
    };
    Callback continuation = [self, request] {
        AdFacade* facade = self.Get();
        if (!facade) {
            request->Report(EAdResult::ERROR_UNKNOWN);
            return;
        }
        // Tells the fallback countdown that the continuation arrived.
        facade->_isWaitingForOnContinue = false;
        // Without a shown report the request counts as failed, even if a reward was reported.
        if (!facade->_wasFullScreenAdShown) {
            request->Report(EAdResult::ERROR_UNKNOWN);
        } else if (request->giveRewardOnContinue) {
            request->Report(EAdResult::OK_COMPLETED);
        } else if (request->callback) {
            // Park: a reward report may still arrive before the next frame.
            facade->_delayedOnContinue = std::exchange(request->callback, {});
            facade->_delayedRequestId = request->id;
            request->isDelayingOnContinue = true;
        }
    };
    Callback completion = [self, request] {
        // The continuation has not parked anything yet, so the reward is noted for it to find.
        if (!request->isDelayingOnContinue) {
            request->giveRewardOnContinue = true;
            return;
        }
        AdFacade* facade = self.Get();
        // Checks that the parked callback is still this request's. Say request 4 was parked and
        // Update answered it: the id is now 0, so a late completion for 4 stops here.
        if (!facade || facade->_delayedRequestId != request->id || !facade->_delayedOnContinue) return;
        DAdResultCallback parked = std::exchange(facade->_delayedOnContinue, {});
        facade->_delayedRequestId = 0;
        parked(EAdResult::OK_COMPLETED);
    };
    if (!ShowRewardVideoExtras(placementID, std::move(shown), std::move(continuation), std::move(completion))) {
        _isWaitingForOnContinue = false;
        request->Report(EAdResult::ERROR_UNKNOWN);
    }
}

bool AdFacade::ShowRewardVideoExtras(const std::string& placementID, Callback onShown, Callback onContinue,
                                     Callback onComplete) {
    if (!_isInitialized) {
        LogError("ShowRewardVideo: Not initialized", this);
        // Runs the continuation with no ad shown, so the request is answered with ERROR_UNKNOWN;
        // the caller's own report after the false return then has nothing left to call.
        if (onContinue) onContinue();
        return false;
    }
    return ShowRewardVideo(placementID, std::move(onShown), nullptr, std::move(onContinue), std::move(onComplete));
}

// ---- Errors -------------------------------------------------------------------

void AdFacade::NotifyRewardVideoError() {
    if (_isShowingFullScreenAd) NotifyAdError(EAdType::REWARD_VIDEO);
    else LogError("NotifyRewardVideoError: Not showing full-screen ad", this);
}

void AdFacade::NotifyInterstitialError() {
    if (_isShowingFullScreenAd) NotifyAdError(EAdType::INTERSTITIAL);
    else LogError("NotifyInterstitialError: Not showing full-screen ad", this);
}

void AdFacade::NotifyAdError(EAdType adType) {
    IAdSystem* system = ChooseSystemForAdType(adType);
    if (!system) {
        LogError("Ad type " + Quoted(adType) + " is not supported", this);
        return;
    }
    switch (adType) {
    case EAdType::REWARD_VIDEO: system->OnRewardVideoError(); break;
    case EAdType::INTERSTITIAL: system->OnInterstitialError(); break;
    // Banners have no error call on the adapter.
    case EAdType::BANNER: break;
    default: LogError("Unexpected ad type " + Quoted(adType), this); break;
    }
}

// For callers who know that no continuation is coming. It does nothing while the countdown runs,
// because Update then reports the error itself.
void AdFacade::CheckHandleMissingOnContinue() {
    if (!_isWaitingForOnContinue || _waitingForOnContinueTimer > 0.0f) return;
    _isWaitingForOnContinue = false;
    NotifyRewardVideoError();
}

}  // namespace PelkoEngine::Ads
