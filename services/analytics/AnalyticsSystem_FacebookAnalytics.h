#pragma once

#include "engine/core/Behaviour.h"
#include "engine/runtime/Routine.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <string>

namespace PelkoEngine::Analytics {

/// The live back-end for the social SDK's app events
/// (kiln::platform::SocialSdk) (NONE: each event arrives merged with the
/// global data).
///
/// It never initialises the SDK: Initialise starts a routine on this
/// component that checks once per frame, with no limit of its own, until the
/// SDK reports itself initialised (the social login facade does that when its
/// scene asks), then reports; the analytics facade's start-up time-out is
/// what stops a scene that never initialises the SDK from waiting for good.
/// CustomEvent logs one app event named by the event id, with no value to sum
/// and the data as its parameters (a JSON object keeping the values' kinds),
/// and answers true whatever the SDK does with it.
class AnalyticsSystem_FacebookAnalytics final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_FacebookAnalytics, kiln::Behaviour);

public:
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;

private:
    kiln::Routine WaitForSdk(DOnComplete onComplete);
};

}  // namespace PelkoEngine::Analytics
