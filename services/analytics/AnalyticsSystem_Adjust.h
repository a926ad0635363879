#pragma once

#include "engine/core/Behaviour.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace PelkoEngine::Analytics {

/// The live back-end for the attribution service (kiln::platform::Attribution)
/// (NONE: each event arrives merged with the global data).
///
/// Initialise starts the SDK at once and reports at once:
///   1. config: the app token `_appToken_Android`, the environment
///      `_envSubmission` (scene data; PRODUCTION unless the scene says
///      otherwise), log level suppression allowed, log level Info, sending
///      while in the background;
///   2. a new scene object "Adjust" carries the SDK's lifecycle component;
///   3. the SDK starts. An empty token is refused by the SDK with its error.
/// CustomEvent tracks one SDK event whose token is the event id itself, with
/// one callback parameter per pair of the data in order, the value in its text
/// form (TextForm: "4", "True", member names, texts; null as ""). It answers
/// true whatever the SDK later does with the event.
/// The app tokens are secrets: nothing here logs them.
class AnalyticsSystem_Adjust final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_Adjust, kiln::Behaviour);

public:
    enum class EAdjustEnvironment : std::int32_t { SANDBOX = 0, PRODUCTION = 1 };

    static constexpr std::string_view SDK_OBJECT_NAME = "Adjust";

    static void Reflect(kiln::TypeBuilder<AnalyticsSystem_Adjust>& type);

    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;

    void InitAdjust(const std::string& adjustAppToken);

    std::string _appToken_Android;
    std::string _appToken_iOS;                                      // not read on this platform
    EAdjustEnvironment _envInternal = EAdjustEnvironment::SANDBOX;  // not read
    EAdjustEnvironment _envSubmission = EAdjustEnvironment::PRODUCTION;
};

}  // namespace PelkoEngine::Analytics
