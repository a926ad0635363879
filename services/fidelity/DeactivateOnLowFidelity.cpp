/*
 * Switches off either its whole scene object or a chosen list of behaviours, once, when it wakes
 * on a device that FidelityFacade rates as low-fidelity.
 */
#include "services/fidelity/DeactivateOnLowFidelity.h"

#include "services/fidelity/FidelityFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

void DeactivateOnLowFidelity::Reflect(kiln::TypeBuilder<DeactivateOnLowFidelity>& type) {
    type.Field("_components", &DeactivateOnLowFidelity::_components);
}

void DeactivateOnLowFidelity::Awake() {
    const FidelityFacade* fidelity = FidelityFacade::_pInstance();
    // Without a facade the device counts as full fidelity and nothing is switched off.
    if (!fidelity || !fidelity->_pIsLowFidelity()) return;
    if (_components.empty()) {
        gameObject().SetActive(false);
        return;
    }
    for (const kiln::Ref<kiln::Behaviour>& component : _components)
        if (kiln::Behaviour* behaviour = component.Get()) behaviour->SetEnabled(false);
}
