/*
 * Decides which single move of an actor plays, and drives it frame by frame. PlayMove requests
 * either start a chain head through StartMoveChain, wait in the queue or are refused; Update then
 * advances the playing chain, or when idle takes a queued request, or else lets the heads start
 * themselves. Everything turns on _moveActive: null means idle, and it is the only move that gets
 * the fixed and late updates. Bind has to come first, since without an owner logic component the
 * frame methods return at once.
 */
#include "actors/moves/MovementSystemBase.h"

#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorVisualBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"

#include "foundation/defines/GlobalDefines.h"

#include <limits>

namespace PelkoActor {
namespace {
// Doubles as the "nothing chosen" mark in CheckShouldStarts, so a chain head must not use this
// hash.
constexpr std::uint32_t kNoMove = GameDefines::GlobalDefines::INVALID_UID;
// The searches below start here and compare strictly, so a move with exactly this priority is
// never picked.
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
}  // namespace

MovementSystemBase::MovementSystemBase() = default;
MovementSystemBase::~MovementSystemBase() = default;

void MovementSystemBase::Bind(ActorVisualBase& visual) {
    if (!KILN_ASSERT(!_isBound, "bind a move system once, right after making it")) return;
    _isBound = true;
    _actorOwnerVisual = &visual;
    _actorOwnerLogic = visual.GetComponent<ActorLogicBase>();
    // Has to come last: each MoveBase constructor reads the logic and visual components from this
    // system, so moves made before the two lines above would keep empty references.
    SetUpMoveChains();
}

// This and the next two queries turn the move's permission round: a playing move controls whatever
// it does not allow. With the MoveBase defaults, which allow nothing, all three are true during a
// move; when idle all are false.
bool MovementSystemBase::_pMoveControllingMovement() const { return _moveActive && !_moveActive->_pAllowsMovement(); }
bool MovementSystemBase::_pMoveControllingOrientation() const {
    return _moveActive && !_moveActive->_pAllowsOrientation();
}
bool MovementSystemBase::_pMoveControllingInput() const { return _moveActive && !_moveActive->_pAllowsInput(); }
bool MovementSystemBase::_pIsAttacking() const { return _moveActive && _moveActive->_pIsAnAttack(); }
bool MovementSystemBase::_pIsJumping() const { return _moveActive && _moveActive->_pIsAJump(); }

std::uint32_t MovementSystemBase::_pCurrentMoveHash() const { return _moveActive ? _moveActive->_pHashId() : kNoMove; }
ActorLogicBase* MovementSystemBase::_pActorLogic() const { return _actorOwnerLogic.Get(); }
ActorVisualBase* MovementSystemBase::_pActorVisual() const { return _actorOwnerVisual.Get(); }
bool MovementSystemBase::_pHasAnimatorValid() const { return static_cast<bool>(_animatorOwner); }
kiln::Animator* MovementSystemBase::_pAnimatorOwner() const { return _animatorOwner.Get(); }
void MovementSystemBase::_pAnimatorOwner(kiln::Animator* animator) { _animatorOwner = animator; }

bool MovementSystemBase::IsPlayingMove(std::uint32_t moveHashId) const {
    return _moveActive && _moveActive->_pHashId() == moveHashId;
}

bool MovementSystemBase::AbortCurrentMove() {
    if (!_moveActive) return true;
    if (!_moveActive->_pCanAbort()) return false;
    _moveActive->Abort();
    _moveActive = nullptr;
    return true;
}

void MovementSystemBase::ForceStopAllMoves() {
    ClearMoveQueue();
    if (!_moveActive) return;
    MoveBase* playing = _moveActive;
    // Idle before Finish runs, so a Finish override that asks the system no longer finds this move
    // active. The queue is already empty by then, so a request made from there is not wiped.
    _moveActive = nullptr;
    playing->Finish();
}

// ---- Requests --------------------------------------------------------------------

bool MovementSystemBase::PlayMove(std::uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise,
                                  const MoveBase::Params& parameters) {
    if (!_moveActive) return StartMoveChain(hashId, parameters);
    const bool canAbort = _moveActive->_pCanAbort();
    // Both ways in need a move that can abort. Against a playing priority of 5, a request of 6
    // interrupts, while one of 5 does so only with abortCurrentIfPoss; otherwise it goes on to the
    // queue test.
    if ((_moveActive->_pPriority() < GetMovePriority(hashId) && canAbort) || (abortCurrentIfPoss && canAbort)) {
        AbortCurrentMove();
        return StartMoveChain(hashId, parameters);
    }
    if (queueOtherwise) {
        QueueMove(hashId, parameters);
        return true;
    }
    return false;
}

bool MovementSystemBase::StartMoveChain(std::uint32_t hashId, const MoveBase::Params& parameters) {
    const auto found = _moveChains.find(hashId);
    if (found == _moveChains.end()) {
        kiln::Debug::LogWarning(std::string(DEBUG_LOG_PREFIX) +
                                "StartMove - Move requested not present in dictionary. Move: " + GetMoveNameFromHash(hashId));
        return false;
    }
    MoveBase* head = found->second;
    if (!head) {
        kiln::Debug::LogWarning(std::string(DEBUG_LOG_PREFIX) +
                                "StartMove - Move requested has no chain antry. Move: " + GetMoveNameFromHash(hashId));
        // Drops the empty entry, so a later request for this hash gets the "not present" warning
        // instead.
        _moveChains.erase(found);
        return false;
    }
    // The head becomes active only once its Start agrees; a refusal leaves the system idle.
    if (!head->Start(parameters)) return false;
    _moveActive = head;
    return true;
}

void MovementSystemBase::QueueMove(std::uint32_t hashId, const MoveBase::Params& parameters) {
    // Keeps each hash at most once in the queue, so repeated requests cannot make it grow.
    for (MoveData& waiting : _moveQueue) {
        if (waiting._moveHash != hashId) continue;
        waiting._params = parameters;
        return;
    }
    _moveQueue.push_back(MoveData{hashId, parameters});
}

void MovementSystemBase::FindAndStartQueuedMove() {
    std::int32_t best = kLowest;
    int bestIndex = -1;
    for (int i = 0; i < static_cast<int>(_moveQueue.size()); ++i) {
        const std::int32_t priority = GetMovePriority(_moveQueue[static_cast<std::size_t>(i)]._moveHash);
        // The strict comparison lets the earliest of equal requests win: priorities 3, 7, 7 give
        // index 1.
        if (priority > best) {
            best = priority;
            bestIndex = i;
        }
    }
    if (bestIndex < 0) return;
    // Copied, because the erase below would invalidate a reference into the queue. The request is
    // gone before it starts, so one that its head refuses is not tried again.
    const MoveData request = _moveQueue[static_cast<std::size_t>(bestIndex)];
    _moveQueue.erase(_moveQueue.begin() + bestIndex);
    StartMoveChain(request._moveHash, request._params);
}

// ---- Frame -------------------------------------------------------------------------

void MovementSystemBase::UpdateChainStarts() {
    if (_moveActive || !_actorOwnerLogic || _moveChains.empty()) return;
    // Collected first: a waiting update may not change the chain map under the walk.
    std::vector<MoveBase*> heads;
    for (const auto& entry : _moveChains)
        if (entry.second) heads.push_back(entry.second);
    for (MoveBase* head : heads) head->Update();
}

void MovementSystemBase::CheckShouldStarts() {
    if (_moveActive || !_actorOwnerLogic || _moveChains.empty()) return;
    std::int32_t best = kLowest;
    std::uint32_t chosen = kNoMove;
    for (const auto& entry : _moveChains) {
        const MoveBase* head = entry.second;
        if (!head || !head->ShouldStart() || head->_pPriority() <= best) continue;
        best = head->_pPriority();
        // StartMoveChain looks this hash up in _moveChains, so a head must be stored under the
        // same hash that its _pHashId returns.
        chosen = head->_pHashId();
    }
    if (chosen != kNoMove) StartMoveChain(chosen, {});
}

void MovementSystemBase::UpdateCurrentChain() {
    if (!_actorOwnerLogic || !_moveActive) return;
    MoveBase* playing = _moveActive;
    playing->Update();
    // The update may have led to an abort, a stop or another PlayMove; going on would then finish
    // or replace a move that is no longer the active one.
    if (_moveActive != playing) return;   // the move ended or changed the system meanwhile
    if (!playing->_pHasMovesNext() || playing->_pHasBeenAborted()) {
        if (playing->_pHasCompleted() || playing->_pHasBeenAborted()) {
            _moveActive = nullptr;
            playing->Finish();
        }
        return;
    }
    MoveBase* candidate = nullptr;
    std::int32_t best = kLowest;
    for (MoveBase* next : playing->_pMovesNext()) {
        if (!next) continue;
        // A successor is not playing yet, so this runs its UpdateWaitingToStart, and what it
        // changes there already counts in the ShouldStart test below.
        next->Update();
        if (next->ShouldStart() && next->_pPriority() > best) {
            best = next->_pPriority();
            candidate = next;
        }
    }
    if (candidate) {
        // Finish must wait until the search is over: it clears the playing flag that the base
        // ShouldStart of the successors tests. With successors of priority 2 and 5 both ready, the
        // one of 5 takes over in this same frame.
        playing->Finish();
        _moveActive = candidate;
        (void)candidate->Start({});
    } else if (playing->_pHasCompleted()) {
        _moveActive = nullptr;
        playing->Finish();
    }
}

void MovementSystemBase::Update() {
    if (!_actorOwnerLogic) return;
    if (_moveActive) {
        // The branches exclude each other, so when a move ends here, a queued request waits for
        // the next Update.
        UpdateCurrentChain();
    } else if (_pHasQueuedMoves()) {
        FindAndStartQueuedMove();
    } else {
        UpdateChainStarts();
        // Runs after the waiting updates, so a condition they set can start a head in the same
        // frame. It tests _moveActive again, because one of those updates may have started a move
        // through PlayMove.
        CheckShouldStarts();
    }
}

void MovementSystemBase::FixedUpdate() {
    // A move that called its own Finish stays in _moveActive until Update clears it, hence the
    // extra playing test.
    if (_actorOwnerLogic && _moveActive && _moveActive->_pIsPlaying()) _moveActive->FixedUpdate();
}

void MovementSystemBase::LateUpdate() {
    if (_actorOwnerLogic && _moveActive && _moveActive->_pIsPlaying()) _moveActive->LateUpdate();
}

// ---- Animator queries ------------------------------------------------------------

kiln::Animator* MovementSystemBase::AnimatorFor(std::int32_t layerIndex) const {
    kiln::Animator* animator = _animatorOwner.Get();
    // Negative layers are refused too; with 2 layers only 0 and 1 pass. The queries below rely on
    // this before they read any state.
    if (!animator || layerIndex < 0 || layerIndex >= animator->layerCount()) return nullptr;
    return animator;
}

bool MovementSystemBase::IsInAnimatorState(std::int32_t stateHash, std::int32_t layerIndex) const {
    const kiln::Animator* animator = AnimatorFor(layerIndex);
    return animator && animator->GetCurrentAnimatorStateInfo(layerIndex).fullPathHash == stateHash;
}

// A result of 0 is ambiguous: it can mean no valid layer or a state that has just begun.
float MovementSystemBase::GetCurrentStateNormalisedTime(std::int32_t layerIndex) const {
    const kiln::Animator* animator = AnimatorFor(layerIndex);
    return animator ? animator->GetCurrentAnimatorStateInfo(layerIndex).normalizedTime : 0.0f;
}

bool MovementSystemBase::IsBlendingIntoState(std::int32_t stateHash, std::int32_t layerIndex) const {
    const kiln::Animator* animator = AnimatorFor(layerIndex);
    return animator && animator->IsInTransition(layerIndex) &&
           animator->GetNextAnimatorStateInfo(layerIndex).fullPathHash == stateHash;
}

bool MovementSystemBase::IsBlendingOutOfState(std::int32_t stateHash, std::int32_t layerIndex) const {
    const kiln::Animator* animator = AnimatorFor(layerIndex);
    return animator && animator->IsInTransition(layerIndex) &&
           animator->GetCurrentAnimatorStateInfo(layerIndex).fullPathHash == stateHash;
}

// Differs from IsInAnimatorState during a transition: while A blends into B, this is true for B
// and false for A, whereas IsInAnimatorState still answers true for A.
bool MovementSystemBase::IsBlendingIntoOrInAnimatorState(std::int32_t stateHash, std::int32_t layerIndex) const {
    const kiln::Animator* animator = AnimatorFor(layerIndex);
    if (!animator) return false;
    if (animator->IsInTransition(layerIndex)) return animator->GetNextAnimatorStateInfo(layerIndex).fullPathHash == stateHash;
    return animator->GetCurrentAnimatorStateInfo(layerIndex).fullPathHash == stateHash;
}

}  // namespace PelkoActor
