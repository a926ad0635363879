/*
 * Stub back-end whose global data setters ignore their input and whose other calls answer false,
 * with the start-up callback dropped uncalled.
 */
#include "services/analytics/AnalyticsSystem_Firebase.h"

namespace PelkoEngine::Analytics {

bool AnalyticsSystem_Firebase::Initialise(DOnComplete) { return false; }

void AnalyticsSystem_Firebase::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_Firebase::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_Firebase::CustomEvent(const std::string&, const AnalyticsDictionary*) { return false; }

}  // namespace PelkoEngine::Analytics
