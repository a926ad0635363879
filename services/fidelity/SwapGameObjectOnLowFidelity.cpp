/*
 * Hides one scene object and shows another in its place when the device counts as low fidelity. On
 * other devices, or without a facade, both objects keep the state the scene gave them.
 */
#include "services/fidelity/SwapGameObjectOnLowFidelity.h"

#include "services/fidelity/FidelityFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include <string>

void SwapGameObjectOnLowFidelity::Reflect(kiln::TypeBuilder<SwapGameObjectOnLowFidelity>& type) {
    type.Field("originalGO", &SwapGameObjectOnLowFidelity::originalGO)
        .Field("lowFiGO", &SwapGameObjectOnLowFidelity::lowFiGO);
}

void SwapGameObjectOnLowFidelity::Awake() {
    const FidelityFacade* fidelity = FidelityFacade::_pInstance();
    if (!fidelity || !fidelity->_pIsLowFidelity()) return;
    kiln::GameObject* original = originalGO.Get();
    kiln::GameObject* lowFi = lowFiGO.Get();
    if (!original || !lowFi) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Awake: originalGO and lowFiGO must both be set", this);
        return;
    }
    // Turned off first, so activating the replacement does not put it beside an original that is
    // still active.
    original->SetActive(false);
    // Deactivating the original may have taken this object with it: look again.
    if ((lowFi = lowFiGO.Get())) lowFi->SetActive(true);
}
