/*
 * Holds the owner within a distance band around its target, using one standing and two moving
 * states. OnUpdate advances the timer and runs the handler of the current state, which compares
 * the distance with the band's edges and middle. SwitchToState then issues the matching order or
 * stops the actor. While the actor keeps walking in one state its order stays as issued, even if
 * the target moves.
 */
#include "actors/behaviours/BehaveMoveWithinRange.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/Time.h"

bool BehaveMoveWithinRange::_pShouldUpdate() const {
    return BehaveBase::_pShouldUpdate() && _pAllegiance() != PelkoActor::eAllegiance::NEUTRAL;
}

std::int32_t BehaveMoveWithinRange::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::MOVE_WITHIN_RANGE);
}

void BehaveMoveWithinRange::InitialiseData(const std::vector<float>*) {
    // With edges 10 and 30 this gives 10 + 20 * 0.5 = 20. It is worked out at each push, so a
    // change to the edges afterwards would leave the middle stale.
    _rangeMid = _rangeMin + (_rangeMax - _rangeMin) * 0.5f;
}

void BehaveMoveWithinRange::OnUpdate() {
    if (!_pOwnerBrain().Get()) {
        // With no brain there is nobody to send a stop order to, so the fields are reset directly
        // instead of through SwitchToState.
        _stateCurrent = STATE::MWR_UNSET;
        _timerState = 0.0f;
        return;
    }
    _timerState += kiln::Time::deltaTime();
    switch (_stateCurrent) {
        case STATE::MWR_UNSET: UpdateUnset(); break;
        case STATE::MWR_STANDING: UpdateStanding(); break;
        case STATE::MWR_MOVING_TOWARDS: UpdateMovingTowards(); break;
        case STATE::MWR_MOVING_AWAY: UpdateMovingAway(); break;
        default: break;
    }
}

void BehaveMoveWithinRange::OnShutdown() {
    if (_stateCurrent != STATE::MWR_UNSET) SwitchToState(STATE::MWR_UNSET);
}

void BehaveMoveWithinRange::OnPause() {
    if (_stateCurrent != STATE::MWR_UNSET) SwitchToState(STATE::MWR_UNSET);
}

void BehaveMoveWithinRange::SwitchToState(STATE stateNew) {
    _timerState = 0.0f;
    _stateCurrent = stateNew;
    if (stateNew == STATE::MWR_MOVING_AWAY) {
        CreateMovementAway();
    } else if (stateNew == STATE::MWR_MOVING_TOWARDS) {
        CreateMovementTowards();
    } else if (BrainActorBase* brain = _pOwnerBrain().Get()) {
        brain->StopAllMovement(false);
    }
}

void BehaveMoveWithinRange::UpdateUnset() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (brain && brain->_pOwnerActor().Get()) SwitchToState(STATE::MWR_STANDING);
}

void BehaveMoveWithinRange::UpdateStanding() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain->_pHasTarget()) return;
    const float dist = brain->_pTargetInfo()._distToTarget;
    // Both edges belong to the band: at exactly 10 or 30 the actor stays where it is.
    if (dist > _rangeMax) {
        SwitchToState(STATE::MWR_MOVING_TOWARDS);
    } else if (dist < _rangeMin) {
        SwitchToState(STATE::MWR_MOVING_AWAY);
    }
}

void BehaveMoveWithinRange::UpdateMovingTowards() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain->_pHasTarget()) {
        SwitchToState(STATE::MWR_STANDING);
        return;
    }
    const float dist = brain->_pTargetInfo()._distToTarget;
    // The near edge is tested first because any distance below it is also below the middle. With
    // the defaults, an approach from 35 goes on until the distance drops under 20, and a target
    // that suddenly comes within 10 turns it into a retreat.
    if (dist < _rangeMin) {
        SwitchToState(STATE::MWR_MOVING_AWAY);
    } else if (dist < _rangeMid) {
        SwitchToState(STATE::MWR_STANDING);
    } else if (!brain->_pIsMoving() && _timerState >= _cTimeBeforePathRePlan) {
        SwitchToState(STATE::MWR_MOVING_TOWARDS);
    }
}

void BehaveMoveWithinRange::UpdateMovingAway() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain->_pHasTarget()) {
        SwitchToState(STATE::MWR_STANDING);
        return;
    }
    const float dist = brain->_pTargetInfo()._distToTarget;
    // Mirrors the approach: a retreat from 8 ends once the distance passes 20. The far edge is
    // tested first, since a jump from below 20 to 35 in one update must lead to an approach, not
    // to standing.
    if (dist > _rangeMax) {
        SwitchToState(STATE::MWR_MOVING_TOWARDS);
    } else if (dist > _rangeMid) {
        SwitchToState(STATE::MWR_STANDING);
    } else if (!brain->_pIsMoving() && _timerState >= _cTimeBeforePathRePlan) {
        SwitchToState(STATE::MWR_MOVING_AWAY);
    }
}

void BehaveMoveWithinRange::CreateMovementTowards() {
    BrainActorBase* brain = _pOwnerBrain().Get();
    if (brain && brain->_pHasTarget()) brain->TryIssueMoveOrder(brain->_pTargetInfo()._positionFloor, 1.0f);
}

void BehaveMoveWithinRange::CreateMovementAway() {
    BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain || !brain->_pHasTarget()) return;
    const TargetInfo info = brain->_pTargetInfo();
    // The goal lies on the actor's side of the target, _rangeMax away from it: with the actor at x
    // = 0, the target at x = 5 and direction +1, it is 5 - 30 = -25. The walk normally stops
    // sooner, past the middle of the band.
    brain->TryIssueMoveOrder(info._positionFloor - info._dirToTarget * _rangeMax, 1.0f);
}
