/*
 * Walks the owner to a stored point as a small state machine driven by OnUpdate: unset until a
 * point exists, moving until the brain reports arrival, then finished, which pops the behaviour.
 * SwitchToState carries the side effects, issuing the order, stopping the actor or calling Finish.
 * The owner must be set before InitialiseData, or the start health keeps its previous value.
 */
#include "actors/behaviours/BehaveMoveToPosition.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/Time.h"

std::int32_t BehaveMoveToPosition::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::MOVE_TO_POSIITON);
}

void BehaveMoveToPosition::InitialiseData(const std::vector<float>*) {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain) return;
    if (const PelkoActor::ActorLogicBase* owner = brain->_pOwnerActor().Get()) _healthOnStart = owner->_pHealth();
}

void BehaveMoveToPosition::OnUpdate() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain) {
        _stateCurrent = STATE::MTP_UNSET;
        _timerState = 0.0f;
        return;
    }
    _timerState += kiln::Time::deltaTime();
    if (_stateCurrent == STATE::MTP_FINISHED) return;
    const PelkoActor::ActorLogicBase* owner = brain->_pOwnerActor().Get();
    // Any difference counts, so healing ends the walk just as a hit does.
    const bool damaged = _finishOnDamage && owner && owner->_pHealth() != _healthOnStart;
    const bool threatened = _finishOnThreat && brain->_pHasTargetValid();
    // Tested before the state is looked at, so the behaviour can end even while it still waits for
    // a point.
    if (damaged || threatened) {
        SwitchToState(STATE::MTP_FINISHED);
        return;
    }
    switch (_stateCurrent) {
        case STATE::MTP_UNSET: UpdateUnset(); break;
        case STATE::MTP_MOVING: UpdateMoving(); break;
        default: break;
    }
}

void BehaveMoveToPosition::OnShutdown() {
    // The guard makes a repeated shutdown harmless: once unset, no second stop order reaches the
    // brain.
    if (_stateCurrent != STATE::MTP_UNSET) SwitchToState(STATE::MTP_UNSET);
}

void BehaveMoveToPosition::OnPause() {
    // The point survives the pause, so the first update after resuming finds it in the unset state
    // and orders the walk again.
    if (_stateCurrent != STATE::MTP_UNSET) SwitchToState(STATE::MTP_UNSET);
}

void BehaveMoveToPosition::SwitchToState(STATE stateNew) {
    _timerState = 0.0f;
    _stateCurrent = stateNew;
    switch (stateNew) {
        case STATE::MTP_MOVING:
            _hasMoved = false;
            CreateMovementTowards();
            break;
        case STATE::MTP_FINISHED:
            // Cleared before Finish, because the pop can return this instance to the pool; a
            // leftover point would send its next user there.
            _moveToPos = kiln::Vector3::zero();
            Finish();
            break;
        case STATE::MTP_UNSET:
            if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->StopAllMovement(false);
            break;
        default:
            break;
    }
}

void BehaveMoveToPosition::UpdateUnset() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (brain && brain->_pOwnerActor().Get() && _moveToPos != kiln::Vector3::zero()) SwitchToState(STATE::MTP_MOVING);
}

void BehaveMoveToPosition::UpdateMoving() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (brain->_pIsAtCurrentDestination()) {
        SwitchToState(STATE::MTP_FINISHED);
        return;
    }
    const PelkoActor::ActorLogicBase* owner = brain->_pOwnerActor().Get();
    const bool moving = owner && owner->_pIsMoving();
    // An actor may not be moving yet just after an order. Standing still therefore counts as an
    // interruption, and brings a new order, only once movement has been seen.
    if (!_hasMoved) {
        _hasMoved = moving;
    } else if (!moving) {
        SwitchToState(STATE::MTP_MOVING);
    }
}

void BehaveMoveToPosition::CreateMovementTowards() {
    if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->TryIssueMoveOrder(_moveToPos, 1.0f);
}
