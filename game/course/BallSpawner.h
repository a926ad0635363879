#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

namespace kiln {
class Prefab;
class Transform;
}  // namespace kiln

class Ball;

/// Feeds the course with rolling balls: from creation, after _spawnTimeOffset
/// seconds and then every _spawnInterval seconds of game time, it makes a
/// ball from `_ballPrefab` (a template whose root holds a Ball) and pushes it
/// out of its chute:
///  1. the ball's scale is the template's scale x times the spawner's local
///     scale x on every axis; it is placed at _spawnPoint + the spawner's up
///     axis x the ball's radius, so its lowest point is on the push-out line;
///  2. each physics step its kinematic body is moved along the line from
///     _spawnPoint to _pushOutEndPoint at _speed units per second (raised by
///     the radius);
///  3. once it has covered the line the body is made dynamic and the ball
///     rolls on under physics (no last move to the end point).
/// A line of zero length releases the ball at once; an interval of 0 or less
/// makes one ball only (the engine's repeating call); a missing template,
/// template without a Ball, or missing point logs one error and spawns
/// nothing. Main thread only.
class BallSpawner final : public kiln::Behaviour {
    KILN_COMPONENT(BallSpawner, kiln::Behaviour);

public:
    /// Makes one ball now and starts its push-out (see the class comment).
    void SpawnBall();

    static void Reflect(kiln::TypeBuilder<BallSpawner>& type);

protected:
    void Awake() override;
    void OnDrawGizmos() override;

private:
    kiln::Routine PushOut(kiln::Ref<Ball> ball);
    bool CheckFields();

    float _speed = 2.0f;            // units per second along the push-out line
    float _spawnInterval = 4.0f;    // seconds
    float _spawnTimeOffset = 0.0f;  // seconds before the first ball
    kiln::Ref<kiln::Prefab> _ballPrefab;
    kiln::Ref<kiln::Transform> _spawnPoint;
    kiln::Ref<kiln::Transform> _pushOutEndPoint;

    bool _reportedBadFields = false;
    float _lastRadius = 1.0f;   // for the editor drawing
};
