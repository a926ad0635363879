#pragma once

#include "engine/core/Behaviour.h"

/// Dresses the racers of a look-at scene (content/Scenes/dev/) so every hat,
/// skin, marker and finish pose shows at once: racer i wears hat i (None
/// included), skin i + 1 and is named after its hat. With _poses its marker
/// shows place i of 3 qualifying places, every third racer dances, every
/// sixth sulks and every fourth is shoved to and fro so its body sways. With
/// _testTournamentEntrants above 0 it starts a test tournament of that many
/// at creation, so a race controller later in the scene has a field to race.
/// Nothing in the game refers to it.
class CharacterLineup final : public kiln::Behaviour {
    KILN_COMPONENT(CharacterLineup, kiln::Behaviour);   // fields: _poses, _testTournamentEntrants

public:
    static constexpr float SHOVE_PERIOD = 1.2f;   // seconds of game time
    static constexpr float SHOVE_IMPULSE = 2.5f;

    static void Reflect(kiln::TypeBuilder<CharacterLineup>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool _poses = true;
    int _testTournamentEntrants = 0;
    bool _markersShown = false;
    float _nextShove = 0.0f;
    float _shoveSign = 1.0f;
};
