/*
 * Turns a capsule's radius, height and direction into world-space geometry. Segment reduces it to
 * a core line segment plus a radius, and the bounds and closest-point answers both build on that.
 * DescribeShape works out the same scaling separately for the physics world, so the two must stay
 * in step.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/ShapeDesc.h"

#include <algorithm>
#include <cmath>

namespace kiln {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    type.Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetDirection(int direction) {
    if (!KILN_ASSERT(direction >= 0 && direction <= 2, "CapsuleCollider::SetDirection takes 0 (x), 1 (y) or 2 (z)")) return;
    _direction = direction;
    ShapeChanged();
}

void CapsuleCollider::Segment(float& outRadius, float& outHalfLength, Vector3& outCenter, Vector3& outAxis) const {
    const Transform& t = transform();
    const Vector3 s = t.lossyScale();
    const int axis = Axis();
    const float along = std::fabs(s[axis]);
    // The modulo picks the two axes other than the capsule's own: for axis 1 they are 2 and 0.
    const float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    outRadius = std::fabs(_radius) * across;
    // With radius 0.5, height 2, axis 1 and scale (1, 3, 2), the radius is 1 and the half-length 2
    // * 3 * 0.5 - 1 = 2. The floor at zero turns a short capsule into a sphere and keeps the clamp
    // range in ComputeClosestPoint valid.
    outHalfLength = std::max(0.0f, std::fabs(_height) * along * 0.5f - outRadius);
    outCenter = t.TransformPoint(center());
    Vector3 local;
    local[axis] = 1.0f;
    outAxis = t.TransformDirection(local);
}

void CapsuleCollider::DescribeShape(detail::ShapeDesc& out) const {
    const Vector3 s = transform().lossyScale();
    const int axis = Axis();
    const float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    out.kind = detail::ShapeKind::Capsule;
    out.radius = std::fabs(_radius) * across;
    // Total height, caps included, unlike Segment's half-length; it never drops below the
    // diameter.
    out.height = std::max(std::fabs(_height) * std::fabs(s[axis]), 2.0f * out.radius);
    out.direction = axis;
    out.center = Vector3::Scale(center(), s);
}

Bounds CapsuleCollider::ComputeBounds() const {
    float r, half;
    Vector3 c, axis;
    Segment(r, half, c, axis);
    // The union of the boxes around the two end spheres encloses the whole capsule.
    Bounds b(c + axis * half, Vector3(r, r, r) * 2.0f);
    b.Encapsulate(Bounds(c - axis * half, Vector3(r, r, r) * 2.0f));
    return b;
}

Vector3 CapsuleCollider::ComputeClosestPoint(Vector3 position) const {
    float r, half;
    Vector3 c, axis;
    Segment(r, half, c, axis);
    const float along = std::clamp(Vector3::Dot(position - c, axis), -half, half);
    const Vector3 nearest = c + axis * along;
    const Vector3 offset = position - nearest;
    const float distance = offset.magnitude();
    // This also covers a point exactly on the segment, where the division below would be by zero.
    if (distance <= r) return position;
    return nearest + offset * (r / distance);
}

}  // namespace kiln
