/*
 * Replaces renderers' shared materials with cheaper ones when the object wakes on a low-fidelity
 * device. Awake asks ChooseSwapRule for one function that matches the scene-set fields, then
 * applies it to this object or to its whole sub-tree. The function either sets a fixed material or
 * asks the look-up table, and may first check that the current material is the specific one.
 */
#include "services/fidelity/LowFidelityMaterialSwap.h"

#include "services/fidelity/FidelityFacade.h"
#include "services/fidelity/LowFidelityMaterialLookUp.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace {

// Null stands both for a missing table and for a material without a substitute; the rules store
// the result as it is.
kiln::Material* LookUpSubstitute(kiln::Material* normalMaterial) {
    const LowFidelityMaterialLookUp* table = LowFidelityMaterialLookUp::_pInstance();
    return table ? table->GetLowFidelityMaterial(normalMaterial) : nullptr;
}

}  // namespace

void LowFidelityMaterialSwap::Reflect(kiln::TypeBuilder<LowFidelityMaterialSwap>& type) {
    type.Field("_lowFiMaterial", &LowFidelityMaterialSwap::_lowFiMaterial)
        .Field("_specificNormalMaterial", &LowFidelityMaterialSwap::_specificNormalMaterial)
        .Field("_affectChildren", &LowFidelityMaterialSwap::_affectChildren);
}

void LowFidelityMaterialSwap::Awake() {
    const FidelityFacade* fidelity = FidelityFacade::_pInstance();
    if (!fidelity || !fidelity->_pIsLowFidelity()) return;
    // The rule is chosen once, before the walk, so each renderer visited is treated by the same
    // settings.
    const DSwapFunction swap = ChooseSwapRule();
    if (_affectChildren) ApplyToTree(gameObject(), swap);
    else ApplyToObject(gameObject(), swap);
}

// The rules hold handles, not pointers: the walk runs within this hook, but
// a handle also tests a destroyed material as absent.
LowFidelityMaterialSwap::DSwapFunction LowFidelityMaterialSwap::ChooseSwapRule() const {
    const kiln::Ref<kiln::Material> lowFi = _lowFiMaterial;
    const kiln::Ref<kiln::Material> specific = _specificNormalMaterial;
    // The handles are captured by value because the returned function outlives these locals. The
    // cases run from here on in order, so each later test can rely on the earlier ones having
    // failed.
    if (lowFi && !specific)
        return [lowFi](kiln::Renderer& renderer, kiln::Material*) { renderer.SetSharedMaterial(lowFi.Get()); };
    if (lowFi)
        return [lowFi, specific](kiln::Renderer& renderer, kiln::Material* normal) {
            if (specific.IsSame(normal)) renderer.SetSharedMaterial(lowFi.Get());
        };
    if (!specific)
        return [](kiln::Renderer& renderer, kiln::Material* normal) {
            renderer.SetSharedMaterial(LookUpSubstitute(normal));
        };
    return [specific](kiln::Renderer& renderer, kiln::Material* normal) {
        if (specific.IsSame(normal)) renderer.SetSharedMaterial(LookUpSubstitute(normal));
    };
}

void LowFidelityMaterialSwap::ApplyToObject(kiln::GameObject& object, const DSwapFunction& swap) {
    kiln::Renderer* renderer = object.GetComponent<kiln::Renderer>();
    if (!renderer) return;
    // The null test keeps the promise that a rule never receives a null material.
    if (kiln::Material* normal = renderer->sharedMaterial()) swap(*renderer, normal);
}

// Visits the parent before its children, depth first: for A with children B and D, where B has
// child C, the order is A, B, C, D. The rules change material references and not the hierarchy, so
// child indices stay valid during the walk.
void LowFidelityMaterialSwap::ApplyToTree(kiln::GameObject& object, const DSwapFunction& swap) {
    ApplyToObject(object, swap);
    const kiln::Transform& transform = object.transform();
    for (int i = 0; i < transform.childCount(); ++i) ApplyToTree(transform.GetChild(i)->gameObject(), swap);
}
