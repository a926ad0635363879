/*
 * Registers five settings as scene fields and answers each back-end call with a stub, so none of
 * those settings affects anything done here.
 */
#include "services/analytics/AnalyticsSystem_Flurry.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine::Analytics {

void AnalyticsSystem_Flurry::Reflect(kiln::TypeBuilder<AnalyticsSystem_Flurry>& type) {
    type.Field("_androidApiKey", &AnalyticsSystem_Flurry::_androidApiKey);
    type.Field("_iOSApiKey", &AnalyticsSystem_Flurry::_iOSApiKey);
    type.Field("_crashReporting", &AnalyticsSystem_Flurry::_crashReporting);
    type.Field("_logEnabled", &AnalyticsSystem_Flurry::_logEnabled);
    type.Field("_logLevel", &AnalyticsSystem_Flurry::_logLevel);
}

// Returns false without keeping or running the callback, so a caller must take the result, not a
// report, as the answer.
bool AnalyticsSystem_Flurry::Initialise(DOnComplete) { return false; }

void AnalyticsSystem_Flurry::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_Flurry::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_Flurry::CustomEvent(const std::string&, const AnalyticsDictionary*) { return false; }

}  // namespace PelkoEngine::Analytics
