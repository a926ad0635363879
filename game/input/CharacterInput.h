#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Vector2.h"
#include "engine/runtime/Routine.h"

#include "game/character/ICharacterInput.h"

/// The stick-and-jump source of a character. Enabling and disabling the
/// component is how racers are started and stopped: disabling zeroes the
/// stick and releases jump. Main thread only.
class CharacterInput : public kiln::Behaviour, public ICharacterInput {
    KILN_COMPONENT(CharacterInput, kiln::Behaviour);

public:
    /// x right, y forward on the course (world z).
    kiln::Vector2 _pJoystick() const override { return _joystick; }
    /// Clamped to length 1.
    void _pJoystick(kiln::Vector2 joystick);
    bool _pJumpPressed() const override { return _jumpPressed; }
    void _pJumpPressed(bool pressed) { _jumpPressed = pressed; }

    /// Jump is held for this frame and released in the next one.
    void Jump();

    static void Reflect(kiln::TypeBuilder<CharacterInput>& type);

protected:
    void OnEnable() override {}
    /// Zeroes the stick and releases jump; overrides call this first.
    void OnDisable() override;
    void OnDrawGizmos() override;

private:
    kiln::Routine ReleaseJumpNextFrame();

    kiln::Vector2 _joystick;
    bool _jumpPressed = false;
    kiln::RoutineHandle _releaseJump;
};
