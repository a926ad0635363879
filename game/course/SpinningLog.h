#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class Rigidbody;
}

/// A kinematic log rolling about this object's forward axis at _speed degrees
/// per second of game time (a positive speed rolls against
/// Quaternion::AngleAxis about that axis). Drives the first Rigidbody on its
/// object or among its descendants with MoveRotation each physics step,
/// starting from the body's placed rotation, so a log placed at any angle
/// rolls about its own axis. Without a body it warns once and stays idle.
class SpinningLog final : public kiln::Behaviour {
    KILN_COMPONENT(SpinningLog, kiln::Behaviour);  // fields: _speed

public:
    static void Reflect(kiln::TypeBuilder<SpinningLog>& type);

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    float _speed = 0.0f;  // degrees per second
    kiln::Ref<kiln::Rigidbody> _rigidbody;
    float _spinAngleTotal = 0.0f;
    kiln::Vector3 _spinAxis = kiln::Vector3::forward();  // world, at creation
    kiln::Quaternion _bodyInitRot = kiln::Quaternion::identity();
};
