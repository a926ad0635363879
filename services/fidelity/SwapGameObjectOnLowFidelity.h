#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string_view>

/// On a low-fidelity device (FidelityFacade::_pIsLowFidelity), at creation:
/// deactivates originalGO, then activates lowFiGO. Both are required: when
/// either is missing the error "[SwapGameObjectOnLowFidelity] Awake:
/// originalGO and lowFiGO must both be set" names this object and nothing is
/// changed, so the scene never ends up showing neither. Acts once.
class SwapGameObjectOnLowFidelity final : public kiln::Behaviour {
    KILN_COMPONENT(SwapGameObjectOnLowFidelity, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[SwapGameObjectOnLowFidelity] ";
    static void Reflect(kiln::TypeBuilder<SwapGameObjectOnLowFidelity>& type);

    // Scene-set.
    kiln::Ref<kiln::GameObject> originalGO;   // shown on normal devices
    kiln::Ref<kiln::GameObject> lowFiGO;      // shown instead on low-fidelity devices

protected:
    void Awake() override;
};
