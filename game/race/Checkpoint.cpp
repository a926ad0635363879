/*
 * Builds a trigger box between two flags when the object wakes and records the gate as the last
 * checkpoint of a racer who enters it. The physics callback on the child detector finds the racer
 * and raises an event, and the checkpoint's handler answers it with sound, spinning flags and the
 * new respawn point.
 */
#include "game/race/Checkpoint.h"

#include "game/race/CheckpointFlag.h"
#include "game/race/RaceLog.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Debug.h"

#include "game/character/Character.h"
#include "presentation/sound/SoundFacade.h"

#include <cmath>

void Checkpoint::Reflect(kiln::TypeBuilder<Checkpoint>& type) {
    type.Field("_flagL", &Checkpoint::_flagL).Field("_flagR", &Checkpoint::_flagR);
}

void Checkpoint::CharacterDetector::OnTriggerEnter(kiln::Collider& other) {
    if (Character* character = Character::GetCharacter(&other)) _OnCharacterEnter.Invoke(*character);
}

Checkpoint::CharacterDetector* Checkpoint::_pDetector() const { return _detector.Get(); }

void Checkpoint::Awake() {
    // Set before the flags are checked, so the early return below still leaves a usable respawn
    // point.
    _respawnPosition = transform().position();
    const CheckpointFlag* left = _flagL.Get();
    const CheckpointFlag* right = _flagR.Get();
    if (!left || !right) {
        kiln::Debug::LogError("[Checkpoint] Awake: " + race_log::Where(*this) +
                                  ": needs both flags (_flagL, _flagR); this gate has no trigger",
                              this);
        return;
    }
    const kiln::Vector3 l = left->transform().position();
    const kiln::Vector3 r = right->transform().position();
    // For flags 3 apart in x and 4 in z, the box below is 5 long and turned by about -53 degrees
    // around y.
    const kiln::Vector3 d = r - l;
    const kiln::Vector3 midpoint = (l + r) * 0.5f;

    kiln::GameObject* go = kiln::GameObject::Create("collider");
    kiln::Transform& t = go->transform();
    t.SetParent(&transform(), false);
    t.SetPosition(midpoint);
    // Local x runs from flag to flag, so the box's length is the gate's width.
    t.SetRotation(kiln::Quaternion::Euler(0.0f, -std::atan2(d.z, d.x) * kiln::Mathf::Rad2Deg, 0.0f));
    t.SetLocalScale({d.magnitude(), TRIGGER_HEIGHT, TRIGGER_DEPTH});

    auto* box = go->AddComponent<kiln::BoxCollider>();
    box->SetIsTrigger(true);
    // Raising the centre by half the height puts the box's bottom at the child's origin; a box of
    // height 1 gets a local centre of 0.5, which the scale then stretches.
    box->SetCenter({0.0f, box->size().y * 0.5f, 0.0f});   // stands on the line between the flags

    CharacterDetector* detector = go->AddComponent<CharacterDetector>();
    _detector = detector;
    _detectorSubscription =
        detector->_OnCharacterEnter.Subscribe([this](Character& character) { CharacterDetector_OnCharacterEnter(character); });
    _respawnPosition = midpoint;
}

void Checkpoint::CharacterDetector_OnCharacterEnter(Character& character) {
    // Keeps a racer who re-enters, or whose several colliders enter in turn, from setting off the
    // effects again. After another checkpoint has taken over, this one responds anew.
    if (character._pLastCheckpoint() == this) return;
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayOneShotSFX("FX_CHECKPOINT", &transform(), 0.0f);
    // Each flag is looked up again and tested, so one that has gone since Awake is skipped and the
    // checkpoint still counts.
    if (CheckpointFlag* flag = _flagL.Get()) flag->Spin();
    if (CheckpointFlag* flag = _flagR.Get()) flag->Spin();
    character._pLastCheckpoint(this);
}
