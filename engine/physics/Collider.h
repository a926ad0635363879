#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

class PhysicMaterial;
class Rigidbody;

namespace detail {
class PhysicsWorld;
struct ColliderRecord;
struct ShapeDesc;
}  // namespace detail

/// Base of the shapes the physics world collides: BoxCollider,
/// SphereCollider, CapsuleCollider, MeshCollider.
///
/// A collider belongs to the nearest Rigidbody on its own object or an
/// ancestor (attachedRigidbody) and moves with it; without one it is static
/// geometry that moves only when its transform is moved. A trigger
/// (isTrigger) stops nothing: it reports OnTriggerEnter/Stay/Exit to the
/// behaviours of the objects involved (see Physics.h for who gets which call).
///
/// Made by AddComponent or from scene files. Changes through the setters
/// (size, center, trigger flag, enabled) count from the next physics step and
/// for queries at once; the object's scale, activation and layer from the
/// next step (see Physics.h on queries). A collider that is disabled, on an
/// inactive object, or destroyed leaves the simulation; pairs it was part of
/// end with an exit call to the live side when it is disabled or deactivated
/// (a destroyed collider's pairs end without calls).
class Collider : public Component {
    KILN_COMPONENT(Collider, Component);

public:
    ~Collider() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    /// Offset of the shape from the object's origin, in its local (scaled) frame.
    Vector3 center() const { return _center; }
    void SetCenter(Vector3 center);

    /// The material, or nullptr for the default surface (friction 0.6, no bounce).
    PhysicMaterial* sharedMaterial() const;
    void SetSharedMaterial(PhysicMaterial* material);

    /// The Rigidbody on this object or its nearest ancestor that has one;
    /// nullptr for static geometry.
    Rigidbody* attachedRigidbody() const;

    /// World-space box around the shape; an empty box at the origin while the
    /// collider is disabled or its object inactive.
    Bounds bounds() const;
    /// The point of the shape nearest to `position` (world); `position` itself
    /// when it lies inside. Mesh colliders answer with their bounds.
    Vector3 ClosestPoint(Vector3 position) const;

    static void Reflect(TypeBuilder<Collider>& type);

protected:
    Collider();
    /// The shape in world units, for this collider's current scale.
    virtual void DescribeShape(detail::ShapeDesc& out) const = 0;
    /// Bounds and closest point of the enabled shape, in world space.
    virtual Bounds ComputeBounds() const = 0;
    virtual Vector3 ComputeClosestPoint(Vector3 position) const = 0;

    /// The largest absolute component of the world scale (sphere radii follow it).
    float MaxAbsScale() const;
    /// Subclasses call it when their shape changes, so queries catch up.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;
    bool _enabled = true;
    bool _isTrigger = false;
    Vector3 _center;
    Ref<PhysicMaterial> _material;
    detail::ColliderRecord* _record = nullptr;  // owned by the physics world
};

}  // namespace kiln
