#pragma once

#include "engine/core/Behaviour.h"

namespace kiln::platform {

/// The attribution SDK's own component: tells the SDK (Attribution) when the
/// application goes to the background and comes back. Put one on a scene
/// object before Attribution::Start; it has no fields. With several, the
/// repeats are ignored.
class AttributionLifecycle final : public Behaviour {
    KILN_COMPONENT(platform::AttributionLifecycle, kiln::Behaviour);

public:
    AttributionLifecycle() = default;

protected:
    void OnApplicationPause(bool paused) override;
};

}  // namespace kiln::platform
