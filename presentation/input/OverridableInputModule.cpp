/*
 * Awake gives this module and the standalone module on the same object one shared input source,
 * adding whichever of the two components is absent. Process and the pointer query then forward to
 * the standalone module. While that reference is empty, as it is before Awake, Process does
 * nothing and the query answers false.
 */
#include "presentation/input/OverridableInputModule.h"

#include "presentation/input/OverridableInput.h"

#include "engine/core/GameObject.h"
#include "engine/ui/StandaloneInputModule.h"

namespace PelkoEngine {

OverridableInputModule::OverridableInputModule() = default;
OverridableInputModule::~OverridableInputModule() = default;

void OverridableInputModule::Awake() {
    kiln::GameObject& object = gameObject();
    OverridableInput* input = object.GetComponent<OverridableInput>();
    if (!input) input = object.AddComponent<OverridableInput>();
    SetInputOverride(input);

    kiln::StandaloneInputModule* standalone = object.GetComponent<kiln::StandaloneInputModule>();
    if (!standalone) standalone = object.AddComponent<kiln::StandaloneInputModule>();
    standalone->SetInputOverride(input);
    // Kept only after the input source is set, so forwarded calls reach a module that already
    // reads through the overrides.
    _standalone = standalone;
}

void OverridableInputModule::Process() {
    if (kiln::StandaloneInputModule* standalone = _standalone.Get()) standalone->Process();
}

bool OverridableInputModule::IsPointerOverGameObject(int pointerId) const {
    const kiln::StandaloneInputModule* standalone = _standalone.Get();
    return standalone && standalone->IsPointerOverGameObject(pointerId);
}

kiln::StandaloneInputModule* OverridableInputModule::_pStandaloneModule() const { return _standalone.Get(); }

}  // namespace PelkoEngine
