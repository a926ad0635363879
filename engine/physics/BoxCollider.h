#pragma once

#include "engine/physics/Collider.h"

namespace kiln {

/// A box, `size` metres along the object's local axes (scaled by its
/// transform), centred on `center`.
class BoxCollider final : public Collider {
    KILN_COMPONENT(BoxCollider, Collider);

public:
    BoxCollider() = default;

    Vector3 size() const { return _size; }
    /// Negative components count as their absolute value.
    void SetSize(Vector3 size) {
        if (!KILN_ASSERT(size.IsFinite(), "BoxCollider::SetSize takes a finite size")) return;
        _size = size;
        ShapeChanged();
    }

    static void Reflect(TypeBuilder<BoxCollider>& type);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;
    Bounds ComputeBounds() const override;
    Vector3 ComputeClosestPoint(Vector3 position) const override;

private:
    Vector3 _size{1.0f, 1.0f, 1.0f};
};

}  // namespace kiln
