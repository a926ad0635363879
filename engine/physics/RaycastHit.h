#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

class Collider;
class Rigidbody;
class Transform;

/// What a ray or sphere cast hit (Physics::Raycast, RaycastAll, SphereCast).
struct RaycastHit {
    Vector3 point;          // world point on the surface
    Vector3 normal;         // unit surface normal there
    float distance = 0.0f;  // metres from the origin along the direction
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's body; absent for static geometry
    Ref<Transform> transform;  // the body's transform, else the collider's
};

}  // namespace kiln
