/*
 * Answers the back-end interface with stubs, and separately runs a per-frame countdown that can
 * end early when conversion data is flagged. The countdown's flags and timer are registered
 * fields, while its completion callback is not, so that has to be set in code.
 */
#include "services/analytics/AnalyticsSystem_AppsFlyer.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Time.h"

#include "services/build/BraskBuildInfo.h"

#include <utility>

namespace PelkoEngine::Analytics {

void AnalyticsSystem_AppsFlyer::Reflect(kiln::TypeBuilder<AnalyticsSystem_AppsFlyer>& type) {
    type.Field("_appsFlyerKey", &AnalyticsSystem_AppsFlyer::_appsFlyerKey);
    type.Field("_appleAppId", &AnalyticsSystem_AppsFlyer::_appleAppId);
    type.Field("_initWaitForConversionDataSecs", &AnalyticsSystem_AppsFlyer::_initWaitForConversionDataSecs);
    type.Field("_isInitWaitingForConversionData", &AnalyticsSystem_AppsFlyer::_isInitWaitingForConversionData);
    type.Field("_hasConversionData", &AnalyticsSystem_AppsFlyer::_hasConversionData);
    type.Field("_initWaitForConversionDataTimer", &AnalyticsSystem_AppsFlyer::_initWaitForConversionDataTimer);
}

bool AnalyticsSystem_AppsFlyer::Initialise(DOnComplete) { return false; }

void AnalyticsSystem_AppsFlyer::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_AppsFlyer::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_AppsFlyer::CustomEvent(const std::string&, const AnalyticsDictionary*) { return false; }

std::string AnalyticsSystem_AppsFlyer::_pAndroidBundleId() const { return BraskBuildInfo::_pBundleId(); }

void AnalyticsSystem_AppsFlyer::Update() {
    if (!_isInitWaitingForConversionData) return;
    // With 0.05 s left and frames of 0.02 s the timer goes 0.03, 0.01, -0.01, so the wait ends on
    // the third frame.
    _initWaitForConversionDataTimer -= kiln::Time::deltaTime();
    if (_initWaitForConversionDataTimer > 0.0f && !_hasConversionData) return;
    // Cleared before the callback runs, because clearing it afterwards would wipe out a wait that
    // the callback had just armed.
    _isInitWaitingForConversionData = false;
    // Taken before it runs, so it runs once even if it arms the wait again.
    if (DOnComplete onInitComplete = std::exchange(_onInitComplete, nullptr)) onInitComplete();
}

}  // namespace PelkoEngine::Analytics
