/*
 * Switches the engine's analytics on when the facade starts this back-end, and ignores global data
 * and custom events. Start-up completes inside Initialise, so no state is kept for later.
 */
#include "services/analytics/AnalyticsSystem_KilnAnalytics.h"

#include "engine/platform/analytics/EngineAnalytics.h"

namespace PelkoEngine::Analytics {

bool AnalyticsSystem_KilnAnalytics::Initialise(DOnComplete onComplete) {
    using kiln::platform::EngineAnalytics;
    EngineAnalytics::SetEnabled(true);
    // Resuming is needed only when the service was held back at start-up; otherwise it is left to
    // its own start.
    if (!EngineAnalytics::initializeOnStartup()) EngineAnalytics::ResumeInitialization();
    // Returning true promises exactly one call of this callback.
    if (onComplete) onComplete();
    return true;
}

void AnalyticsSystem_KilnAnalytics::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_KilnAnalytics::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_KilnAnalytics::CustomEvent(const std::string&, const AnalyticsDictionary*) { return false; }

}  // namespace PelkoEngine::Analytics
