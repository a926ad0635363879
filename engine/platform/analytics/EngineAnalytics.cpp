/*
 * Takes custom analytics events, decides whether each may be sent, and keeps a record of them in
 * memory. CustomEvent is the centre: it stamps an event with the current user id, time and frame,
 * picks a result from the switches in AnalyticsState, has AppendToFile write the accepted ones as
 * a JSON line, and records the event whatever the result. The setters only change that state,
 * which S() hands out, so a change takes effect at the next CustomEvent.
 */
#include "engine/platform/analytics/EngineAnalytics.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>

namespace kiln::platform {

namespace {

constexpr const char* kLogTag = "[EngineAnalytics] ";

struct AnalyticsState {
    bool enabled = true;
    bool initializeOnStartup = true;
    bool resumed = false;
    std::string userId;
    std::vector<EngineAnalytics::RecordedEvent> record;
    // nullopt: the default file in the data folder (decided at the first write,
    // after the program has set its data folder); an empty path: no file.
    std::optional<std::string> outputFile;
    bool writeFailureLogged = false;
};

AnalyticsState& S() {
    static ContextSlot<AnalyticsState> state;
    return state.Get();
}

// An engaged but empty outputFile means no file, whereas the nullopt of a plain AnalyticsState
// would send events to the default path.
AnalyticsState TestWorldState() {
    AnalyticsState state;
    state.outputFile = std::string();
    return state;
}


// The As... getters return null for a kind the value does not hold, so at most one branch is taken
// and the null value falls through to JSON null.
nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    if (const bool* b = value.AsBool()) return *b;
    if (const std::int64_t* i = value.AsInt()) return *i;
    if (const double* d = value.AsDouble()) return *d;
    if (const std::string* s = value.AsString()) return *s;
    return nullptr;
}

std::string ToJsonLine(const EngineAnalytics::RecordedEvent& event) {
    // ordered_json writes keys in insertion order; the plain json type would sort them.
    nlohmann::ordered_json line;
    line["name"] = event.name;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    // Assigning through the key makes a repeat overwrite in place: a=1, b=2, a=3 is written as
    // a=3, b=2.
    for (const auto& [key, value] : event.parameters) parameters[key] = ToJson(value);
    line["parameters"] = std::move(parameters);
    if (!event.userId.empty()) line["userId"] = event.userId;
    // A time of 12.3456 becomes 12346 after scaling and rounding, and is written as 12.346.
    line["time"] = std::round(double{event.time} * 1000.0) / 1000.0;   // "12.5", not float noise
    line["frame"] = event.frame;
    // Replace, not throw, on text that is not UTF-8: event texts may come from outside.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AppendToFile(const EngineAnalytics::RecordedEvent& event) {
    const std::string path = EngineAnalytics::outputFile();
    if (path.empty()) return;
    std::ofstream file(path, std::ios::out | std::ios::app | std::ios::binary);
    if (file) file << ToJsonLine(event) << '\n';
    // Buffered output may fail only when flushed, so the stream is tested again afterwards before
    // the write counts as a success.
    if (file) file.flush();
    if (file) {
        S().writeFailureLogged = false;
        return;
    }
    // The flag limits a lasting failure to one log line; a successful write or SetOutputFile
    // clears it.
    if (S().writeFailureLogged) return;
    S().writeFailureLogged = true;
    Debug::LogError(std::string(kLogTag) + "Cannot append events to '" + path +
                    "'; until it can be written, events are kept in memory only");
}

}  // namespace

bool EngineAnalytics::enabled() { return S().enabled; }
void EngineAnalytics::SetEnabled(bool enabled) { S().enabled = enabled; }

bool EngineAnalytics::initializeOnStartup() { return S().initializeOnStartup; }

void EngineAnalytics::SetInitializeOnStartup(bool initialize) { S().initializeOnStartup = initialize; }

void EngineAnalytics::ResumeInitialization() { S().resumed = true; }

bool EngineAnalytics::isInitialized() { return S().enabled && (S().initializeOnStartup || S().resumed); }

void EngineAnalytics::SetUserId(std::string userId) { S().userId = std::move(userId); }
const std::string& EngineAnalytics::userId() { return S().userId; }

AnalyticsResult EngineAnalytics::CustomEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
    // The user id is copied into the event, so a later SetUserId leaves recorded events unchanged.
    RecordedEvent event{eventName, parameters, S().userId, Time::realtimeSinceStartup(), Time::frameCount(),
                        AnalyticsResult::Ok};
    // isInitialized() is also false while disabled, so the enabled test must come first for
    // AnalyticsDisabled to be reported.
    if (!S().enabled) event.result = AnalyticsResult::AnalyticsDisabled;
    else if (!isInitialized()) event.result = AnalyticsResult::NotInitialized;
    else if (eventName.empty()) event.result = AnalyticsResult::InvalidData;
    if (event.result == AnalyticsResult::Ok) AppendToFile(event);
    // The event is moved from here, so the file write comes before it and the result is read back
    // from the record.
    S().record.push_back(std::move(event));
    return S().record.back().result;
}

const std::vector<EngineAnalytics::RecordedEvent>& EngineAnalytics::recordedEvents() { return S().record; }

void EngineAnalytics::SetOutputFile(std::string path) {
    S().outputFile = std::move(path);
    S().writeFailureLogged = false;
}

std::string EngineAnalytics::outputFile() {
    if (S().outputFile) return *S().outputFile;
    return DefaultOutputFile();
}

std::string EngineAnalytics::DefaultOutputFile() { return Application::persistentDataPath() + "/analytics-events.jsonl"; }

void EngineAnalytics::Reset() { S() = TestWorldState(); }

}  // namespace kiln::platform
