/*
 * Walks an actor home as a small state machine. OnUpdate ticks the current state: the unset step
 * waits for an actor and a non-zero home, and the moving step watches for arrival. While a brain
 * is present, state changes go through SwitchToState, which resets the timer and does the entry
 * work.
 */
#include "actors/behaviours/BehaveReturnHome.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/Time.h"

std::int32_t BehaveReturnHome::_pBehaviourType() const { return static_cast<std::int32_t>(eBehaviourCore::RETURN_HOME); }

void BehaveReturnHome::OnUpdate() {
    // Without a brain there is no movement to stop, so the fields are reset directly and not
    // through SwitchToState.
    if (!_pOwnerBrain().Get()) {
        _stateCurrent = STATE::RH_UNSET;
        _timerState = 0.0f;
        return;
    }
    _timerState += kiln::Time::deltaTime();
    switch (_stateCurrent) {
        case STATE::RH_UNSET: UpdateUnset(); break;
        case STATE::RH_MOVING: UpdateMoving(); break;
        default: break;
    }
}

void BehaveReturnHome::OnShutdown() {
    if (_stateCurrent != STATE::RH_UNSET) SwitchToState(STATE::RH_UNSET);
}

void BehaveReturnHome::OnPause() {
    if (_stateCurrent != STATE::RH_UNSET) SwitchToState(STATE::RH_UNSET);
}

void BehaveReturnHome::SwitchToState(STATE stateNew) {
    _timerState = 0.0f;
    _stateCurrent = stateNew;
    // Finish clears the owner brain, so it is taken first.
    BrainActorBase* brain = _pOwnerBrain().Get();
    switch (stateNew) {
        case STATE::RH_MOVING:
            _hasMoved = false;
            CreateMovementTowards();
            break;
        case STATE::RH_FINISHED: {
            PelkoActor::ActorLogicBase* owner = brain ? brain->_pOwnerActor().Get() : nullptr;
            if (_destroyOnArrival && owner) {
                // Finish is not called on this path. The state stays RH_FINISHED, for which
                // OnUpdate has no step.
                owner->ReturnActor();
            } else {
                Finish();
                if (brain) brain->PushBehaviour(static_cast<std::int32_t>(eBehaviourCore::USE_DEFAULT), eBType::MOVE, false, nullptr);
            }
            break;
        }
        case STATE::RH_UNSET:
            _homePos = kiln::Vector3::zero();
            if (brain) brain->StopAllMovement(false);
            break;
        default:
            break;
    }
}

void BehaveReturnHome::UpdateUnset() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain || !brain->_pOwnerActor().Get()) return;
    _homePos = brain->_pHomePosition();
    if (_homePos != kiln::Vector3::zero()) SwitchToState(STATE::RH_MOVING);
}

void BehaveReturnHome::UpdateMoving() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (brain->_pIsAtCurrentDestination()) {
        SwitchToState(STATE::RH_FINISHED);
        return;
    }
    const PelkoActor::ActorLogicBase* owner = brain->_pOwnerActor().Get();
    const bool moving = owner && owner->_pIsMoving();
    // Standing still counts as a halt only once movement has been seen, as the actor may not move
    // at once after an order. Readings of still, moving, still re-enter RH_MOVING on the third
    // update, which clears the flag and issues the order again.
    if (!_hasMoved) {
        _hasMoved = moving;
    } else if (!moving) {
        SwitchToState(STATE::RH_MOVING);
    }
}

void BehaveReturnHome::CreateMovementTowards() {
    if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->TryIssueMoveOrder(_homePos, 1.0f);
}
