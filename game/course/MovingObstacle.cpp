/*
 * Turns a growing travelled distance into a to-and-fro offset and moves a body by it. Awake
 * captures the start pose and seeds _totalDist; FixedUpdate then advances that total and places
 * the body from the start pose plus OffsetAt, so position errors do not build up from step to
 * step.
 */
#include "game/course/MovingObstacle.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include "foundation/math/MathHelper.h"

void MovingObstacle::Reflect(kiln::TypeBuilder<MovingObstacle>& type) {
    type.Field("_distance", &MovingObstacle::_distance)
        .Field("_distanceOffset", &MovingObstacle::_distanceOffset)
        .Field("_speed", &MovingObstacle::_speed);
}

float MovingObstacle::OffsetAt(float totalDistance, float distance) {
    // The negated test also catches a NaN distance, which a plain "<= 0" would let through.
    if (!(distance > 0.0f)) return 0.0f;  // the wrap below would give NaN
    // PingPong repeats every 2 x distance and has no sign; the wrap over 4 x distance supplies it.
    // With distance 5, a total of 7 gives 3 and 7 < 10, so +3; a total of 12 gives 2 and 12 >= 10,
    // so -2.
    const float along = kiln::Mathf::PingPong(totalDistance, distance);
    const float wrapped = MathHelper::Wrap(totalDistance, 0.0f, 4.0f * distance);
    return wrapped < 2.0f * distance ? along : -along;
}

void MovingObstacle::Awake() {
    _rigidbody = gameObject().GetComponent<kiln::Rigidbody>();
    if (!_rigidbody) kiln::Debug::LogWarning("[MovingObstacle] Awake: no Rigidbody on " + gameObject().name(), this);
    _initPos = transform().position();
    _initRot = transform().rotation();
    _totalDist = _distanceOffset;
}

void MovingObstacle::FixedUpdate() {
    kiln::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    _totalDist += kiln::Time::fixedDeltaTime() * _speed;
    body->MovePosition(_initPos + (_initRot * kiln::Vector3::right()) * OffsetAt(_totalDist, _distance));
}
