/*
 * Turns the actor towards its target on frame updates and, on physics steps, asks the brain for a
 * random attack when range, facing and timing allow. BehaveBase gates both hooks through
 * _pShouldUpdate, so neither runs without attacks. The attack test reads the forward vector the
 * brain reports, whoever turned the actor.
 */
#include "actors/behaviours/BehaveAttackMeleeCore.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"
#include "foundation/defines/GlobalDefines.h"

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace {
constexpr float kFacingTolerance = 0.15f;
}  // namespace

bool BehaveAttackMeleeCore::_pShouldUpdate() const { return BehaveBase::_pShouldUpdate() && _numMeleeAttacks > 0; }

std::int32_t BehaveAttackMeleeCore::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::ATTACK_MELEE_CORE);
}

void BehaveAttackMeleeCore::OnUpdate() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    PelkoActor::ActorLogicBase* owner = _pOwnerActor().Get();
    if (_numMeleeAttacks < 1 || !brain || !owner || brain->_pHasAttacksRanged() || !brain->_pHasTargetValid()) return;
    owner->_pForward((brain->_pTargetInfo()._positionTarget - brain->_pOurPos()).normalized());
}

void BehaveAttackMeleeCore::OnFixedUpdate() {
    BrainActorBase* brain = _pOwnerBrain().Get();
    if (_numMeleeAttacks < 1 || !brain || !brain->_pHasTargetValid()) return;
    const TargetInfo info = brain->_pTargetInfo();
    if (info._distToTarget > _rangeMelee) return;
    const kiln::Vector3 forward = brain->_pOurForward();
    // Height is ignored, and x and z are compared separately: with the target along (0, 0, 1), a
    // forward of (0.1, 0, 0.99) passes and (0.2, 0, 0.98) fails on x.
    const bool facing = GameDefines::GlobalDefines::IsApproximately(info._dirToTarget.x, forward.x, kFacingTolerance) &&
                        GameDefines::GlobalDefines::IsApproximately(info._dirToTarget.z, forward.z, kFacingTolerance);
    if (!facing) return;
    const float now = kiln::Time::time();
    // With a 3 s delay and a request at 10.0 s, a travelling actor is held back at 12.0 s and
    // passes at 13.0 s. Requests made while standing restart the delay too.
    if (!brain->_pIsAtCurrentDestination() && now - _timeOfLastRequest < _movingAttackDelay) return;
    _timeOfLastRequest = now;
    // Every attack the actor has can be drawn, the last one included.
    brain->RequestAttack(kiln::Random::Range(1, _numMeleeAttacks + 1));
}
