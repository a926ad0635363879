#pragma once

#include "engine/core/Behaviour.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <string>
#include <string_view>

namespace PelkoEngine::Analytics {

/// A placeholder back-end for an attribution service (NONE). Starts nothing
/// and sends nothing: Initialise and CustomEvent answer false. Its SDK's
/// answers would arrive at the receiver on the object named
/// APPS_FLYER_TRACKER_CALLBACKS_NAME (PelkoAppsFlyerTrackerCallbacks).
///
/// It keeps the wait for conversion data of a start-up, run each frame: while
/// `_isInitWaitingForConversionData` is set the timer runs down by the frame's
/// game time, and once it is at or below 0, or `_hasConversionData` is set,
/// the wait ends and `_onInitComplete` (when set) runs once and is cleared.
/// Initialise never arms this wait.
class AnalyticsSystem_AppsFlyer final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_AppsFlyer, kiln::Behaviour);

public:
    static constexpr std::string_view APPS_FLYER_TRACKER_CALLBACKS_NAME = "AppsFlyerTrackerCallbacks";

    static void Reflect(kiln::TypeBuilder<AnalyticsSystem_AppsFlyer>& type);

    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;

    /// The build information's bundle id (BraskBuildInfo::_pBundleId).
    std::string _pAndroidBundleId() const;
    /// Each value as text (TextForm), null as the empty text, in order.
    TextDictionary CopyEventDataFrom(const AnalyticsDictionary& eventData) const { return eventData.CopyAsText(); }

    std::string _appsFlyerKey;
    std::string _appleAppId;
    float _initWaitForConversionDataSecs = 0.0f;
    bool _isInitWaitingForConversionData = false;
    bool _hasConversionData = false;
    DOnComplete _onInitComplete;
    float _initWaitForConversionDataTimer = 0.0f;

protected:
    void Update() override;
};

}  // namespace PelkoEngine::Analytics
