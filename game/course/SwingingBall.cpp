/*
 * Swings a body by the sine of an accumulated phase and shows one of four colour models. Awake
 * selects the model, seeds the phase and captures the body's rotation and swing axis. FixedUpdate
 * then advances the phase and applies the angle from AngleAt to the captured rotation, never to
 * the current one, so the pose does not drift.
 */
#include "game/course/SwingingBall.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include "foundation/math/MathHelper.h"

#include <cmath>

namespace {
// Initialising this constant performs the registration; the numbers must stay equal to the values
// of EColor.
const bool kColorRegistered = kiln::RegisterEnum<SwingingBall::EColor>(
    "SwingingBall.EColor", {{"GreenBlue", 0}, {"OrangeBlue", 1}, {"PinkYellow", 2}, {"RedGreen", 3}});
}

void SwingingBall::Reflect(kiln::TypeBuilder<SwingingBall>& type) {
    (void)kColorRegistered;
    type.Field("_color", &SwingingBall::_color)
        .Field("_maxAngle", &SwingingBall::_maxAngle)
        .Field("_speed", &SwingingBall::_speed)
        .Field("_offset", &SwingingBall::_offset)
        .Field("_modelGreenBlue", &SwingingBall::_modelGreenBlue)
        .Field("_modelOrangeBlue", &SwingingBall::_modelOrangeBlue)
        .Field("_modelPinkYellow", &SwingingBall::_modelPinkYellow)
        .Field("_modelRedGreen", &SwingingBall::_modelRedGreen);
}

// A phase of 1 is one full swing to both sides and back. With a maxAngle of 45, phase 0.25 gives
// 45, 0.5 gives 0 and 0.75 gives -45.
float SwingingBall::AngleAt(float phase, float maxAngle) { return std::sin(MathHelper::TAU * phase) * maxAngle; }

void SwingingBall::OnValidate() {
    // A new colour needs a row here, or its model is never switched. Unset models are null and
    // skipped below.
    const std::pair<EColor, kiln::GameObject*> models[] = {
        {EColor::GreenBlue, _modelGreenBlue.Get()},
        {EColor::OrangeBlue, _modelOrangeBlue.Get()},
        {EColor::PinkYellow, _modelPinkYellow.Get()},
        {EColor::RedGreen, _modelRedGreen.Get()},
    };
    for (const auto& [color, model] : models)
        if (model) model->SetActive(color == _color);
}

void SwingingBall::Awake() {
    OnValidate();
    _phase = _offset;
    kiln::Rigidbody* body = gameObject().GetComponentInChildren<kiln::Rigidbody>(true);
    _rigidbody = body;
    if (!body) {
        kiln::Debug::LogWarning("[SwingingBall] Awake: no Rigidbody on or below " + gameObject().name(), this);
        return;
    }
    _bodyInitRot = body->transform().rotation();
    // Derived from the body, which may be a descendant with a heading of its own, not from this
    // object.
    _swingAxis = _bodyInitRot * kiln::Vector3::forward();
}

void SwingingBall::FixedUpdate() {
    kiln::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    _phase += kiln::Time::fixedDeltaTime() * _speed;
    // Swung from the placed rotation, so a ball hung at any heading keeps it.
    body->MoveRotation(kiln::Quaternion::AngleAxis(AngleAt(_phase, _maxAngle), _swingAxis) * _bodyInitRot);
}
