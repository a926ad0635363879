#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class GameObject;
class Rigidbody;
}  // namespace kiln

/// A kinematic wrecking ball: a pendulum swing of +-_maxAngle degrees about
/// the body's placed forward axis, angle = sin(2 pi x phase) x _maxAngle,
/// with the phase growing by _speed swings per second of game time from
/// _offset. Drives the first Rigidbody on its object or among its descendants
/// with MoveRotation each physics step, from the body's placed rotation.
/// Shows only the model of its colour, at creation and on OnValidate.
/// Without a body it warns once and stays idle.
class SwingingBall final : public kiln::Behaviour {
    KILN_COMPONENT(SwingingBall, kiln::Behaviour);
    // fields: _color, _maxAngle, _speed, _offset, _modelGreenBlue, _modelOrangeBlue, _modelPinkYellow, _modelRedGreen

public:
    enum class EColor : int { GreenBlue = 0, OrangeBlue = 1, PinkYellow = 2, RedGreen = 3 };

    /// Swing angle in degrees at a phase (in swings).
    static float AngleAt(float phase, float maxAngle);
    /// Shows exactly the model of _color; editor tooling calls it when the settings change.
    void OnValidate();

    static void Reflect(kiln::TypeBuilder<SwingingBall>& type);

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    EColor _color = EColor::GreenBlue;
    float _maxAngle = 45.0f;  // degrees
    float _speed = 0.2f;      // swings per second
    float _offset = 0.0f;     // starting phase, in swings
    kiln::Ref<kiln::GameObject> _modelGreenBlue;
    kiln::Ref<kiln::GameObject> _modelOrangeBlue;
    kiln::Ref<kiln::GameObject> _modelPinkYellow;
    kiln::Ref<kiln::GameObject> _modelRedGreen;
    kiln::Ref<kiln::Rigidbody> _rigidbody;
    float _phase = 0.0f;
    kiln::Vector3 _swingAxis = kiln::Vector3::forward();  // world, at creation
    kiln::Quaternion _bodyInitRot = kiln::Quaternion::identity();
};
