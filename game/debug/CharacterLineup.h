#pragma once

#include "engine/core/Behaviour.h"

/// Dresses the racers of a look-at scene (content/Scenes/dev/) so every hat,
/// skin and finish pose shows at once: racer i wears hat i (None included),
/// skin i + 1 and is named after its hat; every third dances, every third
/// after that sulks. Nothing in the game refers to it.
class CharacterLineup final : public kiln::Behaviour {
    KILN_COMPONENT(CharacterLineup, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<CharacterLineup>& type);

protected:
    void Start() override;
};
