#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class Rigidbody;
}

/// A kinematic platform sliding to and fro along its placed right axis:
/// 0 -> +_distance -> 0 -> -_distance -> 0, one cycle per 4 x _distance /
/// _speed seconds of game time; _distanceOffset shifts the start along it.
/// Drives the Rigidbody on its own object with MovePosition each physics step,
/// from the pose the object had when it was created. A _distance of 0 or
/// less from data keeps the body at its start; without a body it warns once
/// and stays idle.
class MovingObstacle final : public kiln::Behaviour {
    KILN_COMPONENT(MovingObstacle, kiln::Behaviour);  // fields: _distance, _distanceOffset, _speed

public:
    /// Offset along the placed right axis for a travelled distance, in units.
    static float OffsetAt(float totalDistance, float distance);

    static void Reflect(kiln::TypeBuilder<MovingObstacle>& type);

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    float _distance = 5.0f;
    float _distanceOffset = 0.0f;
    float _speed = 2.0f;  // units per second
    kiln::Ref<kiln::Rigidbody> _rigidbody;
    kiln::Vector3 _initPos;
    kiln::Quaternion _initRot = kiln::Quaternion::identity();
    float _totalDist = 0.0f;
};
