#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"

namespace kiln {
class Rigidbody;
class Transform;
}  // namespace kiln

/// A kinematic turntable: yaws about its placed up axis at _speed degrees per
/// second of game time. The angle advances with the frame time, so the speed
/// does not depend on the physics step rate; each physics step the body is
/// turned (MoveRotation) to its rotation at creation followed by that yaw.
/// _rigidbody is set in the template; when unset, the body on its own object
/// is used, and without either it warns once and stays idle.
class Spinner final : public kiln::Behaviour {
    KILN_COMPONENT(Spinner, kiln::Behaviour);  // fields: _speed, _rigidbody, _modelMirrorer

public:
    /// Degrees turned so far.
    float _pRotation() const { return _rotation; }
    /// Editor tooling calls this when the settings change: the model is
    /// mirrored, local scale (sign of _speed, 1, 1), +1 for a speed of 0.
    void OnValidate();

    static void Reflect(kiln::TypeBuilder<Spinner>& type);

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    float _speed = 0.0f;  // degrees per second
    kiln::Ref<kiln::Rigidbody> _rigidbody;
    kiln::Ref<kiln::Transform> _modelMirrorer;
    float _rotation = 0.0f;
    kiln::Quaternion _initRotation = kiln::Quaternion::identity();
};
