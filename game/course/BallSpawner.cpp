/*
 * Makes balls on a repeating timer and runs one routine per ball to push it out of the chute.
 * SpawnBall checks the fields, scales and places a copy, then hands it to PushOut, which drives it
 * as a kinematic body and releases it to physics. Push-outs may overlap, since each routine keeps
 * its own ball and progress.
 */
#include "game/course/BallSpawner.h"

#include "game/course/Ball.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Gizmos.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

#include <cmath>

void BallSpawner::Reflect(kiln::TypeBuilder<BallSpawner>& type) {
    type.Field("_speed", &BallSpawner::_speed)
        .Field("_spawnInterval", &BallSpawner::_spawnInterval)
        .Field("_spawnTimeOffset", &BallSpawner::_spawnTimeOffset)
        .Field("_ballPrefab", &BallSpawner::_ballPrefab)
        .Field("_spawnPoint", &BallSpawner::_spawnPoint)
        .Field("_pushOutEndPoint", &BallSpawner::_pushOutEndPoint);
}

void BallSpawner::Awake() {
    InvokeRepeating("SpawnBall", [this] { SpawnBall(); }, _spawnTimeOffset, _spawnInterval);
}

bool BallSpawner::CheckFields() {
    const kiln::Prefab* prefab = _ballPrefab.Get();
    const char* problem = nullptr;
    if (!prefab) problem = "_ballPrefab is not set";
    else if (!prefab->RootHasComponent<Ball>()) problem = "_ballPrefab's root has no Ball";
    else if (!_spawnPoint || !_pushOutEndPoint) problem = "_spawnPoint and _pushOutEndPoint must both be set";
    if (!problem) return true;
    if (!_reportedBadFields)
        kiln::Debug::LogError(std::string("[BallSpawner] SpawnBall: ") + problem + " on " + gameObject().name(), this);
    // Never cleared, so a timer that keeps firing logs once; the fields are still checked at each
    // call, and spawning begins if they become valid.
    _reportedBadFields = true;
    return false;
}

void BallSpawner::SpawnBall() {
    if (!CheckFields()) return;
    kiln::GameObject* copy = kiln::Instantiate(*_ballPrefab.Get());
    Ball* ball = copy ? copy->GetComponent<Ball>() : nullptr;
    if (!ball) return;
    kiln::Transform& ballTransform = copy->transform();
    // A template x of 0.5 and a spawner x of 2 give a ball of scale 1.
    const float scale = ballTransform.localScale().x * transform().localScale().x;
    ballTransform.SetLocalScale({scale, scale, scale});
    // Read after the scale is set, because _pRadius depends on it; an earlier read would place the
    // ball at the wrong height.
    _lastRadius = ball->_pRadius();
    ballTransform.SetPosition(_spawnPoint->position() + transform().up() * _lastRadius);
    StartRoutine(PushOut(kiln::Ref<Ball>(ball)));
}

kiln::Routine BallSpawner::PushOut(kiln::Ref<Ball> ball) {
    kiln::Rigidbody* body = ball ? ball->GetComponent<kiln::Rigidbody>() : nullptr;
    if (!body) co_return;
    body->SetIsKinematic(true);
    const kiln::Vector3 start = _spawnPoint->position(), end = _pushOutEndPoint->position();
    const float distance = kiln::Vector3::Distance(start, end);
    float t = 0.0f;
    // The distance test also keeps the division below from dividing by zero.
    while (distance > 0.0f && t < 1.0f) {
        // The ball can be destroyed during a wait, so it and its body are looked up again on each
        // pass instead of being kept.
        Ball* live = ball.Get();
        kiln::Rigidbody* liveBody = live ? live->GetComponent<kiln::Rigidbody>() : nullptr;
        if (!liveBody) co_return;   // destroyed while still in the chute
        liveBody->MovePosition(kiln::Vector3::Lerp(start, end, t) + transform().up() * live->_pRadius());
        co_await kiln::WaitFixedStep{};
        // t is the fraction of the line covered: at speed 2, a step of 0.02 s and a line of 4, it
        // grows by 0.01, so the push takes about 100 steps.
        t += _speed * kiln::Time::fixedDeltaTime() / distance;
        if (!std::isfinite(t)) break;
    }
    if (Ball* live = ball.Get())
        if (kiln::Rigidbody* liveBody = live->GetComponent<kiln::Rigidbody>()) liveBody->SetIsKinematic(false);
}

void BallSpawner::OnDrawGizmos() {
    const kiln::Transform* start = _spawnPoint.Get();
    const kiln::Transform* end = _pushOutEndPoint.Get();
    if (!start || !end) return;
    const kiln::Vector3 up = transform().up() * _lastRadius;
    kiln::Gizmos::SetColor(kiln::Color(1.0f, 1.0f, 1.0f, 1.0f));
    kiln::Gizmos::DrawWireSphere(start->position() + up, _lastRadius);
    kiln::Gizmos::DrawWireSphere(end->position() + up, _lastRadius);
}
