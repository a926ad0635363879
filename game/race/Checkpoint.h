#pragma once

#include "game/character/IRespawnPoint.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class Collider;
}

class Character;
class CheckpointFlag;

/// A gate between two flags that remembers where a fallen racer respawns.
///
/// At creation it builds a child "collider": a box trigger standing on the
/// line between the flags (local x from the left flag to the right one, as
/// long as they are apart, 5 units high, 1 deep) with a CharacterDetector.
/// The respawn point is the flags' midpoint. Without both flags one error
/// names the scene and object; the gate then has no trigger and its respawn
/// point is its own position.
///
/// A racer entering the trigger makes this its last checkpoint (bots and the
/// player alike, earlier gates too): the checkpoint sound plays and both
/// flags spin, unless this already was its last checkpoint.
class Checkpoint final : public kiln::Behaviour, public IRespawnPoint {
    KILN_COMPONENT(Checkpoint, kiln::Behaviour);   // fields: _flagL, _flagR

public:
    static constexpr float TRIGGER_HEIGHT = 5.0f;   // world units
    static constexpr float TRIGGER_DEPTH = 1.0f;

    /// The trigger on the checkpoint's "collider" child: raises
    /// _OnCharacterEnter with the racer of any collider entering it (colliders
    /// of no racer are ignored).
    class CharacterDetector final : public kiln::Behaviour {
        KILN_COMPONENT(Checkpoint::CharacterDetector, kiln::Behaviour);

    public:
        kiln::Event<Character&> _OnCharacterEnter;

    protected:
        void OnTriggerEnter(kiln::Collider& other) override;
    };

    kiln::Vector3 _pRespawnPosition() const override { return _respawnPosition; }
    /// The detector on the built child; nullptr without flags. A loan.
    CharacterDetector* _pDetector() const;

    static void Reflect(kiln::TypeBuilder<Checkpoint>& type);

protected:
    void Awake() override;

private:
    void CharacterDetector_OnCharacterEnter(Character& character);

    kiln::Ref<CheckpointFlag> _flagL;
    kiln::Ref<CheckpointFlag> _flagR;
    kiln::Vector3 _respawnPosition;
    kiln::Ref<CharacterDetector> _detector;
    kiln::Subscription _detectorSubscription;
};
