#pragma once

#include "engine/platform/attribution/AttributionEvent.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiln::platform {

enum class AttributionEnvironment : int { Sandbox = 0, Production = 1 };

/// How much the SDK writes to the engine log, most talkative first. Suppress
/// writes nothing, and takes effect only when the config allows it
/// (`allowSuppressLogLevel`); otherwise it acts as Assert.
enum class AttributionLogLevel : int { Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Assert = 5, Suppress = 6 };

/// Where the app's install came from, as the attribution service reports it.
/// Empty fields are unknown. `adId` is the service's id of this device.
struct AttributionData {
    std::string trackerToken;
    std::string trackerName;
    std::string network;
    std::string campaign;
    std::string adGroup;
    std::string creative;
    std::string clickLabel;
    std::string adId;

    bool operator==(const AttributionData& other) const = default;
};

/// The answer to one tracked event.
struct AttributionEventResult {
    std::string eventToken;
    std::string message;    // the service's text, e.g. "Event tracked" or why it failed
    std::string adId;
};

/// What Attribution::Start is given. The callbacks are optional; each is
/// called on a later frame than the call that caused it, from the frame loop,
/// on the main thread (never inside Start or TrackEvent). Callbacks that
/// outlive the current hook must capture Refs, not pointers.
struct AttributionConfig {
    AttributionConfig() = default;
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel = false)
        : appToken(std::move(appToken)), environment(environment), allowSuppressLogLevel(allowSuppressLogLevel) {}

    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    /// Send events while the application is paused; when false they wait
    /// until it resumes.
    bool sendInBackground = false;

    /// The attribution arrived or changed.
    std::function<void(const AttributionData&)> attributionChanged;
    std::function<void(const AttributionEventResult&)> eventSucceeded;
    std::function<void(const AttributionEventResult&)> eventFailed;
};

/// The attribution SDK: tells an attribution service that the app was
/// installed and opened, and which events happened, and hears back where the
/// install came from. Static; one SDK per run.
///
/// Call flow:
///   1. Build an AttributionConfig; put an AttributionLifecycle component on
///      a scene object so the SDK hears pause and resume.
///   2. Start(config) once. On a later frame the attribution arrives:
///      attribution() and adId() are set and `attributionChanged` is called.
///   3. TrackEvent(event) for each event. On a later frame the event is
///      answered through `eventSucceeded` or `eventFailed`.
///   While the application is paused and the config has no
///   `sendInBackground`, every answer waits for the resume.
///
/// On the desktop no service is reached: the answers come from the script
/// below. By default the attribution is organic (tracker and network
/// "Organic") with an ad id made from the app token, arriving on the next
/// frame, and every event succeeds with "Event tracked". Log lines go to the
/// engine log, prefixed "[Attribution] ", at the config's level or worse.
///
/// Bad input is the caller's data and never stops the game: an empty app
/// token refuses Start with an error; Start again, or TrackEvent before Start
/// or with an empty token, is refused with a warning or error naming it.
/// Main thread only; all calls are allowed inside hooks and callbacks.
class Attribution final {
public:
    Attribution() = delete;

    static void Start(const AttributionConfig& config);
    static bool isStarted();

    static void TrackEvent(const AttributionEvent& event);

    /// The service's id of this device; empty until the attribution arrives.
    static std::string adId();
    /// The last attribution received; nullopt before the first.
    static std::optional<AttributionData> attribution();

    /// The application went to the background or came back (the
    /// AttributionLifecycle component calls these). Repeats are ignored.
    static void OnPause();
    static void OnResume();
    static bool isPaused();

    // Test control. Every test world starts from the defaults above.

    /// What the next Start answers and how long after it (seconds of real
    /// time, at least the next frame). nullopt: no attribution ever arrives.
    static void ScriptAttribution(std::optional<AttributionData> data, float delaySeconds = 0.0f);
    /// Events with this token (every event, for an empty token) fail with
    /// `message` from now on.
    static void ScriptEventFailure(std::string eventToken, std::string message);
    /// Seconds of real time between TrackEvent and its answer (at least the
    /// next frame).
    static void ScriptEventDelay(float delaySeconds);

    /// The config Start accepted; nullptr before. Valid until the next world.
    static const AttributionConfig* startedConfig();
    /// Every event TrackEvent accepted, oldest first.
    static const std::vector<AttributionEvent>& trackedEvents();

    /// Forgets the run and the script (test worlds call this).
    static void Reset();
};

}  // namespace kiln::platform
