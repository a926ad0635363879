#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace kiln {
class Collider;
class NavMeshObstacle;
class Rigidbody;
}  // namespace kiln

class CollisionMessageReceiver;

/// One door of a door group. A real door can be knocked over; a solid one
/// cannot. Bots treat every door as open until a racer touches a solid one:
/// from then on its navigation obstacle is on for the rest of the race.
/// Touching a real door sets its top spinning once (the first touch only).
/// Template data: _navMeshObstacle, _trigger (the receiver of its trigger
/// zone), _top (the top piece's body). A missing _trigger is warned about
/// and the door then never reacts.
class Door final : public kiln::Behaviour {
    KILN_COMPONENT(Door, kiln::Behaviour);  // fields: _navMeshObstacle, _trigger, _top

public:
    static constexpr float TOP_SPIN = 10.0f;   // radians per second, also its max

    bool _pIsReal() const { return _isReal; }
    /// Stores the value; every active body on the door or below becomes
    /// dynamic (true) or kinematic (false) and is put to sleep.
    void _pIsReal(bool isReal);
    /// Enables or disables the navigation obstacle (nothing without one).
    void _pNavMeshObstacleEnabled(bool enabled);
    bool _pNavMeshObstacleEnabled() const;

    static void Reflect(kiln::TypeBuilder<Door>& type);

protected:
    void Awake() override;

private:
    void OnTriggerEntered(kiln::Collider& other);

    kiln::Ref<kiln::NavMeshObstacle> _navMeshObstacle;
    kiln::Ref<CollisionMessageReceiver> _trigger;
    kiln::Ref<kiln::Rigidbody> _top;
    bool _isReal = false;
    kiln::Subscription _triggerSubscription;
};
