/*
 * Connects the analytics back-end interface to the engine's attribution SDK. Start-up builds a
 * config from scene data, creates the object that hosts the SDK's lifecycle component and then
 * starts the SDK, all within one call. Events are then turned into SDK events one by one, with no
 * state kept here between them.
 */
#include "services/analytics/AnalyticsSystem_Adjust.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/platform/attribution/Attribution.h"
#include "engine/platform/attribution/AttributionEvent.h"
#include "engine/platform/attribution/AttributionLifecycle.h"

namespace PelkoEngine::Analytics {

namespace {

using EAdjustEnvironment = AnalyticsSystem_Adjust::EAdjustEnvironment;

// The constant exists so that the registration runs during static initialisation; the numbers must
// stay equal to the enumerators in the header.
const bool kEnvironmentRegistered =
    kiln::RegisterEnum<EAdjustEnvironment>("EAdjustEnvironment", {{"SANDBOX", 0}, {"PRODUCTION", 1}});

// Only SANDBOX (0) selects the sandbox; PRODUCTION (1) and any other stored number select
// production.
kiln::platform::AttributionEnvironment SdkEnvironment(EAdjustEnvironment environment) {
    return environment == EAdjustEnvironment::SANDBOX ? kiln::platform::AttributionEnvironment::Sandbox
                                                      : kiln::platform::AttributionEnvironment::Production;
}

}  // namespace

void AnalyticsSystem_Adjust::Reflect(kiln::TypeBuilder<AnalyticsSystem_Adjust>& type) {
    type.Field("_appToken_Android", &AnalyticsSystem_Adjust::_appToken_Android);
    type.Field("_appToken_iOS", &AnalyticsSystem_Adjust::_appToken_iOS);
    type.Field("_envInternal", &AnalyticsSystem_Adjust::_envInternal);
    type.Field("_envSubmission", &AnalyticsSystem_Adjust::_envSubmission);
}

// The callback runs before this returns true, so the caller's bookkeeping must be ready before the
// call.
bool AnalyticsSystem_Adjust::Initialise(DOnComplete onComplete) {
    InitAdjust(_appToken_Android);
    if (onComplete) onComplete();
    return true;
}

void AnalyticsSystem_Adjust::InitAdjust(const std::string& adjustAppToken) {
    kiln::platform::AttributionConfig config(adjustAppToken, SdkEnvironment(_envSubmission), true);
    config.logLevel = kiln::platform::AttributionLogLevel::Info;
    config.sendInBackground = true;
    kiln::GameObject::Create(SDK_OBJECT_NAME)->AddComponent<kiln::platform::AttributionLifecycle>();
    kiln::platform::Attribution::Start(config);
}

// Nothing to store: under NONE the global pairs already arrive inside each event's data.
void AnalyticsSystem_Adjust::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_Adjust::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_Adjust::CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) {
    kiln::platform::AttributionEvent event(eventId);
    // Null data sends the event without parameters; a pair such as level = 4 becomes the text
    // parameter "4".
    if (eventData)
        for (const auto& [key, value] : *eventData) event.AddCallbackParameter(key, TextForm(value));
    kiln::platform::Attribution::TrackEvent(event);
    return true;
}

}  // namespace PelkoEngine::Analytics
