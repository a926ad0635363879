#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

namespace detail {
struct CollisionAccess;
}

/// One point of a contact, seen from the collider that receives the call.
struct ContactPoint {
    Vector3 point;            // world, between the two surfaces
    Vector3 normal;           // unit, from the other collider towards this one
    float separation = 0.0f;  // metres; negative while the shapes overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

/// What OnCollisionEnter/Stay/Exit receive: the contact between one of the
/// receiver's colliders and another collider, as it stood after the physics
/// step. Built by the engine; the reference passed to a hook is valid for
/// that call, and a copy may be kept (it holds handles, not pointers).
class Collision {
public:
    Collision() = default;
    Collision(Ref<Collider> other, Ref<Rigidbody> otherBody, std::vector<ContactPoint> contacts, Vector3 relativeVelocity,
              Vector3 impulse);

    /// The other collider (absent once it is destroyed).
    Collider* collider() const { return _collider.Get(); }
    /// The other collider's body; nullptr for static geometry.
    Rigidbody* rigidbody() const { return _rigidbody.Get(); }
    /// The other body's object, or the other collider's when it has no body.
    GameObject* gameObject() const;
    Transform* transform() const;

    /// Empty in OnCollisionExit.
    const std::vector<ContactPoint>& contacts() const { return _contacts; }
    int contactCount() const { return static_cast<int>(_contacts.size()); }
    /// Index 0 .. contactCount - 1; out of range asserts and gives an empty point.
    const ContactPoint& GetContact(int index) const;

    /// The other body's velocity minus this one's, at the start of the step (m/s).
    Vector3 relativeVelocity() const { return _relativeVelocity; }
    /// The impulse the contact gave this collider's body in the step (N s).
    Vector3 impulse() const { return _impulse; }

private:
    friend struct detail::CollisionAccess;  // the contact dispatch refills one Collision
    Ref<Collider> _collider;
    Ref<Rigidbody> _rigidbody;
    std::vector<ContactPoint> _contacts;
    Vector3 _relativeVelocity;
    Vector3 _impulse;
};

}  // namespace kiln
