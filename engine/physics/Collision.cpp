/*
 * Stores the result of one contact and resolves its handles on each call, so a kept copy gives
 * nullptr for objects that are gone.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"

#include <utility>

namespace kiln {

Collision::Collision(Ref<Collider> other, Ref<Rigidbody> otherBody, std::vector<ContactPoint> contacts, Vector3 relativeVelocity,
                     Vector3 impulse)
    : _collider(other),
      _rigidbody(otherBody),
      _contacts(std::move(contacts)),
      _relativeVelocity(relativeVelocity),
      _impulse(impulse) {}

// The body comes first because the collider may sit on a child of the body's object; the
// collider's own object is the fallback.
GameObject* Collision::gameObject() const {
    if (Rigidbody* body = _rigidbody.Get()) return &body->gameObject();
    if (Collider* other = _collider.Get()) return &other->gameObject();
    return nullptr;
}

Transform* Collision::transform() const {
    GameObject* object = gameObject();
    return object ? &object->transform() : nullptr;
}

const ContactPoint& Collision::GetContact(int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const ContactPoint kNone;
    if (!KILN_ASSERT(index >= 0 && index < contactCount(), "Collision::GetContact: index out of range; check contactCount"))
        return kNone;
    return _contacts[static_cast<std::size_t>(index)];
}

}  // namespace kiln
