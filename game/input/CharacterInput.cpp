/*
 * Holds the stick and the jump flag that a character reads, with the stick kept within length 1
 * and a jump that releases itself a frame later.
 */
#include "game/input/CharacterInput.h"

#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/Gizmos.h"

void CharacterInput::Reflect(kiln::TypeBuilder<CharacterInput>& type) { (void)type; }

void CharacterInput::_pJoystick(kiln::Vector2 joystick) {
    // Only longer input is scaled: (3, 4) becomes (0.6, 0.8), while (0.3, 0) keeps its partial
    // push.
    if (joystick.sqrMagnitude() > 1.0f) joystick = joystick.normalized();
    _joystick = joystick;
}

void CharacterInput::Jump() {
    _jumpPressed = true;
    // Without the stop, a release still pending from an earlier jump could clear this one too
    // early.
    StopRoutine(_releaseJump);
    _releaseJump = StartRoutine(ReleaseJumpNextFrame());
}

kiln::Routine CharacterInput::ReleaseJumpNextFrame() {
    co_await kiln::NextFrame{};
    _jumpPressed = false;
}

void CharacterInput::OnDisable() {
    _joystick = kiln::Vector2();
    _jumpPressed = false;
}

void CharacterInput::OnDrawGizmos() {
    const kiln::Vector3 from = transform().position() + kiln::Vector3(0.0f, 1.0f, 0.0f);
    kiln::Gizmos::SetColor(kiln::Color(0.0f, 1.0f, 0.0f, 1.0f));
    kiln::Gizmos::DrawLine(from, from + kiln::Vector3(_joystick.x, 0.0f, _joystick.y) * 2.0f);
}
