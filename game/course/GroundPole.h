#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Routine.h"

namespace kiln {
class Rigidbody;
}

/// A kinematic pole that rises out of the floor and sinks back, for ever, on
/// game time: from Y_TOP it sinks at _speedDown to Y_BOTTOM, waits _pauseDown,
/// rises at _speedUp, waits _pauseUp, and so on. The first move waits
/// _timeOffset plus the pause of the starting end (_startExtruded: up).
/// Heights are units along the up axis of the body's parent object, measured
/// from that parent's position (a body without a parent uses the position and
/// world up it had at creation). The motion runs in a routine, so it stops
/// when the object is deactivated or destroyed. Without a body it warns once
/// and stays idle.
class GroundPole final : public kiln::Behaviour {
    KILN_COMPONENT(GroundPole, kiln::Behaviour);
    // fields: _startExtruded, _speedUp, _speedDown, _pauseUp, _pauseDown, _timeOffset, _rigidbody

public:
    static constexpr float Y_BOTTOM = -4.0f;
    static constexpr float Y_TOP = 0.0f;

    float _pPoleY() const { return _poleY; }
    /// Stores the height and moves the body there (MovePosition: it pushes).
    void _pPoleY(float height);

    static void Reflect(kiln::TypeBuilder<GroundPole>& type);

protected:
    void Awake() override;

private:
    kiln::Routine MoveLoop(bool goingDown, float delay);

    bool _startExtruded = true;
    float _speedUp = 10.0f;    // units per second
    float _speedDown = 1.0f;   // units per second
    float _pauseUp = 1.0f;     // seconds
    float _pauseDown = 2.0f;   // seconds
    float _timeOffset = 0.0f;  // seconds
    kiln::Ref<kiln::Rigidbody> _rigidbody;
    float _poleY = 0.0f;
    kiln::WaitFixedStep _waitForFixedUpdate;
    kiln::Vector3 _fallbackBase;  // world position at creation, for a pole without a parent
};
