/*
 * Reacts to a character entering the trigger zone in one of two ways, chosen by _isReal. Awake
 * subscribes to the zone's receiver, DoorGroup decides through the setter whether the door is
 * real, and OnTriggerEntered then switches the obstacle on or spins the top piece.
 */
#include "game/course/Door.h"

#include "game/course/detail/ActiveBelow.h"

#include "game/course/CollisionMessageReceiver.h"
#include "game/character/Character.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"

void Door::Reflect(kiln::TypeBuilder<Door>& type) {
    type.Field("_navMeshObstacle", &Door::_navMeshObstacle)
        .Field("_trigger", &Door::_trigger)
        .Field("_top", &Door::_top);
}

void Door::Awake() {
    if (CollisionMessageReceiver* trigger = _trigger.Get()) {
        _triggerSubscription = trigger->_OnTriggerEnter.Subscribe([this](kiln::Collider& other) { OnTriggerEntered(other); });
    } else {
        kiln::Debug::LogWarning("[Door] Awake: no _trigger on " + gameObject().name(), this);
    }
    _pNavMeshObstacleEnabled(false);
}

void Door::_pIsReal(bool isReal) {
    _isReal = isReal;
    for (kiln::Rigidbody* body : gameObject().GetComponentsInChildren<kiln::Rigidbody>(true)) {
        if (!course_detail::IsActiveBelow(body->transform(), transform())) continue;
        body->SetIsKinematic(!isReal);
        body->Sleep();
    }
}

void Door::_pNavMeshObstacleEnabled(bool enabled) {
    if (kiln::NavMeshObstacle* obstacle = _navMeshObstacle.Get()) obstacle->SetEnabled(enabled);
}

bool Door::_pNavMeshObstacleEnabled() const {
    const kiln::NavMeshObstacle* obstacle = _navMeshObstacle.Get();
    return obstacle && obstacle->enabled();
}

void Door::OnTriggerEntered(kiln::Collider& other) {
    // A collider for which no character is found leaves the door as it is.
    if (!Character::GetCharacter(&other)) return;
    if (!_isReal) {
        _pNavMeshObstacleEnabled(true);
        return;
    }
    kiln::Rigidbody* top = _top.Get();
    if (!top) return;
    // The cap is set first so that a lower one cannot cut the spin: a random unit axis times 10
    // asks for a change of 10 radians per second, which equals the cap.
    top->SetMaxAngularVelocity(TOP_SPIN);
    top->AddTorque(kiln::Random::onUnitSphere() * TOP_SPIN, kiln::ForceMode::VelocityChange);
    // Clearing the reference makes the null test above stop later touches.
    _top = kiln::Ref<kiln::Rigidbody>();
}
