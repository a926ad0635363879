#pragma once

#include "engine/core/Ref.h"

#include <any>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kiln {
class Animator;
}

namespace PelkoActor {

class ActorLogicBase;
class ActorVisualBase;
class MovementSystemBase;

/// One discrete animated action of an actor (an attack, a jump), owned by
/// its move system. Moves link into chains with _pMoveNext: when the playing
/// move is done, the successor of highest priority that ShouldStart() takes
/// over. Concrete moves give the priority, hash, completion and animation.
///
/// States: waiting (not playing) -> playing (Start) -> finished (Finish) or
/// aborted (Abort; _pHasBeenAborted until the next Start). Main thread only;
/// the move system calls every hook.
class MoveBase {
public:
    using Params = std::vector<std::any>;

    static constexpr std::string_view DEBUG_LOG_PREFIX = "MoveBase - ";

    /// Takes the owner's logic and visual components from `movementSystem`
    /// when given.
    explicit MoveBase(MovementSystemBase* movementSystem);
    virtual ~MoveBase() = default;
    MoveBase(const MoveBase&) = delete;
    MoveBase& operator=(const MoveBase&) = delete;

    virtual bool _pAllowsMovement() const { return false; }
    virtual bool _pAllowsOrientation() const { return false; }
    virtual bool _pAllowsInput() const { return false; }
    /// The move's own end condition.
    virtual bool _pHasCompleted() const { return false; }
    virtual bool _pCanAbort() const { return true; }
    virtual bool _pIsAnAttack() const { return false; }
    virtual bool _pIsAJump() const { return false; }
    virtual bool _pSystemsCheckFull() const;
    virtual bool _pHasMoveSysValid() const { return _movementSystem != nullptr; }
    virtual bool _pHasAnimatorValid() const;
    /// Owner logic and visual exist and the logic is alive or in use.
    virtual bool _pHasOwnerValid() const;
    /// Higher wins.
    virtual std::int32_t _pPriority() const = 0;
    virtual std::uint32_t _pHashId() const = 0;

    /// Resets the timer and flags and plays; the base ignores the parameters
    /// and answers true.
    virtual bool Start(const Params& parameters);
    virtual void Finish() { OnFinishAndAbort(); }
    /// Only when _pCanAbort: marks the abort and finishes.
    virtual void Abort();
    /// Advances _pTimeSinceStart by the frame time.
    virtual void UpdatePlaying();
    virtual void FixedUpdatePlaying() {}
    virtual void LateUpdatePlaying() {}
    /// Per-frame work of a move that is not playing.
    virtual void UpdateWaitingToStart() {}
    /// Some set predecessor is playing, not aborted and has completed.
    virtual bool ShouldStart() const;
    virtual void OnFinishAndAbort() { _isPlaying = false; }

    bool _pIsPlaying() const { return _isPlaying; }
    bool _pHasBeenAborted() const { return _hasBeenAborted; }
    float _pTimeSinceStart() const { return _timeSinceStart; }
    bool _pIsFirstUpdatePlaying() const { return _firstUpdatePlaying; }
    bool _pShouldStart() const { return ShouldStart(); }
    bool _pHasMovesNext() const { return !_movesNext.empty(); }
    /// Successors in link order (loans owned by the same move system).
    const std::vector<MoveBase*>& _pMovesNext() const { return _movesNext; }
    /// Links a successor (once; nullptr ignored) and records this move among
    /// its predecessors.
    void _pMoveNext(MoveBase* next);
    MovementSystemBase* _pMoveSys() const { return _movementSystem; }
    /// The move system's animator when both are valid; nullptr otherwise.
    kiln::Animator* _pAnimator() const;

    /// Not playing: UpdateWaitingToStart; playing: UpdatePlaying, then the
    /// first-update mark clears.
    void Update();
    void FixedUpdate();
    void LateUpdate();

protected:
    kiln::Ref<ActorLogicBase> _actorOwnerLogic;
    kiln::Ref<ActorVisualBase> _actorOwnerVis;

private:
    void _pMovePrevious(MoveBase* previous);

    bool _firstUpdatePlaying = true;
    float _timeSinceStart = 0.0f;
    std::vector<MoveBase*> _movesNext;
    std::vector<MoveBase*> _movesPrevious;
    bool _isPlaying = false;
    bool _hasBeenAborted = false;
    MovementSystemBase* _movementSystem = nullptr;   // the owner
};

}  // namespace PelkoActor
