/*
 * Turns the box's size and centre into a physics shape, world bounds and closest points. Sizes are
 * made positive at each use, so the stored value may keep its sign.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/ShapeDesc.h"

#include <cmath>

namespace kiln {

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) { type.Field("size", &BoxCollider::_size); }

void BoxCollider::DescribeShape(detail::ShapeDesc& out) const {
    const Vector3 scale = transform().lossyScale();
    out.kind = detail::ShapeKind::Box;
    out.halfExtents = Abs(Vector3::Scale(_size, scale)) * 0.5f;
    // The centre keeps its sign, unlike the extents: a mirrored scale moves it to the other side.
    out.center = Vector3::Scale(center(), scale);
}

Bounds BoxCollider::ComputeBounds() const {
    const Transform& t = transform();
    const Vector3 half = Abs(_size) * 0.5f;
    // Starts from a real corner, so the world origin is not drawn in.
    Bounds b(t.TransformPoint(center() - half), Vector3::zero());
    for (int i = 1; i < 8; ++i) {
        // Each bit of i picks a side: 5 gives +x, -y, +z.
        const Vector3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        b.Encapsulate(t.TransformPoint(center() + corner));
    }
    return b;
}

Vector3 BoxCollider::ComputeClosestPoint(Vector3 position) const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    if (std::fabs(scale.x * scale.y * scale.z) < 1e-12f) return t.TransformPoint(center());  // flat: no inverse
    const Vector3 half = Abs(_size) * 0.5f;
    const Vector3 local = t.InverseTransformPoint(position) - center();
    // Clamped in unscaled local space: with half 0.5, (2, 0.2, 0) becomes (0.5, 0.2, 0).
    const Vector3 clamped = Vector3::Min(Vector3::Max(local, -half), half);
    if (clamped.IsExactlyEqual(local)) return position;  // inside
    return t.TransformPoint(clamped + center());
}

}  // namespace kiln
