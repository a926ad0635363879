/*
 * Lowers a wall by its own height and raises it again without end, pausing at both ends. Awake
 * measures the travel and captures the pose before it starts MoveLoop, which awaits MoveTo for
 * each direction. _offset, the distance below the start, is kept between moves, so each one begins
 * where the last ended.
 */
#include "game/course/ToasterWall.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <cmath>

void ToasterWall::Reflect(kiln::TypeBuilder<ToasterWall>& type) {
    type.Field("_speed", &ToasterWall::_speed)
        .Field("_timeOffset", &ToasterWall::_timeOffset)
        .Field("_pause", &ToasterWall::_pause);
}

void ToasterWall::Awake() {
    _rigidbody = gameObject().GetComponent<kiln::Rigidbody>();
    if (!_rigidbody) {
        kiln::Debug::LogWarning("[ToasterWall] Awake: no Rigidbody on " + gameObject().name(), this);
        return;
    }
    // The local size times the world scale gives world units, and fabs keeps the travel positive
    // under a mirrored scale: 2 x -1.5 gives 3.
    if (const kiln::BoxCollider* box = gameObject().GetComponent<kiln::BoxCollider>())
        _height = std::fabs(box->size().y * transform().lossyScale().y);
    else
        kiln::Debug::LogWarning("[ToasterWall] Awake: no BoxCollider on " + gameObject().name() + ", height 0", this);
    _initPos = transform().position();
    _initRot = transform().rotation();
    StartRoutine(MoveLoop());
}

kiln::Routine ToasterWall::MoveLoop() {
    co_await kiln::WaitSeconds{_timeOffset};
    co_await kiln::WaitSeconds{_pause};
    for (;;) {
        co_await MoveTo(_height);
        co_await kiln::WaitSeconds{_pause};
        co_await MoveTo(0.0f);
        co_await kiln::WaitSeconds{_pause};
    }
}

kiln::Routine ToasterWall::MoveTo(float target) {
    // Exact comparison works because MoveTowards returns the target itself once the gap fits in
    // one step. A height of 0 ends the move at once.
    while (_offset != target) {
        co_await kiln::WaitFixedStep{};
        kiln::Rigidbody* body = _rigidbody.Get();
        // This ends only the current move; MoveLoop carries on with its pauses.
        if (!body) co_return;
        _offset = kiln::Mathf::MoveTowards(_offset, target, kiln::Time::fixedDeltaTime() * _speed);
        body->MovePosition(_initPos + (_initRot * kiln::Vector3::down()) * _offset);
    }
}
