/*
 * Rolls a body by an accumulated angle. Awake caches the axis and the body's starting rotation,
 * and FixedUpdate rebuilds the pose from these two, so turning this object later does not change
 * the axis.
 */
#include "game/course/SpinningLog.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

void SpinningLog::Reflect(kiln::TypeBuilder<SpinningLog>& type) { type.Field("_speed", &SpinningLog::_speed); }

void SpinningLog::Awake() {
    kiln::Rigidbody* body = gameObject().GetComponentInChildren<kiln::Rigidbody>(true);
    _rigidbody = body;
    if (!body) {
        kiln::Debug::LogWarning("[SpinningLog] Awake: no Rigidbody on or below " + gameObject().name(), this);
        return;
    }
    // This axis is in world space, so its rotation must stay the left-hand factor in FixedUpdate.
    _spinAxis = transform().forward();
    _bodyInitRot = body->transform().rotation();
}

void SpinningLog::FixedUpdate() {
    kiln::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    _spinAngleTotal += kiln::Time::fixedDeltaTime() * _speed;
    // Rolled from the placed rotation, so a log turned in the course keeps its pose.
    body->MoveRotation(kiln::Quaternion::AngleAxis(-_spinAngleTotal, _spinAxis) * _bodyInitRot);
}
