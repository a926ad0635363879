/*
 * Fills the back-end interface with stubs that keep no data and report no work done, beside the
 * registration of two scene fields.
 */
#include "services/analytics/AnalyticsSystem_Amplitude.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine::Analytics {

void AnalyticsSystem_Amplitude::Reflect(kiln::TypeBuilder<AnalyticsSystem_Amplitude>& type) {
    type.Field("_apiKey", &AnalyticsSystem_Amplitude::_apiKey);
    type.Field("_trackSessionEvents", &AnalyticsSystem_Amplitude::_trackSessionEvents);
}

// The callback is discarded uncalled; the false result is what tells the caller not to wait for
// it.
bool AnalyticsSystem_Amplitude::Initialise(DOnComplete) { return false; }

void AnalyticsSystem_Amplitude::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_Amplitude::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_Amplitude::CustomEvent(const std::string&, const AnalyticsDictionary*) { return false; }

}  // namespace PelkoEngine::Analytics
