#pragma once

#include "engine/core/Behaviour.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <string>

namespace PelkoEngine::Analytics {

/// The back-end that switches the engine's own analytics service
/// (kiln::platform::EngineAnalytics) on (NONE). Initialise enables the
/// service, finishes its held-back initialisation when it is not set to
/// initialise at start-up, and reports at once. It processes no custom
/// events: CustomEvent answers false, so as a main event system it is counted
/// in the facade's warning on every event.
class AnalyticsSystem_KilnAnalytics final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_KilnAnalytics, kiln::Behaviour);

public:
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;
};

}  // namespace PelkoEngine::Analytics
