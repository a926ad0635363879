#pragma once

#include "engine/core/Behaviour.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <cstdint>
#include <string>

namespace PelkoEngine::Analytics {

/// A placeholder back-end for a mobile-analytics service; takes global pairs
/// one at a time (SET_ONE).
/// Starts nothing and sends nothing: Initialise and CustomEvent answer false,
/// so the analytics facade never waits for it and counts it among the
/// back-ends that did not process an event. Its fields are scene data that
/// nothing reads.
class AnalyticsSystem_Flurry final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_Flurry, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<AnalyticsSystem_Flurry>& type);

    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ONE; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;

    /// The copy routine of AnalyticsDictionary::CopyAsText: each value as text
    /// (TextForm), null as the empty text, in enumeration order.
    static TextDictionary CopyEventDataFrom(const AnalyticsDictionary& eventData) { return eventData.CopyAsText(); }

    std::string _androidApiKey;
    std::string _iOSApiKey;
    bool _crashReporting = false;
    bool _logEnabled = false;
    std::int32_t _logLevel = 0;
};

}  // namespace PelkoEngine::Analytics
