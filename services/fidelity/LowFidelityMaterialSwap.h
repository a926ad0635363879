#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <functional>

namespace kiln {
class GameObject;
class Material;
class Renderer;
}  // namespace kiln

/// On a low-fidelity device (FidelityFacade::_pIsLowFidelity), at creation,
/// replaces the shared material of this object's first renderer (with
/// _affectChildren: of each object in the sub-tree, this one first, then each
/// child's whole sub-tree in child order, inactive ones included):
///
///   _lowFiMaterial  _specificNormalMaterial  the material becomes
///   set             null                     _lowFiMaterial
///   set             set                      _lowFiMaterial where it was the specific one
///   null            null                     the look-up table's substitute
///   null            set                      the table's substitute where it was the specific one
///
/// Objects without a renderer, or whose renderer has no material, are passed
/// over. The table's answer is stored as it is: a material the table does not
/// list leaves the renderer with no material. Only the renderer's reference
/// changes; no material is copied or edited. Acts once.
class LowFidelityMaterialSwap final : public kiln::Behaviour {
    KILN_COMPONENT(LowFidelityMaterialSwap, kiln::Behaviour);

public:
    /// One swap rule, applied to a renderer whose shared material is
    /// `normalMaterial` (never null).
    using DSwapFunction = std::function<void(kiln::Renderer& renderer, kiln::Material* normalMaterial)>;

    static void Reflect(kiln::TypeBuilder<LowFidelityMaterialSwap>& type);

    // Scene-set.
    kiln::Ref<kiln::Material> _lowFiMaterial;           // null: take the table's substitute
    kiln::Ref<kiln::Material> _specificNormalMaterial;  // null: every material is swapped
    bool _affectChildren = false;

protected:
    void Awake() override;

private:
    DSwapFunction ChooseSwapRule() const;
    static void ApplyToObject(kiln::GameObject& object, const DSwapFunction& swap);
    static void ApplyToTree(kiln::GameObject& object, const DSwapFunction& swap);
};
