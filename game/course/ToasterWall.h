#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Routine.h"

namespace kiln {
class Rigidbody;
}

/// A kinematic wall that sinks by exactly its own height along its placed
/// down axis and rises again, for ever, on game time: wait _timeOffset and
/// _pause, sink at _speed, wait _pause, rise at _speed, wait _pause, sink...
/// The height is the y size of the BoxCollider on its own object times its
/// world scale's y, taken at creation. Drives the Rigidbody on its own object
/// with MovePosition each physics step from the pose it had at creation.
/// Stops with its object. Without a body it warns and stays idle; without a
/// box it warns and counts a height of 0 (it stays put).
class ToasterWall final : public kiln::Behaviour {
    KILN_COMPONENT(ToasterWall, kiln::Behaviour);  // fields: _speed, _timeOffset, _pause

public:
    /// Units the wall sinks (from its box at creation).
    float _pHeight() const { return _height; }
    /// Units currently sunk, 0 .. _pHeight().
    float _pOffset() const { return _offset; }

    static void Reflect(kiln::TypeBuilder<ToasterWall>& type);

protected:
    void Awake() override;

private:
    kiln::Routine MoveLoop();
    kiln::Routine MoveTo(float target);

    float _speed = 1.0f;       // units per second
    float _timeOffset = 0.0f;  // seconds
    float _pause = 1.0f;       // seconds
    kiln::Ref<kiln::Rigidbody> _rigidbody;
    float _height = 0.0f;
    kiln::Vector3 _initPos;
    kiln::Quaternion _initRot = kiln::Quaternion::identity();
    float _offset = 0.0f;
};
