#pragma once

#include "engine/runtime/EngineContext.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "foundation/events/JobCounter.h"
#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/prefs/DateTime.h"
#include "foundation/prefs/PlayerPrefsValue.h"
#include "services/ads/AdResult.h"
#include "services/ads/AdType.h"
#include "services/ads/IAdSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine::Ads {

/// The one entry point for ads. A component on a boot-scene object whose
/// child objects carry the ad network adapters (IAdSystem components); a
/// start-up job driven by an InitialisationProxy.
///
/// Start-up (OnStartInitialising -> Init):
///   1. the age ("AF_UA", integer) and consent ("AF_PAC", integer, not 0 =
///      given) are loaded when stored, else stay absent;
///   2. adapters on this object and its active descendants are collected in
///      hierarchy order; those that do not want to be active have their
///      object switched off (never this facade's own object);
///   3. known age and consent are pushed to every kept adapter;
///   4. every kept adapter is initialised; start-up ends when all have
///      reported ready (at once when none is kept). An adapter that has not
///      reported after `_initialiseTimeoutSeconds` of real time is given up
///      on with a warning naming it; it stays in the list;
///   5. at the end: the app session's begin-session event is followed (and
///      handled at once when a session has already begun), the facade counts
///      as initialised, the configured prepare requests run, and the job
///      finishes.
///
/// Each ad type is served by the first kept adapter that supports it. A
/// request for a type no adapter serves logs an error ending in "' is not
/// supported" and calls no callback.
///
/// Full-screen requests (interstitial, reward video) run the caller's
/// continuation while `_pIsShowingFullScreenAd()` is still true; then the
/// flag clears, `_OnEndFullScreenAd` is raised and the pacing effects apply.
/// The continuation chain of one request runs at most once, whatever the
/// adapter reports.
///
/// Result requests (CheckShowInterstitial, ShowRewardVideo with a
/// DAdResultCallback) report exactly one EAdResult per request:
///   - interstitial: ERROR_NOT_INITIALIZED before start-up has ended;
///     OK_BLOCKED when a pacing rule blocks (nothing shown or counted);
///     OK_COMPLETED when the ad was reported on screen; else ERROR_UNKNOWN.
///     Every attempted interstitial counts against the session and day limits
///     and delays the next by `_delayAfterPreviousAd`.
///   - reward video: ERROR_STATE while the previous one is still being
///     processed; ERROR_UNKNOWN when nothing was shown; OK_COMPLETED when
///     rewarded (before the close, or before the frame after it); else
///     OK_SKIPPED at the frame after the close. When the application pauses
///     during the ad and returns with the video still open, the adapter's
///     error path is forced after `_fallbackOnContinueTimeSecs` (1 s).
/// Pacing times are network time's fallback clock (InternetTime); the
/// counters and the next allowed time survive restarts ("ADF_NIT",
/// "ADF_IPSC", "ADF_IPDC", "ADF_DST"). The day is checked only when an app
/// session begins.
///
/// A second facade logs "[AdFacade] Instance already exists" and destroys
/// its whole object. The class-wide state (instance, events, age, consent) is
/// reset with each test world. Main thread only.
class AdFacade final : public kiln::Behaviour, public InitialisationProxy::ITarget {
    KILN_COMPONENT(PelkoEngine::Ads::AdFacade, kiln::Behaviour);

public:
    using Callback = IAdSystem::Callback;

    static constexpr std::string_view LOG_TAG = "[AdFacade] ";
    static constexpr std::string_view SAVE_KEY_USER_AGE = "AF_UA";
    static constexpr std::string_view SAVE_KEY_PERSONALIZED_AD_CONSENT = "AF_PAC";
    // Declared keys that nothing reads or writes.
    static constexpr std::string_view SAVE_KEY_LAST_TIME = "PAF_LD";
    static constexpr std::string_view SAVE_KEY_TIMER_MAIN = "PAF_TM";
    static constexpr std::string_view SAVE_KEY_TIMER_SESH = "PAF_TS";
    static constexpr std::string_view SAVE_KEY_TIMER_WATCHED = "PAF_TW";
    static constexpr std::string_view SAVE_KEY_PLAYER_AGE = "PAF_PA";
    static constexpr std::string_view SAVE_KEY_NEXT_INTERSTITIAL_TIME = "ADF_NIT";
    static constexpr std::string_view SAVE_KEY_INTERSTITIAL_PER_SESSION_COUNT = "ADF_IPSC";
    static constexpr std::string_view SAVE_KEY_INTERSTITIAL_PER_DAY_COUNT = "ADF_IPDC";
    static constexpr std::string_view SAVE_KEY_DAY_START_TIME = "ADF_DST";
    static constexpr int CHILD_AGE_MAX_US = 12;    // declared; not used
    static constexpr int CHILD_AGE_MAX_ROW = 15;   // the highest age that counts as a child

    /// Why an interstitial may not be shown now. MAKING_PURCHASE is never produced.
    enum class EInterstitialBlockedReason : std::int32_t {
        NULL_ = 0,
        FULL_SCREEN_AD = 1,
        MAKING_PURCHASE = 2,
        PER_DAY_COUNT = 3,
        PER_SESSION_COUNT = 4,
        DELAY = 5,
    };

    /// Pacing rules (scene-set as `_interstitialParams`). Seconds; a negative
    /// maximum means no limit. The defaults pace nothing.
    struct InterstitialParams {
        float _delayAfterSessionStart = 0.0f;
        float _delayAfterPreviousAd = 0.0f;
        float _delayAfterRewardVideo = 0.0f;
        float _delayAfterMakePurchase = 0.0f;   // nothing reports purchases
        std::int32_t _perSessionMax = -1;
        std::int32_t _perDayMax = -1;

        void Copy(const InterstitialParams& src) { *this = src; }
    };

    static void Reflect(kiln::TypeBuilder<AdFacade>& type);

    AdFacade();

    /// The live facade, or nullptr when there is none. Reading it never
    /// creates one. A loan for the current hook: do not keep it.
    static AdFacade* _pInstance();

    /// Raised with INTERSTITIAL or REWARD_VIDEO when that ad is on screen.
    static kiln::ContextStatic<kiln::Event<EAdType>> _OnAdTypeShown;
    /// Raised when a full-screen ad request starts and when it ends.
    static kiln::ContextStatic<kiln::Event<>> _OnBeginFullScreenAd;
    static kiln::ContextStatic<kiln::Event<>> _OnEndFullScreenAd;

    // ---- Age and consent (class-wide) ----
    static bool _pHasUserAge();
    /// The age in years, or -1 when unknown.
    static int _pUserAge();
    /// Stores and saves the age (flushing the store) and pushes it to every
    /// kept adapter of a live facade.
    static void _pUserAge(int age);
    static bool _pHasPersonalizedAdConsentAnswer();
    /// The answer, or false when unknown.
    static bool _pHasPersonalizedAdConsent();
    /// Stores and saves the answer (1 or 0) and pushes it like the age.
    static void _pHasPersonalizedAdConsent(bool consent);
    /// An age is known and above CHILD_AGE_MAX_ROW.
    static bool _pIsPlayerAdultAge();
    static bool _pShouldAskAdPermission() { return _pIsPlayerAdultAge(); }
    /// Stores the age; a child's consent is then forced to false.
    static void SetAge(int age);
    static void SetAdPermission(bool hasPermission) { _pHasPersonalizedAdConsent(hasPermission); }

    // ---- Start-up job ----
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initState; }
    bool _pIsInitialized() const { return _isInitialized; }

    // ---- Queries ----
    bool _pSupportsInterstitial() { return ChooseSystemForAdType(EAdType::INTERSTITIAL) != nullptr; }
    bool _pSupportsBanner() { return ChooseSystemForAdType(EAdType::BANNER) != nullptr; }
    bool _pSupportsRewardVideo() { return ChooseSystemForAdType(EAdType::REWARD_VIDEO) != nullptr; }
    bool _pInterstitialReady() { return IsAdInState(EAdType::INTERSTITIAL, EAdState::READY); }
    bool _pBannerReady() { return IsAdInState(EAdType::BANNER, EAdState::READY); }
    bool _pRewardVideoReady() { return IsAdInState(EAdType::REWARD_VIDEO, EAdState::READY); }
    bool _pInterstitialShowing() { return IsAdInState(EAdType::INTERSTITIAL, EAdState::SHOWING); }
    bool _pBannerShowing() { return IsAdInState(EAdType::BANNER, EAdState::SHOWING); }
    bool _pRewardVideoShowing() { return IsAdInState(EAdType::REWARD_VIDEO, EAdState::SHOWING); }
    /// The serving adapter's network name; empty without an adapter.
    std::string _pInterstitialNetwork() { return NetworkOf(EAdType::INTERSTITIAL); }
    std::string _pBannerNetwork() { return NetworkOf(EAdType::BANNER); }
    std::string _pRewardVideoNetwork() { return NetworkOf(EAdType::REWARD_VIDEO); }

    /// True between the start and the end of an interstitial or reward-video
    /// request (the caller's continuation still sees true).
    bool _pIsShowingFullScreenAd() const { return _isShowingFullScreenAd; }

    /// The first kept adapter supporting the type (one pair is cached;
    /// `clearCache` forces a scan); nullptr when none. A loan.
    IAdSystem* ChooseSystemForAdType(EAdType adType, bool clearCache = false);

    // ---- Requests (placement: empty means none) ----
    void PrepareAd(EAdType adType, const std::string& placementID = {});
    void PrepareInterstitial(const std::string& placementID = {}) { PrepareAd(EAdType::INTERSTITIAL, placementID); }
    void PrepareBanner(const std::string& placementID = {}) { PrepareAd(EAdType::BANNER, placementID); }
    void PrepareRewardVideo(const std::string& placementID = {}) { PrepareAd(EAdType::REWARD_VIDEO, placementID); }

    /// The common show path; false (after an error) when nothing was started.
    bool ShowAd(EAdType adType, const std::string& placementID, Callback onShown, Callback onClick,
                Callback onContinue, Callback onComplete);
    /// Refused (error, false) while a full-screen ad shows.
    bool ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue);
    bool ShowInterstitial(Callback onShown, Callback onClick, Callback onContinue) {
        return ShowInterstitial({}, std::move(onShown), std::move(onClick), std::move(onContinue));
    }
    /// Refused (error, false) while a full-screen ad shows.
    bool ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick, Callback onContinue,
                         Callback onComplete);
    bool ShowRewardVideo(Callback onShown, Callback onClick, Callback onContinue, Callback onComplete) {
        return ShowRewardVideo({}, std::move(onShown), std::move(onClick), std::move(onContinue), std::move(onComplete));
    }
    bool ShowBanner(const std::string& placementID, Callback onShown, Callback onClick);
    bool ShowBanner(Callback onShown, Callback onClick) { return ShowBanner({}, std::move(onShown), std::move(onClick)); }
    /// The banner adapter's HideBanner; without one an error (nothing else).
    void HideBanner();

    // ---- Interstitial pacing ----
    EInterstitialBlockedReason _pInterstitialBlockedReason();
    bool _pIsInterstitialAdBlocked() { return _pInterstitialBlockedReason() != EInterstitialBlockedReason::NULL_; }
    bool _pIsMakingPurchase() const { return false; }
    const InterstitialParams& _pInterstitialParams() const { return _interstitialParams; }
    void SetInterstitialParams(const InterstitialParams& newParams) { _interstitialParams.Copy(newParams); }

    /// Reports one result to `onContinue` (see the class comment).
    void CheckShowInterstitial(const std::string& placementID = {}, DAdResultCallback onContinue = {});
    void CheckShowInterstitial(DAdResultCallback onContinue) { CheckShowInterstitial({}, std::move(onContinue)); }

    /// Reports one result to `onContinue` (see the class comment).
    void ShowRewardVideo(const std::string& placementID, DAdResultCallback onContinue);
    void ShowRewardVideo(DAdResultCallback onContinue) { ShowRewardVideo({}, std::move(onContinue)); }
    /// Before start-up has ended: error, `onContinue` runs, false. Else the
    /// four-callback ShowRewardVideo without a click callback.
    bool ShowRewardVideoExtras(const std::string& placementID, Callback onShown, Callback onContinue,
                               Callback onComplete);

    /// Moves the next allowed interstitial to now + `seconds`, or to `time`;
    /// never earlier than it already is.
    void DelayNextInterstitial(float seconds);
    void DelayNextInterstitial(DateTime time);
    DateTime _pNextInterstitialTime() { return _nextInterstitialTime._pValue(); }
    int _pInterstitialPerSessionCount() { return _interstitialPerSessionCount._pValue(); }
    int _pInterstitialPerDayCount() { return _interstitialPerDayCount._pValue(); }

    /// A new app session: delay after session start, session count 0, day check.
    void OnBeginSession();
    /// A later calendar date than the stored day start begins a new day.
    void CheckBeginDay();
    void OnBeginDay(DateTime today);
    void OnInterstitialAdComplete();
    void OnRewardVideoAdComplete();
    void OnPurchaseComplete(const std::string& productID);

    void NotifyRewardVideoError();
    void NotifyInterstitialError();
    void NotifyAdError(EAdType adType);
    void CheckHandleMissingOnContinue();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    // One result request: reports at most once.
    struct Request {
        DAdResultCallback callback;
        bool giveRewardOnContinue = false;
        bool isDelayingOnContinue = false;
        std::uint64_t id = 0;
        void Report(EAdResult result);
    };
    // An adapter whose Initialise callback is still awaited.
    struct PendingInit {
        kiln::InterfaceRef<IAdSystem> system;
        std::shared_ptr<bool> isEnded;
    };

    void Init(Callback onComplete);
    void Init_Extras();
    void FindActiveSystems();
    void PushUserAge();
    void PushConsent();
    void CheckInitialiseTimeout();
    bool IsAdInState(EAdType adType, EAdState state);
    std::string NetworkOf(EAdType adType);
    void OnBeginFullScreenAd();
    void OnEndFullScreenAd();
    void OnInterstitialShownEvent();   // raise _OnAdTypeShown
    void OnRewardVideoShownEvent();
    Callback WrapForRewardTimer(Callback onContinue, Callback onComplete);
    Callback OnceChain(std::vector<Callback> steps);
    void StepRewardVideoFallback();
    std::vector<IAdSystem*> ActiveSystems() const;

    // Scene-set.
    bool _prepareInterstitialOnInit = false;
    bool _prepareBannerOnInit = false;
    bool _prepareRewardVideoOnInit = false;
    bool _useRewardVideoTimer = false;
    float _rewardVideoTimeMinSeconds = 0.0f;
    float _initialiseTimeoutSeconds = 30.0f;   // real seconds; 0 or less: wait for ever
    InterstitialParams _interstitialParams;

    std::vector<kiln::InterfaceRef<IAdSystem>> _activeSystems;
    EAdType _cachedAdType = EAdType::NULL_;
    kiln::InterfaceRef<IAdSystem> _cachedAdSystem;
    bool _isShowingFullScreenAd = false;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    bool _isInitialized = false;
    bool _isPausingForAd = false;
    PlayerPrefsValue<DateTime> _nextInterstitialTime;
    PlayerPrefsValue<int> _interstitialPerSessionCount;
    PlayerPrefsValue<int> _interstitialPerDayCount;
    PlayerPrefsValue<DateTime> _dayStartTime;
    bool _wasFullScreenAdShown = false;
    bool _wasFullScreenAdClicked = false;
    bool _isWaitingForOnContinue = false;
    DAdResultCallback _delayedOnContinue;
    std::uint64_t _delayedRequestId = 0;
    float _fallbackOnContinueTimeSecs = 1.0f;
    float _waitingForOnContinueTimer = 0.0f;

    std::unique_ptr<JobCounter> _initJobs;
    std::vector<PendingInit> _pendingInits;
    double _initStartRealTime = 0.0;
    kiln::Subscription _beginSessionSubscription;
    std::uint64_t _nextRequestId = 0;
};

}  // namespace PelkoEngine::Ads
