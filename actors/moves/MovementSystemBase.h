#pragma once

#include "actors/moves/MoveBase.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {
class Animator;
}

namespace PelkoActor {

class ActorLogicBase;
class ActorVisualBase;

/// One waiting move request.
struct MoveData {
    std::uint32_t _moveHash = 0;
    MoveBase::Params _params;
};

/// The per-actor engine that plays moves. Concrete systems (registered with
/// KILN_COMPONENT, default-constructible) define the chains in
/// SetUpMoveChains, the priorities and the names; the visual component makes
/// one by class name, then calls Bind (which runs SetUpMoveChains once the
/// object is fully built) and sets the animator.
///
/// Requests (PlayMove) start a chain head when idle; interrupt the playing
/// move when it can abort and the request has a strictly higher priority or
/// asks to abort; else queue (one entry per hash; a repeat replaces the
/// parameters and keeps its place) or are refused. Each frame
/// (Update): with a playing move, its chain progresses (a successor that
/// ShouldStart takes over, else the move ends on completion or abort); idle
/// with requests waiting, the first highest-priority request starts (one per
/// frame); idle without, every chain head gets its waiting update, then the
/// first highest-priority head that ShouldStart starts. Nothing runs without
/// an owner logic component. The hash 9898989 stands for no move.
///
/// The system owns every move made with MakeMove. Main thread only.
class MovementSystemBase : public kiln::Object {
    KILN_COMPONENT(PelkoActor::MovementSystemBase, kiln::Object);

public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "MovementSystemBase - ";

    ~MovementSystemBase() override;

    /// Second construction step: stores the visual component, takes the
    /// logic component of its object and runs SetUpMoveChains. Once only.
    void Bind(ActorVisualBase& visual);

    virtual bool _pMoveControllingMovement() const;
    virtual bool _pMoveControllingOrientation() const;
    virtual bool _pMoveControllingInput() const;
    virtual bool _pIsAttacking() const;
    virtual bool _pIsJumping() const;
    virtual std::int32_t GetMovePriority(std::uint32_t hashId) const = 0;
    virtual void SetUpMoveChains() = 0;
    virtual std::string GetMoveNameFromHash(std::uint32_t hashId) const = 0;
    virtual void Initialise() { ForceStopAllMoves(); }
    /// True when the move started or was queued.
    virtual bool PlayMove(std::uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise, const MoveBase::Params& parameters);
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnOwnerDeath() { ForceStopAllMoves(); }
    virtual void ShutDown() { ForceStopAllMoves(); }

    bool _pIsPlayingAnyMove() const { return _moveActive != nullptr; }
    bool _pHasAnimatorValid() const;
    /// The playing move's hash; 9898989 when idle.
    std::uint32_t _pCurrentMoveHash() const;
    MoveBase* _pCurrentMove() const { return _moveActive; }
    ActorLogicBase* _pActorLogic() const;
    ActorVisualBase* _pActorVisual() const;
    kiln::Animator* _pAnimatorOwner() const;
    void _pAnimatorOwner(kiln::Animator* animator);
    bool IsPlayingMove(std::uint32_t moveHashId) const;
    /// True when idle; false when the playing move cannot abort; otherwise
    /// aborts it, goes idle and answers true.
    bool AbortCurrentMove();
    /// Empties the queue and finishes the playing move.
    void ForceStopAllMoves();
    void ClearMoveQueue() { _moveQueue.clear(); }
    const std::vector<MoveData>& _pMoveQueue() const { return _moveQueue; }

    // Animator queries: false (0 for the time) without an animator or for a
    // layer at or past the layer count.
    bool IsInAnimatorState(std::int32_t stateHash, std::int32_t layerIndex) const;
    float GetCurrentStateNormalisedTime(std::int32_t layerIndex) const;
    bool IsBlendingIntoState(std::int32_t stateHash, std::int32_t layerIndex) const;
    bool IsBlendingOutOfState(std::int32_t stateHash, std::int32_t layerIndex) const;
    /// Outside a transition the current state is compared; inside one only the next.
    bool IsBlendingIntoOrInAnimatorState(std::int32_t stateHash, std::int32_t layerIndex) const;

protected:
    MovementSystemBase();

    bool _pHasQueuedMoves() const { return !_moveQueue.empty(); }
    /// Makes a move owned by this system; link it with _pMoveNext and put
    /// chain heads in _moveChains. A loan valid while the system lives.
    template <class T, class... Args>
    T* MakeMove(Args&&... args) {
        auto move = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* made = move.get();
        _moves.push_back(std::move(move));
        return made;
    }

    /// Chain heads by hash (nullptr: an entry without a move), in hash order.
    std::map<std::uint32_t, MoveBase*> _moveChains;

private:
    bool StartMoveChain(std::uint32_t hashId, const MoveBase::Params& parameters);
    void QueueMove(std::uint32_t hashId, const MoveBase::Params& parameters);
    void FindAndStartQueuedMove();
    void UpdateChainStarts();
    void CheckShouldStarts();
    void UpdateCurrentChain();
    /// The layer exists on a live animator.
    kiln::Animator* AnimatorFor(std::int32_t layerIndex) const;

    MoveBase* _moveActive = nullptr;
    kiln::Ref<kiln::Animator> _animatorOwner;
    kiln::Ref<ActorLogicBase> _actorOwnerLogic;
    kiln::Ref<ActorVisualBase> _actorOwnerVisual;
    std::vector<MoveData> _moveQueue;
    std::vector<std::unique_ptr<MoveBase>> _moves;
    bool _isBound = false;
};

}  // namespace PelkoActor
