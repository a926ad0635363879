/*
 * Forwards events to the social SDK and holds back its start-up report until that SDK is ready,
 * using a routine that outlives the Initialise call.
 */
#include "services/analytics/AnalyticsSystem_FacebookAnalytics.h"

#include "engine/platform/social/SocialSdk.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace PelkoEngine::Analytics {

bool AnalyticsSystem_FacebookAnalytics::Initialise(DOnComplete onComplete) {
    StartRoutine(WaitForSdk(std::move(onComplete)));
    return true;
}

// Taken by value so that the routine's own frame holds the callback after Initialise has returned.
kiln::Routine AnalyticsSystem_FacebookAnalytics::WaitForSdk(DOnComplete onComplete) {
    kiln::WaitUntil initialised{[] { return kiln::platform::SocialSdk::isInitialized(); }};
    co_await initialised;
    if (onComplete) onComplete();
}

void AnalyticsSystem_FacebookAnalytics::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_FacebookAnalytics::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_FacebookAnalytics::CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) {
    // Null data becomes an empty JSON object, so the SDK is handed an object either way.
    kiln::platform::SocialSdk::LogAppEvent(eventId, std::nullopt, eventData ? eventData->ToJson() : kiln::Json::object());
    return true;
}

}  // namespace PelkoEngine::Analytics
