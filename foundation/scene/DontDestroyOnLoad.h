#pragma once

#include "engine/core/Behaviour.h"

/// Keeps its scene object (a root) across scene loads, from its Awake on.
/// On a child object the engine only warns.
class DontDestroyOnLoad final : public kiln::Behaviour {
    KILN_COMPONENT(DontDestroyOnLoad, kiln::Behaviour);

protected:
    void Awake() override;
};
