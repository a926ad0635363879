/*
 * Turns trigger contacts into one report per racer and gives bots a scattered point to steer for.
 * Awake publishes this object as the instance and its transform to Character; OnDestroy takes both
 * back. A contact goes from OnTriggerEnter, which filters and records it, to ReportAfter, which
 * hands it to the race controller.
 */
#include "game/race/FinishLine.h"

#include "game/race/GameController.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/StaticRef.h"

#include "game/character/Character.h"

#include <algorithm>

namespace {

kiln::StaticRef<FinishLine>& Instance() {
    static kiln::StaticRef<FinishLine> instance;
    return instance;
}

}  // namespace

void FinishLine::Reflect(kiln::TypeBuilder<FinishLine>& type) {
    type.Field("_particles", &FinishLine::_particles)
        .Field("_pathFindingTarget", &FinishLine::_pathFindingTarget)
        .Field("_overviewCam", &FinishLine::_overviewCam)
        .Field("_collider", &FinishLine::_collider);
}

FinishLine* FinishLine::_pInstance() { return Instance().Get(); }

void FinishLine::Awake() {
    Instance() = kiln::Ref<FinishLine>(this);
    Character::_pFinishLine(&transform());
}

void FinishLine::OnDestroy() {
    // A newer finish line may already have registered itself; its registration must survive the
    // end of this one.
    if (Instance().Get() != this) return;
    Instance() = kiln::Ref<FinishLine>();
    if (Character::_pFinishLine() == &transform()) Character::_pFinishLine(nullptr);
}

kiln::Vector3 FinishLine::GetPathFindingDestination() const {
    const kiln::Transform* target = _pathFindingTarget.Get();
    const kiln::Vector3 base = target ? target->position() : transform().position();
    // A draw of 0.5 shifts the goal 2.5 units along this line's right axis, even when the base is
    // the separate target.
    const float u = kiln::Random::Range(-1.0f, 1.0f);
    return base + transform().right() * (u * PATH_FINDING_DESTINATION_RANDOM_OFFSET);
}

kiln::Transform* FinishLine::_pOverviewCam() const { return _overviewCam.Get(); }

kiln::BoxCollider* FinishLine::_pCollider() const { return _collider.Get(); }

void FinishLine::OnTriggerEnter(kiln::Collider& other) {
    Character* character = Character::GetCharacter(&other);
    if (!character) return;
    const kiln::Ref<Character> ref(character);
    const bool known = std::any_of(_charactersFinished.begin(), _charactersFinished.end(),
                                   [&](const kiln::Ref<Character>& c) { return c.IsSame(ref); });
    if (known) return;
    // Recorded before the delayed report starts, so a racer's second collider entering during a
    // bot's 0.3 s wait is ignored.
    _charactersFinished.push_back(ref);
    const bool isPlayer = character->_pType() == eCharacterType::Player;
    if (isPlayer)
        if (kiln::ParticleSystem* particles = _particles.Get()) particles->Play();
    StartRoutine(ReportAfter(ref, isPlayer ? 0.0f : BOT_REPORT_DELAY));
}

// The racer travels as a handle and is resolved after the wait, as is the controller, because
// either may be gone by then.
kiln::Routine FinishLine::ReportAfter(kiln::Ref<Character> character, float delaySeconds) {
    if (delaySeconds > 0.0f) co_await kiln::WaitSeconds{delaySeconds};
    Character* racer = character.Get();
    GameController* controller = GameController::_pInstance();
    if (racer && controller) controller->OnCharacterReachedFinishLine(*racer);
}
