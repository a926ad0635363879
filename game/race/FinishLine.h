#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Routine.h"

#include <vector>

namespace kiln {
class BoxCollider;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace kiln

class Character;

/// The finish of a race scene: a box trigger (on this object) that reports
/// each arriving racer once to the race controller, the bots' path-finding
/// goal, and the point where the intro camera pan starts.
///
/// Arrival, when any collider enters the trigger:
///  1. the collider's character (Character::GetCharacter) is looked up;
///     colliders of no racer, and racers already in, are ignored;
///  2. the racer is appended to _pCharactersFinished(); for the player's
///     racer the particles play;
///  3. GameController::OnCharacterReachedFinishLine hears of it at once for
///     the player, after 0.3 s of game time for a bot (a racer destroyed in
///     the meantime is not reported; without a controller nothing is).
///
/// _pInstance() is set at creation and cleared when this one is destroyed;
/// the transform is also handed to Character::_pFinishLine (push-backs stop
/// near the line). Main thread only.
class FinishLine final : public kiln::Behaviour {
    KILN_COMPONENT(FinishLine, kiln::Behaviour);   // fields: _particles, _pathFindingTarget, _overviewCam, _collider

public:
    static constexpr float PATH_FINDING_DESTINATION_RANDOM_OFFSET = 5.0f;   // world units either side
    static constexpr float BOT_REPORT_DELAY = 0.3f;                         // seconds of game time

    /// The scene's finish line; nullptr when none. A loan.
    static FinishLine* _pInstance();

    /// The bots' goal: the path-finding target (this object when unset)
    /// moved along the line's right axis by a uniform draw in [-5, 5].
    kiln::Vector3 GetPathFindingDestination() const;
    /// Where the intro pan starts; nullptr when unset. A loan.
    kiln::Transform* _pOverviewCam() const;
    /// The box trigger; nullptr when unset. A loan.
    kiln::BoxCollider* _pCollider() const;
    /// Racers in order of arrival (handles; a destroyed racer tests absent).
    const std::vector<kiln::Ref<Character>>& _pCharactersFinished() const { return _charactersFinished; }

    static void Reflect(kiln::TypeBuilder<FinishLine>& type);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(kiln::Collider& other) override;

private:
    kiln::Routine ReportAfter(kiln::Ref<Character> character, float delaySeconds);

    kiln::Ref<kiln::ParticleSystem> _particles;
    kiln::Ref<kiln::Transform> _pathFindingTarget;
    kiln::Ref<kiln::Transform> _overviewCam;
    kiln::Ref<kiln::BoxCollider> _collider;
    std::vector<kiln::Ref<Character>> _charactersFinished;
};
