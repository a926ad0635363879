/*
 * Aims a non-player actor at its target on frame updates and requests its attack on physics steps
 * once the aim is close enough. Turning and firing are separate hooks, so the fire test measures
 * the facing the brain reports at that step, not the direction just assigned.
 */
#include "actors/behaviours/BehaveAttackRangedCore.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

bool BehaveAttackRangedCore::_pShouldUpdate() const {
    // A missing owner brain also reads as NEUTRAL, so this test fails for it as well.
    return BehaveBase::_pShouldUpdate() && _pAllegiance() != PelkoActor::eAllegiance::NEUTRAL;
}

std::int32_t BehaveAttackRangedCore::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::ATTACK_RANGED_CORE);
}

void BehaveAttackRangedCore::OnUpdate() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    PelkoActor::ActorLogicBase* owner = _pOwnerActor().Get();
    if (!brain || !owner || owner->_pIsPlayer() || !brain->_pHasTargetValid()) return;
    owner->_pForward((brain->_pTargetInfo()._positionTarget - brain->_pOurPos()).normalized());
}

void BehaveAttackRangedCore::OnFixedUpdate() {
    BrainActorBase* brain = _pOwnerBrain().Get();
    const PelkoActor::ActorLogicBase* owner = _pOwnerActor().Get();
    if (!brain || !owner || owner->_pIsPlayer() || !brain->_pHasTargetValid()) return;
    _dummyDir1 = brain->_pTargetInfo()._dirToTarget;
    _dummyDir2 = brain->_pOurForward();
    // Both directions go in with their y parts, so height can count here, unlike in the melee
    // facing test.
    if (kiln::Vector3::Angle(_dummyDir1, _dummyDir2) <= _cFireAngle) brain->RequestAttack(1);
}
