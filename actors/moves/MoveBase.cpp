/*
 * Runs the life of a single move: Start resets the timer and flags, Update splits into waiting and
 * playing work, and Finish or Abort stops it through OnFinishAndAbort. Links are kept in both
 * directions, so that a move can tell from its predecessors when its turn has come. Stopping here
 * does not notify the move system, which checks the state itself.
 */
#include "actors/moves/MoveBase.h"

#include "actors/moves/MovementSystemBase.h"

#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorVisualBase.h"

#include "engine/anim/Animator.h"
#include "engine/runtime/Time.h"

#include <algorithm>

namespace PelkoActor {

MoveBase::MoveBase(MovementSystemBase* movementSystem) : _movementSystem(movementSystem) {
    if (!movementSystem) return;
    _actorOwnerLogic = movementSystem->_pActorLogic();
    _actorOwnerVis = movementSystem->_pActorVisual();
}

bool MoveBase::_pSystemsCheckFull() const { return _pHasOwnerValid() && _pHasMoveSysValid() && _pHasAnimatorValid(); }

bool MoveBase::_pHasAnimatorValid() const { return _pHasMoveSysValid() && _movementSystem->_pHasAnimatorValid(); }

bool MoveBase::_pHasOwnerValid() const {
    const ActorLogicBase* logic = _actorOwnerLogic.Get();
    return logic && _actorOwnerVis && (logic->_pIsAlive() || logic->_pIsInUse());
}

// Update goes by _isPlaying, so an override that skips this base call leaves the move in its
// waiting branch.
bool MoveBase::Start(const Params&) {
    _timeSinceStart = 0.0f;
    _isPlaying = true;
    _firstUpdatePlaying = true;
    _hasBeenAborted = false;
    return true;
}

void MoveBase::Abort() {
    if (!_pCanAbort()) return;
    // Marked first, so that an OnFinishAndAbort override can tell an abort from a normal finish.
    _hasBeenAborted = true;
    OnFinishAndAbort();
}

void MoveBase::UpdatePlaying() { _timeSinceStart += kiln::Time::deltaTime(); }

bool MoveBase::ShouldStart() const {
    // One ready predecessor is enough; without predecessors the answer is false, so a chain head
    // needs an override to start by itself.
    for (const MoveBase* previous : _movesPrevious)
        if (previous && previous->_pIsPlaying() && !previous->_pHasBeenAborted() && previous->_pHasCompleted()) return true;
    return false;
}

void MoveBase::_pMoveNext(MoveBase* next) {
    if (!next || std::find(_movesNext.begin(), _movesNext.end(), next) != _movesNext.end()) return;
    _movesNext.push_back(next);
    next->_pMovePrevious(this);
}

void MoveBase::_pMovePrevious(MoveBase* previous) {
    if (std::find(_movesPrevious.begin(), _movesPrevious.end(), previous) == _movesPrevious.end())
        _movesPrevious.push_back(previous);
}

kiln::Animator* MoveBase::_pAnimator() const {
    if (!_pHasMoveSysValid() || !_pHasAnimatorValid()) return nullptr;
    return _movementSystem->_pAnimatorOwner();
}

void MoveBase::Update() {
    if (!_isPlaying) {
        UpdateWaitingToStart();
        return;
    }
    UpdatePlaying();
    // Cleared after UpdatePlaying, which can thus still see that this is its first run.
    _firstUpdatePlaying = false;
}

void MoveBase::FixedUpdate() {
    if (_isPlaying) FixedUpdatePlaying();
}

void MoveBase::LateUpdate() {
    if (_isPlaying) LateUpdatePlaying();
}

}  // namespace PelkoActor
