/*
 * Turns a body by an angle that Update accumulates each frame and FixedUpdate applies each physics
 * step, with _rotation as the hand-over between them. Awake fixes the base rotation, and each step
 * rebuilds the pose from it rather than adding to the last one.
 */
#include "game/course/Spinner.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

void Spinner::Reflect(kiln::TypeBuilder<Spinner>& type) {
    type.Field("_speed", &Spinner::_speed)
        .Field("_rigidbody", &Spinner::_rigidbody)
        .Field("_modelMirrorer", &Spinner::_modelMirrorer);
}

void Spinner::OnValidate() {
    if (kiln::Transform* mirror = _modelMirrorer.Get()) mirror->SetLocalScale({_speed < 0.0f ? -1.0f : 1.0f, 1.0f, 1.0f});
}

void Spinner::Awake() {
    if (!_rigidbody) _rigidbody = gameObject().GetComponent<kiln::Rigidbody>();
    if (!_rigidbody) kiln::Debug::LogWarning("[Spinner] Awake: no Rigidbody on " + gameObject().name(), this);
    // The body may sit on another object: it turns from its own placed rotation.
    const kiln::Rigidbody* body = _rigidbody.Get();
    _initRotation = body ? body->transform().rotation() : transform().rotation();
}

void Spinner::Update() { _rotation += kiln::Time::deltaTime() * _speed; }

void Spinner::FixedUpdate() {
    // With the yaw as the right-hand factor it acts in the body's placed frame; swapping the
    // factors would turn a tilted body about world up.
    if (kiln::Rigidbody* body = _rigidbody.Get())
        body->MoveRotation(_initRotation * kiln::Quaternion::Euler(0.0f, _rotation, 0.0f));
}
