#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

/// On a low-fidelity device (FidelityFacade::_pIsLowFidelity), at creation:
/// with an empty _components list its own scene object is deactivated;
/// otherwise each listed behaviour still present is disabled, in order, and
/// the object stays active. Acts once; nothing is undone later.
class DeactivateOnLowFidelity final : public kiln::Behaviour {
    KILN_COMPONENT(DeactivateOnLowFidelity, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<DeactivateOnLowFidelity>& type);

    /// Scene-set; missing entries are skipped.
    std::vector<kiln::Ref<kiln::Behaviour>> _components;

protected:
    void Awake() override;
};
