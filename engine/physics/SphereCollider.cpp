/*
 * Turns a sphere's local centre and radius into a scaled shape description, world bounds and
 * closest points.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/ShapeDesc.h"

#include <cmath>

namespace kiln {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) { type.Field("radius", &SphereCollider::_radius); }

void SphereCollider::DescribeShape(detail::ShapeDesc& out) const {
    out.kind = detail::ShapeKind::Sphere;
    out.radius = std::fabs(_radius) * MaxAbsScale();
    // Scaled only, not rotated or moved, unlike the world centre used below.
    out.center = Vector3::Scale(center(), transform().lossyScale());
}

Bounds SphereCollider::ComputeBounds() const {
    const float r = std::fabs(_radius) * MaxAbsScale();
    return Bounds(transform().TransformPoint(center()), Vector3(r, r, r) * 2.0f);
}

Vector3 SphereCollider::ComputeClosestPoint(Vector3 position) const {
    const Vector3 c = transform().TransformPoint(center());
    const float r = std::fabs(_radius) * MaxAbsScale();
    const Vector3 offset = position - c;
    const float distance = offset.magnitude();
    // Inside points return unchanged, which also keeps a zero distance out of the division. With
    // radius 2 and distance 5, the offset shrinks by 0.4.
    if (distance <= r) return position;
    return c + offset * (r / distance);
}

}  // namespace kiln
