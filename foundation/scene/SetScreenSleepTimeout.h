#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>

/// Applies a screen-sleep setting when its scene object is created: the
/// screen never sleeps, or the system's own time-out applies.
class SetScreenSleepTimeout final : public kiln::Behaviour {
    KILN_COMPONENT(SetScreenSleepTimeout, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[SetScreenSleepTimeout] ";
    static void Reflect(kiln::TypeBuilder<SetScreenSleepTimeout>& type);

    enum class ESleepTimeout : std::int32_t { NEVER_SLEEP = -1, SYSTEM_SETTING = -2 };

    ESleepTimeout _sleepTimeout = ESleepTimeout::SYSTEM_SETTING;   // editor-set

protected:
    void Awake() override;
};
