/*
 * Simulates an attribution service on the desktop: Start and TrackEvent work out their answer at
 * once, wrap it in a Pending and post it to a queue. Pump, run from the engine's frame list, lets
 * due answers out, and Deliver then updates the state, logs and calls the config's callback. The
 * configuration, pause flag, script and results share one AttributionState, while the queue lives
 * in a slot of its own. Script calls must therefore come before the Start or TrackEvent they are
 * meant to affect.
 */
#include "engine/platform/attribution/Attribution.h"

#include "engine/platform/detail/LaterCalls.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"
#include "engine/platform/detail/PlatformFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace kiln::platform {

namespace {

constexpr const char* kLogTag = "[Attribution] ";

// One answer waiting in the queue. The kind tells which payload counts: data for Attribution,
// result for the two event kinds.
struct Pending {
    enum class Kind { Attribution, EventSucceeded, EventFailed };
    Kind kind = Kind::Attribution;
    AttributionData data;
    AttributionEventResult result;
};

struct EventFailure {
    std::string eventToken;   // empty: every event
    std::string message;
};

struct AttributionState {
    std::optional<AttributionConfig> config;
    bool paused = false;
    // What has been delivered so far, unlike scriptedAttribution, which is only what the next
    // Start will send. It stays empty between Start and the delivery.
    std::optional<AttributionData> attribution;
    std::vector<AttributionEvent> tracked;
    // The script.
    bool organicAttribution = true;   // the desktop default, made at Start
    std::optional<AttributionData> scriptedAttribution;
    float attributionDelay = 0.0f;
    float eventDelay = 0.0f;
    std::vector<EventFailure> failures;
};

AttributionState& S() {
    static ContextSlot<AttributionState> state;
    return state.Get();
}

// A stable stand-in for the service's device id: 32 hex digits from the token.
std::string AdIdFor(const std::string& appToken) {
    // The two halves start from different values and run over the same bytes, so they normally
    // differ, while the same token gives the same id on each run.
    std::uint64_t halves[2] = {14695981039346656037ull, 1099511628211ull * 31ull};
    for (std::uint64_t& h : halves)
        for (unsigned char c : appToken) h = (h ^ c) * 1099511628211ull;
    // Two 16-digit halves plus the terminating zero make 33 characters.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(halves[0]),
                  static_cast<unsigned long long>(halves[1]));
    return text;
}

// Before Start there is no config to ask, so Info applies.
AttributionLogLevel EffectiveLevel() {
    if (!S().config) return AttributionLogLevel::Info;
    const AttributionConfig& config = *S().config;
    if (config.logLevel == AttributionLogLevel::Suppress && !config.allowSuppressLogLevel) return AttributionLogLevel::Assert;
    return config.logLevel;
}

void Log(AttributionLogLevel level, const std::string& text) {
    // Levels compare by their number: at Warn (3) an Error (4) passes and an Info (2) is dropped.
    // This file logs nothing above Error, so both Assert and Suppress silence this function.
    if (static_cast<int>(level) < static_cast<int>(EffectiveLevel())) return;
    const std::string line = kLogTag + text;
    if (level >= AttributionLogLevel::Error) Debug::LogError(line);
    else if (level == AttributionLogLevel::Warn) Debug::LogWarning(line);
    else Debug::Log(line);
}

// Kept apart from the state Reset replaces.
detail::LaterCalls& Queue() {
    static ContextSlot<detail::LaterCalls> queue([]() -> detail::LaterCalls* { return new detail::LaterCalls("Attribution answer"); });
    return queue.Get();
}

// The first match in script order wins, so an earlier entry with an empty token hides a later one
// for a specific token. The pointer refers into the failures vector and must not be kept across a
// change to it.
const EventFailure* FailureFor(const std::string& eventToken) {
    for (const EventFailure& f : S().failures)
        if (f.eventToken.empty() || f.eventToken == eventToken) return &f;
    return nullptr;
}


void Deliver(const Pending& p) {
    // Without a config there is neither a callback nor a started run to answer.
    if (!S().config) return;
    switch (p.kind) {
    case Pending::Kind::Attribution: {
        // Stored before the callback runs, so adId() and attribution() already give the new values
        // inside it.
        S().attribution = p.data;
        Log(AttributionLogLevel::Info, "Attribution: tracker '" + p.data.trackerName + "', network '" + p.data.network + "'");
        // Calling a copy keeps the function object alive even if the callback calls Reset, which
        // replaces the config holding the original.
        auto callback = S().config->attributionChanged;
        if (callback) kiln::detail::CallGuarded(nullptr, "Attribution attributionChanged", [&] { callback(p.data); });
        break;
    }
    case Pending::Kind::EventSucceeded: {
        Log(AttributionLogLevel::Info, "Event tracked: " + p.result.eventToken);
        auto callback = S().config->eventSucceeded;
        if (callback) kiln::detail::CallGuarded(nullptr, "Attribution eventSucceeded", [&] { callback(p.result); });
        break;
    }
    case Pending::Kind::EventFailed: {
        Log(AttributionLogLevel::Warn, "Event failed: " + p.result.eventToken + " (" + p.result.message + ")");
        auto callback = S().config->eventFailed;
        if (callback) kiln::detail::CallGuarded(nullptr, "Attribution eventFailed", [&] { callback(p.result); });
        break;
    }
    }
}

// Once per frame, before Update: answers whatever is due, in the order asked.
void Pump() {
    // Nothing goes out from the background unless the config allows it.
    if (S().paused && S().config && !S().config->sendInBackground) return;
    // The early return above leaves the queue untouched, so answers held during a pause stay there
    // for a later Pump after the resume.
    Queue().RunDue();
}


}  // namespace

void Attribution::Start(const AttributionConfig& config) {
    if (S().config) {
        Log(AttributionLogLevel::Warn, "Start: the SDK is already started; this call is ignored");
        return;
    }
    // Refusing before the config is stored leaves the SDK unstarted, so a later Start with a token
    // can still succeed.
    if (config.appToken.empty()) {
        Debug::LogError(std::string(kLogTag) + "Start: the app token is empty; the SDK is not started");
        return;
    }
    // Must precede the Log call, which takes its level from this config, and the delivery, which
    // Deliver drops without one.
    S().config = config;
    const bool sandbox = config.environment == AttributionEnvironment::Sandbox;
    Log(AttributionLogLevel::Info, std::string("Started in the ") + (sandbox ? "sandbox" : "production") + " environment");

    // The answer is fixed here, so a ScriptAttribution made after Start does not alter it.
    // ScriptAttribution clears the organic flag; with nullopt as its data no answer is left and
    // nothing is posted.
    std::optional<AttributionData> answer = S().scriptedAttribution;
    if (S().organicAttribution) answer = AttributionData{"", "Organic", "Organic", "", "", "", "", AdIdFor(config.appToken)};
    if (!answer) return;
    Pending p;
    p.kind = Pending::Kind::Attribution;
    p.data = std::move(*answer);
    // The Pending is captured by value because the local is gone when the answer runs. The 1 holds
    // it back until at least the next frame, even with a delay of zero.
    Queue().Post([p] { Deliver(p); }, 1, S().attributionDelay);
}

bool Attribution::isStarted() { return S().config.has_value(); }

void Attribution::TrackEvent(const AttributionEvent& event) {
    if (!S().config) {
        Debug::LogWarning(std::string(kLogTag) + "TrackEvent: the SDK is not started; event '" + event.eventToken() +
                          "' is dropped");
        return;
    }
    if (event.eventToken().empty()) {
        Log(AttributionLogLevel::Error, "TrackEvent: an event without a token is dropped");
        return;
    }
    // Recorded before the outcome is known, so trackedEvents() also lists events that go on to
    // fail.
    S().tracked.push_back(event);
    Pending p;
    p.result.eventToken = event.eventToken();
    // Read at tracking time: an event tracked before the attribution is delivered carries an empty
    // id, even if the attribution arrives before the event's answer.
    p.result.adId = adId();
    // Success or failure is settled now, so a failure scripted later affects only events tracked
    // after it.
    if (const EventFailure* failure = FailureFor(event.eventToken())) {
        p.kind = Pending::Kind::EventFailed;
        p.result.message = failure->message;
    } else {
        p.kind = Pending::Kind::EventSucceeded;
        p.result.message = "Event tracked";
    }
    Queue().Post([p] { Deliver(p); }, 1, S().eventDelay);
}

std::string Attribution::adId() { return S().attribution ? S().attribution->adId : std::string(); }
std::optional<AttributionData> Attribution::attribution() { return S().attribution; }

void Attribution::OnPause() { S().paused = true; }
void Attribution::OnResume() { S().paused = false; }
bool Attribution::isPaused() { return S().paused; }

void Attribution::ScriptAttribution(std::optional<AttributionData> data, float delaySeconds) {
    // Without this the organic answer would override the scripted data in Start.
    S().organicAttribution = false;
    S().scriptedAttribution = std::move(data);
    S().attributionDelay = delaySeconds;
}

void Attribution::ScriptEventFailure(std::string eventToken, std::string message) {
    S().failures.push_back(EventFailure{std::move(eventToken), std::move(message)});
}

void Attribution::ScriptEventDelay(float delaySeconds) { S().eventDelay = delaySeconds; }

const AttributionConfig* Attribution::startedConfig() { return S().config ? &*S().config : nullptr; }
const std::vector<AttributionEvent>& Attribution::trackedEvents() { return S().tracked; }

// Both steps are needed: replacing the state alone would leave old answers queued, and they would
// be delivered into the next run once it had a config.
void Attribution::Reset() {
    Queue().Clear();
    S() = AttributionState();
}

}  // namespace kiln::platform

// Run by the engine's frame list (engine/FrameOrder.cpp).
namespace kiln::detail {
// Pump has internal linkage, so this function is the way for the frame list to reach it.
void RunAttributionAnswers() { platform::Pump(); }
}  // namespace kiln::detail
