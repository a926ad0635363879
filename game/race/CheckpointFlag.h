#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {
class Animation;
}

/// One post of a checkpoint gate; it spins when a racer passes the gate.
class CheckpointFlag final : public kiln::Behaviour {
    KILN_COMPONENT(CheckpointFlag, kiln::Behaviour);   // fields: _animation

public:
    /// Rewinds and plays the spin animation (nothing without one).
    void Spin();

    static void Reflect(kiln::TypeBuilder<CheckpointFlag>& type);

private:
    kiln::Ref<kiln::Animation> _animation;
};
