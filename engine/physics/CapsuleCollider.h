#pragma once

#include "engine/physics/Collider.h"

#include <cmath>

namespace kiln {

/// A capsule along one local axis (`direction`: 0 x, 1 y, 2 z) around
/// `center`: `height` metres from end to end, caps included, `radius` metres
/// thick. The height follows the world scale along the axis, the radius the
/// larger of the other two. A height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
    KILN_COMPONENT(CapsuleCollider, Collider);

public:
    CapsuleCollider() = default;

    float radius() const { return _radius; }
    void SetRadius(float radius) {
        if (!KILN_ASSERT(std::isfinite(radius), "CapsuleCollider::SetRadius takes a finite radius")) return;
        _radius = radius;
        ShapeChanged();
    }
    float height() const { return _height; }
    void SetHeight(float height) {
        if (!KILN_ASSERT(std::isfinite(height), "CapsuleCollider::SetHeight takes a finite height")) return;
        _height = height;
        ShapeChanged();
    }
    int direction() const { return _direction; }
    /// 0, 1 or 2; other values are refused with an assert.
    void SetDirection(int direction);

    static void Reflect(TypeBuilder<CapsuleCollider>& type);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;
    Bounds ComputeBounds() const override;
    Vector3 ComputeClosestPoint(Vector3 position) const override;

private:
    /// World radius, the world half-length of the inner segment, its centre
    /// and unit direction.
    void Segment(float& outRadius, float& outHalfLength, Vector3& outCenter, Vector3& outAxis) const;
    int Axis() const { return _direction >= 0 && _direction <= 2 ? _direction : 1; }  // bad data reads as y

    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace kiln
