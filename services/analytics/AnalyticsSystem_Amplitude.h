#pragma once

#include "engine/core/Behaviour.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <string>

namespace PelkoEngine::Analytics {

/// A placeholder back-end for a product-analytics service; wants the whole
/// global dictionary before every event (SET_ALL).
/// Starts nothing and sends nothing: Initialise and CustomEvent answer false,
/// so the analytics facade never waits for it and counts it among the
/// back-ends that did not process an event. Its fields are scene data that
/// nothing reads.
class AnalyticsSystem_Amplitude final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_Amplitude, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<AnalyticsSystem_Amplitude>& type);

    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ALL; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;

    std::string _apiKey;
    bool _trackSessionEvents = false;
};

}  // namespace PelkoEngine::Analytics
