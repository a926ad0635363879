#pragma once

#include "engine/core/math/Vector2.h"

#include "game/data/GameEnums.h"

/// What a Character reads from its input component each frame and physics
/// step. The input component is a kiln::Behaviour that also implements this
/// interface; the character enables and disables it through the Behaviour
/// (disabled: no steering, no jump, no push-back). Calls come from the main
/// thread only.
class ICharacterInput {
public:
    virtual ~ICharacterInput() = default;

    /// The stick: x right, y forward, length at most 1.
    virtual kiln::Vector2 _pJoystick() const = 0;
    /// Whether a jump is wanted this frame.
    virtual bool _pJumpPressed() const = 0;
    /// Set for bots from their tournament entrant; the player's input ignores it.
    virtual void _pSkillLevel(eSkillLevel level) { (void)level; }
};
