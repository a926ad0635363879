#pragma once

#include "engine/core/Registration.h"
#include "engine/resources/ScriptableObject.h"

#include <cstdint>

namespace kiln {

/// How the values of the two materials of a contact are combined. When the
/// two materials ask for different modes the later one in this list wins
/// (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine : int { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// Surface properties of colliders: friction and bounciness, shared by every
/// collider that names the material (Collider::SetSharedMaterial).
///
/// A data asset: loaded from content/Resources/PATH.asset.json
///
///     {"type": "PhysicMaterial", "fields": {"dynamicFriction": 2.0, "frictionCombine": "Maximum"}}
///
/// or made at run time with ScriptableObject::CreateInstance<PhysicMaterial>().
/// The engine owns it; hold it as Ref<PhysicMaterial>. A collider without a
/// material uses the defaults below. Changes take effect at the next physics
/// step.
///
/// The physics library has one friction coefficient per contact: it is the
/// combined dynamic friction, for sliding and sticking alike. The static
/// friction is kept and combined the same way, for callers that read it.
class PhysicMaterial final : public ScriptableObject {
    KILN_COMPONENT(PhysicMaterial, kiln::ScriptableObject);

public:
    PhysicMaterial() { ++_generation; }
    ~PhysicMaterial() override { ++_generation; }

    /// Coefficients are clamped to [0, 10] on the way in; bounciness to [0, 1].
    float dynamicFriction() const { return _dynamicFriction; }
    void SetDynamicFriction(float value);
    float staticFriction() const { return _staticFriction; }
    void SetStaticFriction(float value);
    /// 0: no bounce; 1: no energy lost.
    float bounciness() const { return _bounciness; }
    void SetBounciness(float value);
    PhysicMaterialCombine frictionCombine() const { return _frictionCombine; }
    void SetFrictionCombine(PhysicMaterialCombine mode) {
        _frictionCombine = mode;
        ++_generation;
    }
    PhysicMaterialCombine bounceCombine() const { return _bounceCombine; }
    void SetBounceCombine(PhysicMaterialCombine mode) {
        _bounceCombine = mode;
        ++_generation;
    }

    static constexpr float kDefaultFriction = 0.6f;

    /// The value two materials give a contact: the mode that wins (see
    /// PhysicMaterialCombine) applied to a and b.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

    static void Reflect(TypeBuilder<PhysicMaterial>& type);

    /// Grows whenever any material is made, changed through a setter or
    /// destroyed: the physics world refreshes its surfaces only then.
    static std::uint32_t generation() { return _generation; }

private:
    inline static std::uint32_t _generation = 0;
    float _dynamicFriction = kDefaultFriction;
    float _staticFriction = kDefaultFriction;
    float _bounciness = 0.0f;
    PhysicMaterialCombine _frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine _bounceCombine = PhysicMaterialCombine::Average;
};

}  // namespace kiln
