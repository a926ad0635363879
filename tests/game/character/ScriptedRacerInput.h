#pragma once

#include "game/character/ICharacterInput.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"

/// A racer's input that the test writes: the stick and the jump button.
class ScriptedRacerInput final : public kiln::Behaviour, public ICharacterInput {
    KILN_COMPONENT(ScriptedRacerInput, kiln::Behaviour);

public:
    kiln::Vector2 stick;
    bool jump = false;
    kiln::Vector2 _pJoystick() const override { return stick; }
    bool _pJumpPressed() const override { return jump; }
};
