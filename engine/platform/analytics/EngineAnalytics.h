#pragma once

#include "engine/platform/analytics/AnalyticsValue.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kiln::platform {

/// What an analytics call did with the event.
enum class AnalyticsResult : int {
    Ok = 0,                 // accepted and sent (on the desktop: written)
    NotInitialized = 1,     // the service has not initialised yet; the event is dropped
    AnalyticsDisabled = 2,  // the service is switched off; the event is dropped
    InvalidData = 3,        // empty event name; the event is dropped
};

/// An event's parameters, in the order the caller gives them (the order they
/// are written in). A key given twice keeps its last value.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

/// The engine's own analytics service: custom events with a name and a
/// parameter list, under an optional user id.
///
/// Life of the service:
///   1. It is enabled by default and, with `initializeOnStartup` (default
///      true), initialised from the start of the run. With that setting off it
///      waits, taking no events, until ResumeInitialization().
///   2. CustomEvent() sends one event while the service is enabled and
///      initialised; otherwise it drops the event and says why.
///   3. SetEnabled(false) stops sending at once; SetEnabled(true) resumes.
///
/// On the desktop every sent event is appended as one JSON line to a file
/// (by default "analytics-events.jsonl" in Application::persistentDataPath()):
///   {"name":"LevelComplete","parameters":{"LevelNum":4,"DidQualify":true},
///    "userId":"p1","time":12.5,"frame":640}
/// with "userId" only when one is set, "time" the seconds since start-up
/// (Time::realtimeSinceStartup, to the millisecond) and "frame" Time::frameCount(). The file is
/// opened and closed for each event, so a crash loses nothing already sent.
/// A file that cannot be written is logged as one error naming it (again only
/// after a write has succeeded or the file was changed); the event still
/// counts as sent and the game goes on. Text that is not UTF-8 is written with
/// replacement characters. Nothing here throws.
///
/// Test worlds start with the service at the defaults above, an empty record
/// and the file off, so no test writes to the player's data folder; a test
/// that wants the file calls SetOutputFile(). Main thread only; every call is
/// allowed inside hooks.
class EngineAnalytics final {
public:
    EngineAnalytics() = delete;

    static bool enabled();
    static void SetEnabled(bool enabled);

    /// Whether the service initialises at start-up by itself: a start-up
    /// setting, made before the first event. Turned off (and not resumed), the
    /// service takes no events.
    static bool initializeOnStartup();
    static void SetInitializeOnStartup(bool initialize);
    /// Finishes an initialisation held back by `initializeOnStartup` = false.
    /// Allowed at any time; a second call does nothing.
    static void ResumeInitialization();
    /// Enabled and initialised: events are sent.
    static bool isInitialized();

    /// Goes with every later event; empty: none.
    static void SetUserId(std::string userId);
    static const std::string& userId();

    static AnalyticsResult CustomEvent(const std::string& eventName, const AnalyticsParameters& parameters = {});

    // Test control and desktop output.

    /// One CustomEvent call, whatever its result.
    struct RecordedEvent {
        std::string name;
        AnalyticsParameters parameters;
        std::string userId;
        float time = 0.0f;            // Time::realtimeSinceStartup at the call
        std::int64_t frame = 0;       // Time::frameCount at the call
        AnalyticsResult result = AnalyticsResult::Ok;
    };
    /// Every CustomEvent call since the world began, oldest first.
    static const std::vector<RecordedEvent>& recordedEvents();

    /// Appends sent events to `path` from now on; an empty path turns the file
    /// off. The folder must exist. A new path may log its own write failure.
    static void SetOutputFile(std::string path);
    /// The file sent events go to now; empty when the file is off.
    static std::string outputFile();
    /// Application::persistentDataPath() + "/analytics-events.jsonl".
    static std::string DefaultOutputFile();

    /// Back to the test-world state described above.
    static void Reset();
};

}  // namespace kiln::platform
