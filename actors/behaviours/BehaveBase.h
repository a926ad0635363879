#pragma once

#include "actors/behaviours/eBType.h"

#include "actors/components/eAllegiance.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <vector>

class BrainActorBase;

namespace PelkoActor {
class ActorLogicBase;
}

/// Abstract base of every behaviour a brain runs: a small state machine on
/// one of the brain's stacks. It carries a unique id, the stack it was last
/// pushed onto, the owner brain, the pause flag and the owner's position and
/// facing as copied at each update. Instances are made and owned by
/// BehavePool; brain stacks and the class-wide registry only refer to them.
/// Main thread only.
///
/// Lifecycle: handed out by the pool (owned, _type NUM_BTYPE until the first
/// push) -> pushed (InitialiseData, stack set) -> Pause/UnPause while others
/// lie above it -> Shutdown when popped or removed -> freed to the pool,
/// keeping its own fields for the next use of its kind.
class BehaveBase {
public:
    /// Gives the next id (0 for the first behaviour of a run, never reused)
    /// and joins the registry; _type NUM_BTYPE, not paused.
    BehaveBase();
    BehaveBase(const BehaveBase&) = delete;
    BehaveBase& operator=(const BehaveBase&) = delete;
    /// Leaves the registry.
    virtual ~BehaveBase();

    /// Whether the behaviour steers the actor's facing itself.
    virtual bool _pBehaviourControllingOrientation() const { return false; }
    /// Whether the behaviour walks a path-node network.
    virtual bool _pIsVcsBehaviour() const { return false; }
    virtual bool _pShouldPauseOnBuildPointActive() const { return true; }
    /// Base rule: not paused, owned (_pHasOwner) and the owner actor alive.
    virtual bool _pShouldUpdate() const;
    /// The behaviour's kind, an eBehaviourCore value.
    virtual std::int32_t _pBehaviourType() const = 0;
    /// Called at every push with the values given with it (nullptr: none).
    virtual void InitialiseData(const std::vector<float>* initData) = 0;
    virtual void OnUpdate() = 0;
    virtual void OnFixedUpdate() = 0;
    virtual void OnLateUpdate() = 0;
    /// Leaving the stack or returning to the pool; the brain and the pool
    /// both call it on a pop, so it must do nothing on a second call.
    virtual void OnShutdown() = 0;
    virtual void OnPause() = 0;
    virtual void OnUnPause() = 0;
    /// Ends the behaviour: the owner brain pops this kind from the
    /// behaviour's own stack; nothing without an owner brain.
    virtual void Finish();

    /// Every live behaviour, in order of construction. Pointers are valid
    /// while the behaviour lives (as long as the pool holds it).
    static const std::vector<BehaveBase*>& _pListBehaves();

    std::int32_t _pIdBehave() const { return _idBehave; }
    eBType _pBType() const { return _type; }
    void _pBType(eBType type) { _type = type; }
    kiln::Ref<BrainActorBase> _pOwnerBrain() const { return _ownerBrain; }
    void _pOwnerBrain(kiln::Ref<BrainActorBase> brain) { _ownerBrain = brain; }

    /// An owner brain is set and that brain's owner actor exists.
    bool _pHasOwner() const;
    /// The owner brain's actor when _pHasOwner, else absent.
    kiln::Ref<PelkoActor::ActorLogicBase> _pOwnerActor() const;
    /// The owner brain's allegiance; NEUTRAL without an owner brain.
    PelkoActor::eAllegiance _pAllegiance() const;

    /// Per-frame update: when _pShouldUpdate, the position copies move on
    /// (last <- current <- brain's _pOurPos, forward <- brain's _pOurForward)
    /// and OnUpdate runs; otherwise nothing.
    void Update();
    /// OnFixedUpdate when _pShouldUpdate.
    void FixedUpdate();
    /// OnLateUpdate when _pShouldUpdate.
    void LateUpdate();

    /// OnShutdown, then not paused and no owner.
    void Shutdown();
    /// Sets the pause flag, then OnPause.
    void Pause();
    /// Clears the pause flag, then OnUnPause.
    void UnPause();

protected:
    kiln::Vector3 _ourPosCurrent;   // owner brain's position at this update
    kiln::Vector3 _ourPosLast;      // the same one update earlier
    kiln::Vector3 _ourForward;      // owner brain's facing at this update
    bool _paused = false;           // another behaviour lies above this one

private:
    std::int32_t _idBehave = 0;
    eBType _type = eBType::NUM_BTYPE;
    kiln::Ref<BrainActorBase> _ownerBrain;   // not owned; absent while free in the pool
};
