/*
 * Chases the brain's current target by switching between standing and moving. OnUpdate refreshes
 * the target reference, then runs the handler of the current state; SwitchToState resets the timer
 * and either issues a move order or stops the actor. Entering the moving state again is how a path
 * is re-planned.
 */
#include "actors/behaviours/BehaveMoveToTarget.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/Time.h"

bool BehaveMoveToTarget::_pShouldUpdate() const {
    return BehaveBase::_pShouldUpdate() && _pAllegiance() != PelkoActor::eAllegiance::NEUTRAL;
}

std::int32_t BehaveMoveToTarget::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::MOVE_TO_TARGET);
}

void BehaveMoveToTarget::OnUpdate() {
    BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain) {
        _stateCurrent = eState::MTT_UNSET;
        _timerState = 0.0f;
        return;
    }
    _timerState += kiln::Time::deltaTime();
    // Fetched anew on each update, so a lost or changed target is noticed before the state handler
    // runs.
    _targetActor = brain->_pHasTarget() ? brain->_pTargetInfo()._actorTarget : kiln::Ref<PelkoActor::ActorLogicBase>();
    switch (_stateCurrent) {
        case eState::MTT_UNSET: UpdateUnset(); break;
        case eState::MTT_STANDING: UpdateStanding(); break;
        case eState::MTT_MOVING_TOWARDS: UpdateMovingTowards(); break;
        default: break;
    }
}

void BehaveMoveToTarget::OnShutdown() {
    if (_stateCurrent != eState::MTT_UNSET) SwitchToState(eState::MTT_UNSET);
}

void BehaveMoveToTarget::OnPause() {
    if (_stateCurrent != eState::MTT_UNSET) SwitchToState(eState::MTT_UNSET);
}

void BehaveMoveToTarget::SwitchToState(eState stateNew) {
    _timerState = 0.0f;
    _stateCurrent = stateNew;
    if (stateNew == eState::MTT_MOVING_TOWARDS) {
        // The order may be skipped when the target is gone; the state is still moving then, and
        // the next update returns it to standing.
        CreateMovementTowards();
    } else if (BrainActorBase* brain = _pOwnerBrain().Get()) {
        brain->StopAllMovement(false);
    }
}

void BehaveMoveToTarget::UpdateUnset() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    // Standing is entered first, which also stops the actor. The distance is tested on the next
    // update, so a chase begins one update later at the earliest.
    if (brain && brain->_pOwnerActor().Get()) SwitchToState(eState::MTT_STANDING);
}

void BehaveMoveToTarget::UpdateStanding() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (brain->_pHasTarget() && brain->_pTargetInfo()._distToTarget > _rangeToAimFor) {
        SwitchToState(eState::MTT_MOVING_TOWARDS);
    }
}

void BehaveMoveToTarget::UpdateMovingTowards() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    const PelkoActor::ActorLogicBase* target = _targetActor.Get();
    if (!brain->_pHasTarget() || !target) {
        SwitchToState(eState::MTT_STANDING);
        return;
    }
    // The stop range is shorter than the start range so the actor does not flicker between states:
    // with 0.5 it starts beyond 0.5 and stops below about 0.33, and in between it keeps its state.
    if (brain->_pTargetInfo()._distToTarget < _rangeToAimFor * 0.6666667f) {
        SwitchToState(eState::MTT_STANDING);
        return;
    }
    // The timer runs from the last order, not from the moment of stopping: an actor that walked
    // for 4 s and then halts is re-planned at once.
    const bool stoodTooLong = !brain->_pIsMoving() && _timerState >= TIME_BEFORE_PATH_REPLAN;
    // Drift is measured from the target's place at the last order, so slow steps add up: four
    // moves of 0.25 in one direction reach 1.0 and trigger a new path.
    const bool targetDrifted = kiln::Vector3::Distance(target->_pPosition(), _posAtPathPlanTarget) >= _replanDist;
    if (stoodTooLong || targetDrifted) SwitchToState(eState::MTT_MOVING_TOWARDS);
}

void BehaveMoveToTarget::CreateMovementTowards() {
    BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain || !brain->_pHasTarget()) return;
    const PelkoActor::ActorLogicBase* target = brain->_pTargetInfo()._actorTarget.Get();
    if (!target) return;
    const kiln::Vector3 pos = target->_pPosition();
    brain->TryIssueMoveOrder(pos, 1.0f);
    _posAtPathPlanTarget = pos;
}
