/*
 * Plays the part of an ad SDK on the desktop, answering from scripts that say whether an ad fills,
 * fails or grants a reward. Public calls note themselves in a log, check that they can be served,
 * change the state and post their events to a queue. Once per frame Pump runs the due events,
 * moves the one full-screen ad from requested to displayed to hidden, and reports banner revenue.
 * State, event handlers and queue sit in three separate slots. SetSdkKey, then Initialise and its
 * completion, must come before ads can be loaded or shown.
 */
#include "engine/platform/ads/AdMediation.h"

#include "engine/platform/detail/LaterCalls.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"
#include "engine/platform/detail/PlatformFrame.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

namespace kiln::platform {

namespace {

using Self = AdMediation;
using AdFormat = Self::AdFormat;
using AdErrorCode = Self::AdErrorCode;
using AdErrorInfo = Self::AdErrorInfo;
using AdInfo = Self::AdInfo;
using AdUnitScript = Self::AdUnitScript;

constexpr const char* kTag = "[AdMediation] ";
constexpr float kDefaultShowSeconds = 3.0f;

// Starting lasts until the init script's delayed answer arrives; ad calls are refused in this
// stage just as in NotStarted.
enum class InitStage { NotStarted, Starting, Done };

// At most one of the flags is set: a load starts only when no ad is ready, and finishing it clears
// loading before ready is set. Both are false before the first load, after a failed one and once
// the ad is shown.
struct FullScreenUnit {
    bool loading = false;
    bool ready = false;
};

struct BannerSlot {
    // The part callers can see; FindBanner hands out a copy of it.
    Self::BannerState view;
    bool loading = false;
    bool revenueReported = false;  // for the ad that filled it last
};

// The one full-screen ad between its show call and its hidden event.
struct Showing {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string placement;
    // A copy taken at the show call, so changing the unit's script later does not alter an ad that
    // is already under way.
    AdUnitScript script;
    bool onScreen = false;
    std::int64_t frame = 0;  // of the show call, then of the displayed event
    float since = 0.0f;      // real time of the displayed event
    bool closeRequested = false;
    // Tells this showing from a later one of the same ad unit, which the id alone could not.
    std::uint64_t token = 0;
};

// Reset assigns a fresh SdkState over this one, so each field's initial value here is also its
// value after a reset.
struct SdkState {
    std::string key;
    InitStage init = InitStage::NotStarted;
    Self::InitialiseScript initScript;
    Self::SdkConfiguration configuration;
    // Empty means the game has not answered yet, which differs from an answer of false. The age
    // flag below works the same way.
    std::optional<bool> consent;
    std::optional<bool> ageRestricted;
    std::map<std::string, FullScreenUnit> interstitials;
    std::map<std::string, FullScreenUnit> rewarded;
    std::map<std::string, BannerSlot> banners;
    // Scripts per ad unit. A unit listed here ignores defaultScript entirely; the two are not
    // merged field by field.
    std::map<std::string, AdUnitScript> scripts;
    AdUnitScript defaultScript;
    float showSeconds = kDefaultShowSeconds;
    bool pausesApplication = false;
    // The pause state last passed to Application by this code, kept so that it is told about
    // changes only.
    bool applicationPaused = false;
    std::optional<Showing> showing;
    std::uint64_t nextToken = 0;
    // The public calls in order, including those that were refused, since recording comes before
    // the checks.
    std::vector<Self::Call> calls;
};

struct SdkEvents {
    Event<const Self::SdkConfiguration&> initialised;
    Self::InterstitialEvents interstitial;
    Self::RewardedEvents rewarded;
    Self::BannerEvents banner;
};

SdkState& S() {
    static ContextSlot<SdkState> state;
    return state.Get();
}

SdkEvents& E() {
    static ContextSlot<SdkEvents> events;
    return events.Get();
}

// Kept apart from the state Reset replaces, so a reset inside a handler
// also ends the pass that called it.
detail::LaterCalls& Queue() {
    static ContextSlot<detail::LaterCalls> queue([]() -> detail::LaterCalls* { return new detail::LaterCalls("AdMediation event"); });
    return queue.Get();
}

// The loop covers events that share one signature; those with other arguments are cleared one by
// one. An event added to SdkEvents must be added here too, or its handlers would survive a reset.
void ClearEvents() {
    SdkEvents& e = E();
    e.initialised.Clear();
    for (auto* ev : {&e.interstitial.loaded, &e.interstitial.displayed, &e.interstitial.clicked, &e.interstitial.hidden,
                     &e.interstitial.revenuePaid, &e.rewarded.loaded, &e.rewarded.displayed, &e.rewarded.clicked,
                     &e.rewarded.hidden, &e.rewarded.revenuePaid, &e.banner.loaded, &e.banner.clicked, &e.banner.revenuePaid})
        ev->Clear();
    e.interstitial.loadFailed.Clear();
    e.rewarded.loadFailed.Clear();
    e.banner.loadFailed.Clear();
    e.interstitial.displayFailed.Clear();
    e.rewarded.displayFailed.Clear();
    e.rewarded.receivedReward.Clear();
}

// Interstitial and rewarded events share their member names.
template <class Fn>
void WithEvents(AdFormat format, Fn&& fn) {
    // The callback is compiled for both event sets, so it may use only members that both have; the
    // reward event therefore goes through RaiseReward. Any format other than Rewarded lands in the
    // interstitial set, so banners must not come this way.
    if (format == AdFormat::Rewarded)
        fn(E().rewarded);
    else
        fn(E().interstitial);
}

std::map<std::string, FullScreenUnit>& Units(AdFormat format) {
    return format == AdFormat::Rewarded ? S().rewarded : S().interstitials;
}

// For events raised directly by the frame steps; those posted with Later are run by the queue.
void Raise(const std::function<void()>& fn) { kiln::detail::CallGuarded(nullptr, "AdMediation event", fn); }

void Later(int frames, float seconds, std::function<void()> raise) { Queue().Post(std::move(raise), frames, seconds); }

void Record(const char* method, const std::string& adUnitId, std::string argument = {}) {
    S().calls.push_back({method, adUnitId, std::move(argument)});
}

const char* MessageFor(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::NoFill:
            return "No fill";
        case AdErrorCode::NetworkError:
            return "Network error";
        case AdErrorCode::Timeout:
            return "Timed out";
        case AdErrorCode::NotReady:
            return "No ad is ready for this ad unit";
        case AdErrorCode::AlreadyShowing:
            return "Another full-screen ad is showing";
        case AdErrorCode::NotInitialised:
            return "The SDK is not initialised";
        case AdErrorCode::InvalidAdUnit:
            return "Empty ad unit id";
        case AdErrorCode::DisplayError:
            return "The ad could not be displayed";
    }
    return "Error";
}

AdErrorInfo ErrorOf(AdErrorCode code) { return {code, MessageFor(code)}; }

// Returns a reference into the state, which handlers can change. Code that needs the script beyond
// the current call, such as a load or a showing, takes a copy.
const AdUnitScript& ScriptFor(const std::string& adUnitId) {
    auto it = S().scripts.find(adUnitId);
    return it == S().scripts.end() ? S().defaultScript : it->second;
}

AdInfo MakeInfo(const std::string& adUnitId, AdFormat format, const AdUnitScript& script, const std::string& placement) {
    return {adUnitId, format, script.networkName, placement, script.revenue};
}

// True (with the error logged and `report` queued) when an ad call cannot be served at all.
bool IsRefused(const char* method, const std::string& adUnitId, std::function<void(const AdErrorInfo&)> report) {
    std::optional<AdErrorCode> code;
    // Checked before the id, so an empty id before start-up is reported as NotInitialised.
    if (S().init != InitStage::Done) {
        Debug::LogError(std::string(kTag) + method + ": the SDK is not initialised; wait for sdkInitialised");
        code = AdErrorCode::NotInitialised;
    } else if (adUnitId.empty()) {
        Debug::LogError(std::string(kTag) + method + ": empty ad unit id");
        code = AdErrorCode::InvalidAdUnit;
    }
    if (!code) return false;
    // Posted rather than raised here, so the caller's failure handler does not run inside the load
    // or show call that caused it.
    Later(1, 0.0f, [report = std::move(report), error = ErrorOf(*code)] { report(error); });
    return true;
}

// Full-screen loads ------------------------------------------------------------

void StartFullScreenLoad(AdFormat format, const std::string& adUnitId);

void FinishFullScreenLoad(AdFormat format, const std::string& adUnitId, const AdUnitScript& script) {
    auto& units = Units(format);
    auto it = units.find(adUnitId);
    // Only a unit still waiting for a load takes the result; otherwise it is dropped without an
    // event.
    if (it == units.end() || !it->second.loading) return;
    // Cleared before the event, so a loadFailed handler can start the next attempt straight away
    // instead of being ignored as already loading.
    it->second.loading = false;
    if (!script.fills) {
        WithEvents(format, [&](auto& ev) { ev.loadFailed.Invoke(adUnitId, ErrorOf(script.loadError)); });
        return;
    }
    // Set before the event, so a loaded handler can show the ad at once.
    it->second.ready = true;
    const AdInfo info = MakeInfo(adUnitId, format, script, {});
    WithEvents(format, [&](auto& ev) { ev.loaded.Invoke(adUnitId, info); });
}

void AnswerLoadWhileReady(AdFormat format, const std::string& adUnitId) {
    // Tested again because the ad may have been shown between the load call and this answer.
    // Reporting it as loaded would then promise an ad that is gone.
    if (!Units(format)[adUnitId].ready) {
        StartFullScreenLoad(format, adUnitId);  // shown meanwhile: this load is a real one
        return;
    }
    const AdInfo info = MakeInfo(adUnitId, format, ScriptFor(adUnitId), {});
    WithEvents(format, [&](auto& ev) { ev.loaded.Invoke(adUnitId, info); });
}

void StartFullScreenLoad(AdFormat format, const std::string& adUnitId) {
    FullScreenUnit& unit = Units(format)[adUnitId];
    // A second call during a load adds no event of its own; the one load in progress answers both.
    if (unit.loading) return;
    if (unit.ready) {
        // The ad is kept and loaded is raised once more, so code that waits for the event after
        // each load call still gets it.
        Later(1, 0.0f, [format, adUnitId] { AnswerLoadWhileReady(format, adUnitId); });
        return;
    }
    unit.loading = true;
    // The script is fixed when the load starts. One set while the load is running takes effect
    // with the next load.
    const AdUnitScript script = ScriptFor(adUnitId);
    Later(script.loadDelayFrames, script.loadDelaySeconds,
          [format, adUnitId, script] { FinishFullScreenLoad(format, adUnitId, script); });
}

void Load(const char* method, AdFormat format, const std::string& adUnitId) {
    Record(method, adUnitId);
    const bool refused = IsRefused(method, adUnitId, [format, adUnitId](const AdErrorInfo& error) {
        WithEvents(format, [&](auto& ev) { ev.loadFailed.Invoke(adUnitId, error); });
    });
    if (!refused) StartFullScreenLoad(format, adUnitId);
}

bool IsReady(AdFormat format, const std::string& adUnitId) {
    if (S().init != InitStage::Done) return false;
    const auto& units = Units(format);
    // Looks up without creating, so asking about an unknown unit leaves no entry behind.
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.ready;
}

// Full-screen shows ------------------------------------------------------------

void RaiseDisplayFailed(AdFormat format, const std::string& adUnitId, const AdErrorInfo& error, const AdInfo& info) {
    WithEvents(format, [&](auto& ev) { ev.displayFailed.Invoke(adUnitId, error, info); });
}

void Show(const char* method, AdFormat format, const std::string& adUnitId, const std::string& placement) {
    Record(method, adUnitId, placement);
    // Built before the checks because a refused show also reports it, with the placement the
    // caller gave.
    const AdInfo info = MakeInfo(adUnitId, format, ScriptFor(adUnitId), placement);
    auto report = [format, adUnitId, info](const AdErrorInfo& error) { RaiseDisplayFailed(format, adUnitId, error, info); };
    if (IsRefused(method, adUnitId, report)) return;
    std::optional<AdErrorCode> refusal;
    // Tested first, so while an ad is up the answer is AlreadyShowing whether or not the requested
    // one is ready. An ad counts as showing from its show call on.
    if (S().showing)
        refusal = AdErrorCode::AlreadyShowing;
    else if (!Units(format)[adUnitId].ready)
        refusal = AdErrorCode::NotReady;
    if (refusal) {
        Debug::LogWarning(std::string(kTag) + method + ": " + MessageFor(*refusal) + " (ad unit '" + adUnitId + "')");
        Later(1, 0.0f, [report, error = ErrorOf(*refusal)] { report(error); });
        return;
    }
    // One load serves one show. Clearing the flag now also lets the next ad load while this one is
    // on screen.
    Units(format)[adUnitId].ready = false;
    // Only reserves the screen and raises nothing; StepShowing calls Display in a later frame.
    S().showing =
        Showing{adUnitId, format, placement, ScriptFor(adUnitId), false, Time::frameCount(), 0.0f, false, ++S().nextToken};
}

void SetApplicationPaused(bool paused) {
    // Finish asks for false after every ad, even when no pause was sent; this test turns that into
    // nothing. It also resumes correctly if the pausing option was switched off during the ad.
    if (S().applicationPaused == paused) return;
    S().applicationPaused = paused;
    Application::NotifyPause(paused);
}

void Display() {
    // A copy, because the handlers below may reset the SDK and so destroy the original.
    const Showing shown = *S().showing;
    const AdInfo info = MakeInfo(shown.adUnitId, shown.format, shown.script, shown.placement);
    if (shown.script.displayError) {
        // Emptied before the event, so the failure handler finds no ad showing. The ad itself is
        // used up, and another show needs a new load.
        S().showing.reset();
        Raise([&] { RaiseDisplayFailed(shown.format, shown.adUnitId, ErrorOf(*shown.script.displayError), info); });
        return;
    }
    S().showing->onScreen = true;
    // Stamped again so that StepShowing can't finish the ad in the frame that displayed it, even
    // with a show time of 0.
    S().showing->frame = Time::frameCount();
    S().showing->since = Time::realtimeSinceStartup();
    Raise([&] { WithEvents(shown.format, [&](auto& ev) { ev.displayed.Invoke(shown.adUnitId, info); }); });
    Raise([&] { WithEvents(shown.format, [&](auto& ev) { ev.revenuePaid.Invoke(shown.adUnitId, info); }); });
    // A handler may have called Reset meanwhile; the token makes sure that this very showing is
    // still up before the application is paused for it.
    if (S().pausesApplication && S().showing && S().showing->token == shown.token) SetApplicationPaused(true);
}

void RaiseReward(const std::string& adUnitId, const AdUnitScript& script, const AdInfo& info) {
    E().rewarded.receivedReward.Invoke(adUnitId, Self::AdReward{script.rewardLabel, script.rewardAmount}, info);
}

void Finish() {
    const Showing shown = *S().showing;
    // Emptied before the events, so a reward or hidden handler can show the next ad immediately.
    S().showing.reset();
    const AdInfo info = MakeInfo(shown.adUnitId, shown.format, shown.script, shown.placement);
    // An ad closed through CloseAd earns nothing: with a show time of 3 seconds, a close after 1
    // second raises hidden but no reward.
    const bool rewards = shown.format == AdFormat::Rewarded && shown.script.grantsReward && !shown.closeRequested;
    // The usual order is reward, resume, hidden. With rewardAfterHidden the reward is posted to
    // the queue after hidden instead, so games can be tried against both orders.
    if (rewards && !shown.script.rewardAfterHidden) Raise([&] { RaiseReward(shown.adUnitId, shown.script, info); });
    SetApplicationPaused(false);
    Raise([&] { WithEvents(shown.format, [&](auto& ev) { ev.hidden.Invoke(shown.adUnitId, info); }); });
    if (rewards && shown.script.rewardAfterHidden)
        Later(1, 0.0f, [shown, info] { RaiseReward(shown.adUnitId, shown.script, info); });
}

void StepShowing() {
    // The frame test separates the stages: an ad requested in frame 10 is displayed in frame 11 at
    // the earliest and hidden in frame 12. It also holds back an ad requested by a queued handler
    // earlier in the same Pump.
    if (!S().showing || Time::frameCount() <= S().showing->frame) return;
    const Showing& shown = *S().showing;
    if (!shown.onScreen) {
        Display();
        return;
    }
    // Measured in real time, so pausing or scaling game time doesn't keep the ad up. Displayed at
    // 10.0 with 3 seconds to show, it ends in the first frame at or after 13.0.
    if (shown.closeRequested || Time::realtimeSinceStartup() - shown.since >= S().showSeconds) Finish();
}

// Null between the show call and the displayed event, so clicks and closes are turned down during
// that wait. The pointer leads into the state and is good only until the showing ends.
const Showing* OnScreen(const std::string& adUnitId) {
    const std::optional<Showing>& showing = S().showing;
    return showing && showing->onScreen && showing->adUnitId == adUnitId ? &*showing : nullptr;
}

// Banners ----------------------------------------------------------------------

BannerSlot* FindSlot(const std::string& adUnitId) {
    // Map entries stay in place when other banners come and go, so the pointer holds until this
    // banner is destroyed or the SDK is reset.
    auto it = S().banners.find(adUnitId);
    return it == S().banners.end() ? nullptr : &it->second;
}

BannerSlot* ExpectSlot(const char* method, const std::string& adUnitId) {
    BannerSlot* slot = FindSlot(adUnitId);
    if (!slot)
        Debug::LogError(std::string(kTag) + method + ": no banner for ad unit '" + adUnitId + "'; call CreateBanner first");
    return slot;
}

AdInfo BannerInfo(const std::string& adUnitId, const BannerSlot& slot) {
    return MakeInfo(adUnitId, AdFormat::Banner, ScriptFor(adUnitId), slot.view.placement);
}

void FinishBannerLoad(const std::string& adUnitId, const AdUnitScript& script) {
    BannerSlot* slot = FindSlot(adUnitId);
    // With the banner destroyed, or no longer waiting for a load, the result is dropped without an
    // event.
    if (!slot || !slot->loading) return;
    slot->loading = false;
    if (!script.fills) {
        E().banner.loadFailed.Invoke(adUnitId, ErrorOf(script.loadError));
        return;
    }
    slot->view.loaded = true;
    // A new fill may earn once more; StepBannerRevenue sets the flag again when it reports.
    slot->revenueReported = false;
    E().banner.loaded.Invoke(adUnitId, MakeInfo(adUnitId, AdFormat::Banner, script, slot->view.placement));
}

void StartBannerLoad(BannerSlot& slot, const std::string& adUnitId) {
    slot.loading = true;
    const AdUnitScript script = ScriptFor(adUnitId);
    Later(script.loadDelayFrames, script.loadDelaySeconds, [adUnitId, script] { FinishBannerLoad(adUnitId, script); });
}

void StepBannerRevenue() {
    // The ids are gathered first because a revenue handler may create or destroy banners, which
    // would upset a loop over the map itself.
    std::vector<std::string> due;
    for (const auto& [id, slot] : S().banners)
        if (slot.view.visible && slot.view.loaded && !slot.revenueReported) due.push_back(id);
    for (const std::string& id : due) {
        BannerSlot* slot = FindSlot(id);
        // Looked up again for the same reason: an earlier handler in this loop may have removed
        // the banner.
        if (!slot || slot->revenueReported) continue;
        // Set before the event, so each fill is reported once. A banner filled while hidden waits
        // here until it is shown.
        slot->revenueReported = true;
        const AdInfo info = BannerInfo(id, *slot);
        Raise([&] { E().banner.revenuePaid.Invoke(id, info); });
    }
}

// The frame --------------------------------------------------------------------


void Pump() {
    // Comes first so that results due this frame count at once: a visible banner whose load
    // finishes here reports its revenue in the same Pump, after its loaded event.
    Queue().RunDue();
    StepShowing();
    StepBannerRevenue();
}

std::string FlagText(bool value) { return value ? "true" : "false"; }

// Two decimals per channel keep the logged text predictable: (1, 0.5, 0, 1) gives
// "1.00,0.50,0.00,1.00".
std::string ColourText(Color c) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f,%.2f", c.r, c.g, c.b, c.a);
    return text;
}


}  // namespace

// Start-up -----------------------------------------------------------------------

void AdMediation::SetSdkKey(const std::string& sdkKey) {
    Record("SetSdkKey", {}, sdkKey);
    S().key = sdkKey;
}

const std::string& AdMediation::sdkKey() { return S().key; }

void AdMediation::Initialise() {
    Record("Initialise", {});
    SdkState& s = S();
    // No second event is posted; the start already under way will raise it for both calls.
    if (s.init == InitStage::Starting) return;
    if (s.init == InitStage::Done) {
        // The handlers get a copy, so a reset inside one of them doesn't change the configuration
        // the others are given.
        Later(1, 0.0f, [] { E().initialised.Invoke(SdkConfiguration(S().configuration)); });
        return;
    }
    if (s.key.empty()) {
        Debug::LogError(std::string(kTag) + "Initialise: no SDK key; call SetSdkKey first");
        // Answers with a default configuration and leaves the stage at NotStarted, so Initialise
        // can be called again once a key is set.
        Later(1, 0.0f, [] { E().initialised.Invoke(SdkConfiguration{}); });
        return;
    }
    s.init = InitStage::Starting;
    // Plays an SDK that does not answer: the stage remains Starting, no event comes and ad calls
    // are refused until Reset.
    if (!s.initScript.completes) return;
    const InitialiseScript script = s.initScript;
    Later(script.delayFrames, script.delaySeconds, [script] {
        // Stage and configuration are set before the event, because its handlers typically start
        // loading ads.
        S().init = InitStage::Done;
        S().configuration = {true, script.countryCode, script.isConsentRegion};
        E().initialised.Invoke(SdkConfiguration(S().configuration));
    });
}

bool AdMediation::IsInitialised() { return S().init == InitStage::Done; }
const AdMediation::SdkConfiguration& AdMediation::configuration() { return S().configuration; }
Event<const AdMediation::SdkConfiguration&>& AdMediation::sdkInitialised() { return E().initialised; }

// Privacy --------------------------------------------------------------------------

void AdMediation::SetHasUserConsent(bool hasConsent) {
    Record("SetHasUserConsent", {}, FlagText(hasConsent));
    S().consent = hasConsent;
}

// False both for a refusal and for no answer yet; IsUserConsentSet tells the two apart.
bool AdMediation::HasUserConsent() { return S().consent.value_or(false); }
bool AdMediation::IsUserConsentSet() { return S().consent.has_value(); }

void AdMediation::SetIsAgeRestrictedUser(bool isAgeRestricted) {
    Record("SetIsAgeRestrictedUser", {}, FlagText(isAgeRestricted));
    S().ageRestricted = isAgeRestricted;
}

bool AdMediation::IsAgeRestrictedUser() { return S().ageRestricted.value_or(false); }
bool AdMediation::IsAgeRestrictedUserSet() { return S().ageRestricted.has_value(); }

// Full-screen ads ------------------------------------------------------------------

void AdMediation::LoadInterstitial(const std::string& adUnitId) { Load("LoadInterstitial", AdFormat::Interstitial, adUnitId); }
bool AdMediation::IsInterstitialReady(const std::string& adUnitId) { return IsReady(AdFormat::Interstitial, adUnitId); }
void AdMediation::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    Show("ShowInterstitial", AdFormat::Interstitial, adUnitId, placement);
}
AdMediation::InterstitialEvents& AdMediation::interstitialEvents() { return E().interstitial; }

void AdMediation::LoadRewardedAd(const std::string& adUnitId) { Load("LoadRewardedAd", AdFormat::Rewarded, adUnitId); }
bool AdMediation::IsRewardedAdReady(const std::string& adUnitId) { return IsReady(AdFormat::Rewarded, adUnitId); }
void AdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    Show("ShowRewardedAd", AdFormat::Rewarded, adUnitId, placement);
}
AdMediation::RewardedEvents& AdMediation::rewardedEvents() { return E().rewarded; }

// Banners ----------------------------------------------------------------------------

void AdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Record("CreateBanner", adUnitId, std::to_string(static_cast<int>(position)));
    const bool refused = IsRefused("CreateBanner", adUnitId,
                                   [adUnitId](const AdErrorInfo& error) { E().banner.loadFailed.Invoke(adUnitId, error); });
    if (refused) return;
    // Creating an existing banner again only moves it: its colour, placement and loaded ad are
    // kept and no second load starts.
    auto [it, created] = S().banners.try_emplace(adUnitId);
    it->second.view.position = position;
    if (created) StartBannerLoad(it->second, adUnitId);
}

void AdMediation::SetBannerBackgroundColour(const std::string& adUnitId, Color colour) {
    Record("SetBannerBackgroundColour", adUnitId, ColourText(colour));
    if (BannerSlot* slot = ExpectSlot("SetBannerBackgroundColour", adUnitId)) slot->view.backgroundColour = colour;
}

void AdMediation::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    Record("SetBannerPlacement", adUnitId, placement);
    if (BannerSlot* slot = ExpectSlot("SetBannerPlacement", adUnitId)) slot->view.placement = placement;
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", adUnitId);
    BannerSlot* slot = ExpectSlot("ShowBanner", adUnitId);
    if (!slot) return;
    slot->view.visible = true;
    // Tries again after a failed load. A loaded banner, or one still loading, just becomes
    // visible.
    if (!slot->view.loaded && !slot->loading) StartBannerLoad(*slot, adUnitId);
}

void AdMediation::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", adUnitId);
    // The slot and its ad are kept, and a load in progress goes on, so showing the banner again
    // needs no new load once it is filled.
    if (BannerSlot* slot = ExpectSlot("HideBanner", adUnitId)) slot->view.visible = false;
}

void AdMediation::DestroyBanner(const std::string& adUnitId) {
    Record("DestroyBanner", adUnitId);
    if (ExpectSlot("DestroyBanner", adUnitId)) S().banners.erase(adUnitId);
}

bool AdMediation::IsBannerShowing(const std::string& adUnitId) {
    const BannerSlot* slot = FindSlot(adUnitId);
    return slot && slot->view.visible && slot->view.loaded;
}

AdMediation::BannerEvents& AdMediation::bannerEvents() { return E().banner; }

// Desktop behaviour and test control ----------------------------------------------------

void AdMediation::SetShowDuration(float seconds) { S().showSeconds = std::max(0.0f, seconds); }
float AdMediation::showDuration() { return S().showSeconds; }
void AdMediation::SetPausesApplicationWhileShowing(bool pauses) { S().pausesApplication = pauses; }
void AdMediation::SetInitialiseScript(const InitialiseScript& script) { S().initScript = script; }
// Loads and showings already under way keep the copy they took; the next ones use this script.
void AdMediation::SetAdUnitScript(const std::string& adUnitId, const AdUnitScript& script) { S().scripts[adUnitId] = script; }
void AdMediation::SetDefaultAdUnitScript(const AdUnitScript& script) { S().defaultScript = script; }
bool AdMediation::IsFullScreenAdShowing() { return S().showing.has_value(); }

bool AdMediation::ClickAd(const std::string& adUnitId) {
    const Showing* shown = OnScreen(adUnitId);
    if (!shown) return false;
    // The click is delivered later, and by then another ad of the same unit could be up; the token
    // keeps the event from being credited to it.
    const std::uint64_t token = shown->token;
    const AdFormat format = shown->format;
    const AdInfo info = MakeInfo(adUnitId, format, shown->script, shown->placement);
    Later(1, 0.0f, [token, format, adUnitId, info] {
        if (!S().showing || S().showing->token != token) return;  // closed meanwhile
        WithEvents(format, [&](auto& ev) { ev.clicked.Invoke(adUnitId, info); });
    });
    return true;
}

bool AdMediation::CloseAd(const std::string& adUnitId) {
    if (!OnScreen(adUnitId)) return false;
    // Only a request: StepShowing ends the ad, from the frame after its display on. It also costs
    // a rewarded ad its reward.
    S().showing->closeRequested = true;
    return true;
}

bool AdMediation::ClickBanner(const std::string& adUnitId) {
    if (!IsBannerShowing(adUnitId)) return false;
    Later(1, 0.0f, [adUnitId] {
        if (!AdMediation::IsBannerShowing(adUnitId)) return;  // hidden or destroyed meanwhile
        // The dereference relies on the test just above, which is true only when the slot exists.
        E().banner.clicked.Invoke(adUnitId, BannerInfo(adUnitId, *FindSlot(adUnitId)));
    });
    return true;
}

std::optional<AdMediation::BannerState> AdMediation::FindBanner(const std::string& adUnitId) {
    if (const BannerSlot* slot = FindSlot(adUnitId)) return slot->view;
    return std::nullopt;
}

const std::vector<AdMediation::Call>& AdMediation::calls() { return S().calls; }
void AdMediation::ClearCalls() { S().calls.clear(); }

void AdMediation::Reset() {
    // The queue is emptied first, so events posted before the reset don't reach the fresh state.
    // Handlers go too, so listeners must subscribe again afterwards.
    Queue().Clear();
    S() = SdkState{};
    ClearEvents();
}

}  // namespace kiln::platform

// Run by the engine's frame list (engine/FrameOrder.cpp).
namespace kiln::detail {
void RunAdMediationEvents() { platform::Pump(); }
}  // namespace kiln::detail
