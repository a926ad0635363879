#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace kiln {
class Collider;
class Collision;
}  // namespace kiln

/// Forwards its object's contact callbacks as events, so a component higher
/// up the hierarchy (a door) can react to contacts of a child collider.
/// Listeners run inside the physics contact callback; an exception from one
/// is caught and logged, never escapes the hook. Nothing happens without
/// listeners.
class CollisionMessageReceiver final : public kiln::Behaviour {
    KILN_COMPONENT(CollisionMessageReceiver, kiln::Behaviour);

public:
    /// A collider entered this object's trigger.
    kiln::Event<kiln::Collider&> _OnTriggerEnter;
    /// This object's body started a contact.
    kiln::Event<const kiln::Collision&> _OnCollisionEnter;

    static void Reflect(kiln::TypeBuilder<CollisionMessageReceiver>& type);

protected:
    void OnTriggerEnter(kiln::Collider& other) override;
    void OnCollisionEnter(const kiln::Collision& collision) override;
};
