/*
 * Holds the state shared by all collider shapes and keeps the physics world informed of it.
 * Construction and destruction register and unregister the collider, and the setters store a value
 * and then report it through ShapeChanged. Public geometry queries forward to the virtual methods
 * of the concrete shape.
 */
#include "engine/physics/Collider.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace kiln {

void Collider::Reflect(TypeBuilder<Collider>& type) {
    type.Field("enabled", &Collider::_enabled)
        .Field("isTrigger", &Collider::_isTrigger)
        .Field("center", &Collider::_center)
        .Field("sharedMaterial", &Collider::_material);
}

// The derived shape does not exist yet at this point, so registration cannot call DescribeShape;
// the same holds for removal in the destructor.
Collider::Collider() { detail::PhysicsWorld::Get().AddCollider(*this); }

Collider::~Collider() { detail::PhysicsWorld::Get().RemoveCollider(*this); }

void Collider::SetEnabled(bool enabled) {
    _enabled = enabled;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
    // A refused value leaves both the old center and the physics world untouched.
    if (!KILN_ASSERT(center.IsFinite(), "Collider::SetCenter takes a finite point")) return;
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() { detail::PhysicsWorld::Get().MarkColliderChanged(*this); }

PhysicMaterial* Collider::sharedMaterial() const { return _material.Get(); }

void Collider::SetSharedMaterial(PhysicMaterial* material) {
    _material = material;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(true); }

Bounds Collider::bounds() const {
    if (!_enabled || !gameObject().activeInHierarchy()) return Bounds();
    return ComputeBounds();
}

// Unlike bounds(), this answers for a disabled or inactive collider too.
Vector3 Collider::ClosestPoint(Vector3 position) const { return ComputeClosestPoint(position); }

float Collider::MaxAbsScale() const {
    const Vector3 s = transform().lossyScale();
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

}  // namespace kiln
