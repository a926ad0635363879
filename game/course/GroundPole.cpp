/*
 * Moves a body between two heights from a single endless routine. Awake finds the body, records
 * the fallback base, places the pole at its starting end and only then starts MoveLoop, which
 * steps the height once per physics step through the _pPoleY setter. _poleY is the shared state:
 * the setter stores it even when there is no body, and the loop reads it to tell whether the end
 * is reached.
 */
#include "game/course/GroundPole.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

void GroundPole::Reflect(kiln::TypeBuilder<GroundPole>& type) {
    type.Field("_startExtruded", &GroundPole::_startExtruded)
        .Field("_speedUp", &GroundPole::_speedUp)
        .Field("_speedDown", &GroundPole::_speedDown)
        .Field("_pauseUp", &GroundPole::_pauseUp)
        .Field("_pauseDown", &GroundPole::_pauseDown)
        .Field("_timeOffset", &GroundPole::_timeOffset)
        .Field("_rigidbody", &GroundPole::_rigidbody);
}

void GroundPole::_pPoleY(float height) {
    _poleY = height;
    kiln::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    // The parent is read afresh on each call, so the pole follows a parent that moves or tilts.
    const kiln::Transform* parent = body->transform().parent();
    const kiln::Vector3 base = parent ? parent->position() : _fallbackBase;
    const kiln::Vector3 up = parent ? parent->up() : kiln::Vector3::up();
    body->MovePosition(base + up * height);
}

void GroundPole::Awake() {
    if (!_rigidbody) _rigidbody = gameObject().GetComponent<kiln::Rigidbody>();
    const kiln::Rigidbody* body = _rigidbody.Get();
    if (!body) {
        kiln::Debug::LogWarning("[GroundPole] Awake: no Rigidbody on " + gameObject().name(), this);
        return;
    }
    _fallbackBase = body->transform().position();
    if (_startExtruded) {
        _pPoleY(Y_TOP);
        StartRoutine(MoveLoop(true, _timeOffset + _pauseUp));
    } else {
        _pPoleY(Y_BOTTOM);
        StartRoutine(MoveLoop(false, _timeOffset + _pauseDown));
    }
}

// One routine alternating the two moves; each move ends by waiting the pause
// of the end it reached.
kiln::Routine GroundPole::MoveLoop(bool goingDown, float delay) {
    for (;;) {
        co_await kiln::WaitSeconds{delay};
        // Clamp returns the bound itself on overshoot, so these strict comparisons end the move
        // exactly at the end. Sinking 4 units at speed 1 with a 0.02 s step takes about 200
        // passes.
        while (goingDown ? _poleY > Y_BOTTOM : _poleY < Y_TOP) {
            co_await _waitForFixedUpdate;
            const float speed = goingDown ? -_speedDown : _speedUp;
            _pPoleY(kiln::Mathf::Clamp(_poleY + speed * kiln::Time::fixedDeltaTime(), Y_BOTTOM, Y_TOP));
        }
        // goingDown still names the move just finished, so the pause has to be chosen before the
        // flip.
        delay = goingDown ? _pauseDown : _pauseUp;
        goingDown = !goingDown;
    }
}
