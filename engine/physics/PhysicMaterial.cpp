/*
 * Brings friction and bounciness into range as they are set and merges the values of two touching
 * materials into one. Each setter cleans its input through ClampOr, stores it and raises the
 * shared generation counter, so code comparing that counter can tell that some material changed.
 * Combine keeps no state of its own.
 */
#include "engine/physics/PhysicMaterial.h"

#include "engine/core/FieldCodec.h"
#include "engine/physics/detail/PhysicsRegistration.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// The NaN test comes first because std::clamp would pass NaN through. Infinity needs no special
// case and ends at the nearer bound.
float ClampOr(float value, float low, float high, float fallback) {
    if (std::isnan(value)) return fallback;
    return std::clamp(value, low, high);
}

}  // namespace

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& type) {
    type.Field("dynamicFriction", &PhysicMaterial::_dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::_staticFriction)
        .Field("bounciness", &PhysicMaterial::_bounciness)
        .Field("frictionCombine", &PhysicMaterial::_frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::_bounceCombine);
}

void PhysicMaterial::SetDynamicFriction(float value) {
    _dynamicFriction = ClampOr(value, 0.0f, 10.0f, kDefaultFriction);
    ++_generation;
}

void PhysicMaterial::SetStaticFriction(float value) {
    _staticFriction = ClampOr(value, 0.0f, 10.0f, kDefaultFriction);
    ++_generation;
}

void PhysicMaterial::SetBounciness(float value) {
    _bounciness = ClampOr(value, 0.0f, 1.0f, 0.0f);
    ++_generation;
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // The enum's numeric order decides the winner: Average (0) against Multiply (2) gives
    // Multiply, so 0.6 and 0.5 become 0.3.
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Average:
            return 0.5f * (a + b);
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    return 0.5f * (a + b);
}

void detail::RegisterPhysicMaterial() {
    // These numbers must stay equal to the enum's values.
    RegisterEnum<PhysicMaterialCombine>("PhysicMaterialCombine",
                                        {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}});
}

}  // namespace kiln
