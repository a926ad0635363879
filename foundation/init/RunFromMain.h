#pragma once

#include "engine/core/Behaviour.h"
#include "engine/runtime/EngineContext.h"

namespace PelkoEngine {

/// Marker of the boot scene: its Awake records that the application came up
/// through the boot scene. The flag is static and cleared between test worlds.
class RunFromMain final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::RunFromMain, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[RunFromMain] ";

    /// Whether a RunFromMain woke in this run; when not, the warning
    /// "[RunFromMain] Did not run from Main" is logged first.
    static bool _pDidRunFromMain();

protected:
    void Awake() override;

private:
    static void TrackReset();

    inline static kiln::ContextStatic<bool> _didRunFromMain{false};
};

}  // namespace PelkoEngine
