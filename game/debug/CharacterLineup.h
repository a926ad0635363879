#pragma once

#include "engine/core/Behaviour.h"

/// Dresses the racers of a look-at scene (content/Scenes/dev/) so every hat,
/// skin, marker and finish pose shows at once: racer i wears hat i (None
/// included), skin i + 1 and is named after its hat, its marker shows place i
/// of 3 qualifying places; every third dances, every sixth sulks, and every
/// fourth is shoved to and fro so its body sways. Nothing in the game refers
/// to it.
class CharacterLineup final : public kiln::Behaviour {
    KILN_COMPONENT(CharacterLineup, kiln::Behaviour);

public:
    static constexpr float SHOVE_PERIOD = 1.2f;   // seconds of game time
    static constexpr float SHOVE_IMPULSE = 2.5f;

    static void Reflect(kiln::TypeBuilder<CharacterLineup>& type);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool _markersShown = false;
    float _nextShove = 0.0f;
    float _shoveSign = 1.0f;
};
