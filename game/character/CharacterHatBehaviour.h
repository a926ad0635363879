#pragma once

#include "engine/core/Behaviour.h"

#include "game/data/GameEnums.h"

/// Marks one hat model under a character; the character shows the one whose
/// _pHat matches the hat worn.
class CharacterHatBehaviour final : public kiln::Behaviour {
    KILN_COMPONENT(CharacterHatBehaviour, kiln::Behaviour);   // fields: _hat

public:
    eHat _pHat() const { return _hat; }

    static void Reflect(kiln::TypeBuilder<CharacterHatBehaviour>& type);

private:
    eHat _hat = eHat::None;
};
