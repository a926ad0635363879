#pragma once

#include "engine/physics/Collider.h"

#include <cmath>

namespace kiln {

/// A ball of `radius` metres around `center`. The radius follows the largest
/// component of the object's world scale, so the ball stays round.
class SphereCollider final : public Collider {
    KILN_COMPONENT(SphereCollider, Collider);

public:
    SphereCollider() = default;

    float radius() const { return _radius; }
    /// Negative values count as their absolute value.
    void SetRadius(float radius) {
        if (!KILN_ASSERT(std::isfinite(radius), "SphereCollider::SetRadius takes a finite radius")) return;
        _radius = radius;
        ShapeChanged();
    }

    static void Reflect(TypeBuilder<SphereCollider>& type);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;
    Bounds ComputeBounds() const override;
    Vector3 ComputeClosestPoint(Vector3 position) const override;

private:
    float _radius = 0.5f;
};

}  // namespace kiln
