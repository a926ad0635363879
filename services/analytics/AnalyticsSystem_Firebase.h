#pragma once

#include "engine/core/Behaviour.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <string>

namespace PelkoEngine::Analytics {

/// A placeholder back-end for an app-analytics service; takes global pairs one
/// at a time (SET_ONE).
/// Starts nothing and sends nothing: Initialise and CustomEvent answer false,
/// so the analytics facade never waits for it and counts it among the
/// back-ends that did not process an event. Its fields are scene data that
/// nothing reads.
class AnalyticsSystem_Firebase final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_Firebase, kiln::Behaviour);

public:
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ONE; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;
};

}  // namespace PelkoEngine::Analytics
