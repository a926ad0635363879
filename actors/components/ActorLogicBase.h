#pragma once

#include "actors/components/eAllegiance.h"
#include "actors/components/IActorSquad.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kiln {
class Transform;
}
namespace DataBlueprints {
class DataBlueprint;
}

namespace PelkoActor {

class ActorDataBase;
class ActorMessagesBase;
class ActorVisualBase;
class IActorBrain;
class MovementSystemBase;

/// The heart of an actor: the component by which the rest of the framework
/// holds it. It owns the actor's brain (made by class name from the data
/// blueprint's "BrainBlueprint" -> "BrainClassName"), keeps the life state
/// (in use, alive, health, time alive), measures the velocity once per frame,
/// forwards the frame hooks to the brain and carries the actor through
/// damage, death, return and teleport.
///
/// Companions (data, visual, messages) are found on the same object at
/// Awake. Without a data component the actor has no health (maximum -1) and
/// no brain; without a visual component damage and death skip the
/// presentation side.
///
/// Squads are components implementing IActorSquad, held by handle (fields
/// "_initialSquad" and the current squad). At Awake, an "_initialSquad" that
/// is not a squad is reported and dropped; without one, a data blueprint
/// string "SquadClassName" (and optionally "SquadName", the squad object's
/// name) names the squad to join, found or made by SquadBase::FindOrCreateSquad;
/// a class that cannot serve logs one error and the actor has no squad.
/// Main thread only.
class ActorLogicBase : public kiln::Behaviour {
    KILN_COMPONENT(PelkoActor::ActorLogicBase, kiln::Behaviour);

public:
    static constexpr std::string_view BPPARAM_BRAIN_BLUEPRINT = "BrainBlueprint";
    static constexpr std::string_view BPPARAM_BRAIN_CLASSNAME = "BrainClassName";
    static constexpr std::string_view BPPARAM_SQUAD_CLASSNAME = "SquadClassName";
    static constexpr std::string_view BPPARAM_SQUAD_NAME = "SquadName";
    static constexpr std::string_view DEBUG_LOG_PREFIX = "ActorLogicBase - ";
    static constexpr float DEBUG_SPHERE_RADIUS = 0.25f;

    static void Reflect(kiln::TypeBuilder<ActorLogicBase>& type);

    ActorLogicBase();
    ~ActorLogicBase() override;

    virtual bool _pIsAlive() const { return _alive && _inUse; }
    /// Mirrors into the data component's IS_ALIVE; false zeroes the time alive.
    virtual void _pIsAlive(bool alive);
    virtual bool _pIsPlayer() const { return _isPlayer; }
    virtual void _pIsPlayer(bool isPlayer) { _isPlayer = isPlayer; }
    /// The velocity differs from zero by 1e-5 or more on some axis.
    virtual bool _pIsMoving() const;
    virtual bool _pIsAttacking() const;
    virtual bool _pHasMovedThisFrame() const;
    virtual bool _pIsDead() const { return !_pIsAlive(); }
    /// False here: perception only considers actors that answer true.
    virtual bool _pIsTargetable() const { return false; }
    virtual float _pHealth() const { return _healthCurrent; }
    /// Clamped to 0..max (an actor without health, max -1, holds -1).
    virtual void _pHealth(float health);
    /// The data component's _pHealthMaxBase; -1 without one.
    virtual float _pHealthMax() const;
    virtual float _pSpeed() const { return _actorSpeed; }
    virtual kiln::Vector3 _pVelocity() const { return _actorVelocity; }
    virtual kiln::Vector3 _pLookOrigin() const;
    virtual kiln::Vector3 _pPosition() const;
    virtual void _pPosition(kiln::Vector3 position);
    virtual kiln::Vector3 _pPositionLocal() const;
    virtual void _pPositionLocal(kiln::Vector3 position);
    virtual kiln::Quaternion _pRotation() const;
    virtual void _pRotation(kiln::Quaternion rotation);
    virtual kiln::Quaternion _pRotationLocal() const;
    virtual void _pRotationLocal(kiln::Quaternion rotation);
    virtual kiln::Vector3 _pForward() const;
    virtual void _pForward(kiln::Vector3 direction);
    virtual kiln::Vector3 _pRight() const;
    virtual void _pRight(kiln::Vector3 direction);
    virtual kiln::Vector3 _pUp() const;
    virtual void _pUp(kiln::Vector3 direction);
    /// The brain's; NEUTRAL without a brain.
    virtual eAllegiance _pAllegiance() const;
    virtual bool _pShouldUpdateLogic() const { return true; }

    /// In use, alive, full health, brain and visual initialised, data flags
    /// cleared (until the next physics step mirrors them), children
    /// activated, the initial squad joined. Run by OnEnable.
    virtual void InitialiseActor();
    virtual void DisposeOfActorObject();
    virtual void NotifySpawnControllerOfDeathOrDespawn() {}
    /// Velocity = moved distance / frame time; unchanged for a zero frame time.
    virtual void FindReferenceVelocityAndSpeed();
    /// Only while alive: not alive, death events (any actor first, then this
    /// one), visual, squad, brain, spawn controller.
    virtual void OnDeath(bool quiet, std::int32_t damageType, std::int32_t killerId);
    /// Ignored when dead; the visual always hears of it; actors without health
    /// stop there; the squad may change the amount; 0 health means death.
    virtual void TakeDamage(float amount, kiln::Vector3 pos, kiln::Vector3 normal, std::int32_t damagerActorId, bool quiet,
                            std::int32_t damageType);
    virtual void RegisterChildActor(ActorLogicBase* child);
    virtual void Teleport(kiln::Vector3 position, kiln::Vector3 direction);
    virtual void StopAllMovement();
    virtual bool OnBrainGivenDestination(kiln::Vector3 position, float speedNorm);
    /// Replaces the brain: the data blueprint's "BrainBlueprint" names a brain
    /// blueprint whose "BrainClassName" names a registered brain class. A
    /// brain blueprint without a class name logs a message; a name that is
    /// not a registered, constructible brain class logs the warning
    /// "ActorLogicBase - CreateBrainForActorTypeClass - brain class type can
    /// not be found: <name>". Either way the actor goes on without a brain.
    virtual void CreateBrainForActorTypeClass();

    std::int32_t _pIdActor() const;
    bool _pIsChild() const { return _isChildActor; }
    bool _pHasChildrenActors() const { return !_childrenActors.empty(); }
    bool _pIsInUse() const { return _inUse; }
    void _pIsInUse(bool inUse);
    bool _pIsInCameraViewPart() const;
    bool _pIsInCameraViewFull() const;
    /// Health / max; 0 when the maximum is not positive.
    float _pHealthNormalised() const;
    /// The current squad (absent when none or destroyed).
    const kiln::InterfaceRef<IActorSquad>& _pSquad() const { return _squad; }
    /// Leaves the held squad (RemoveMember(own id, false)) when `squad` is
    /// another one, then stores it. Joining is the squad's work.
    void _pSquad(kiln::InterfaceRef<IActorSquad> squad);
    bool _pIsMemberOfSquad() const { return static_cast<bool>(_squad); }
    /// A loan for the current block; nullptr without a brain.
    IActorBrain* _pBrain() const { return _brainInterface; }
    MovementSystemBase* _pMovementSystem() const;
    kiln::Vector3 _pTargetPos() const;
    kiln::Quaternion _pTargetRot() const;
    kiln::Transform& _pTargetTrans() const;
    bool _pHasTarget() const;
    bool _pHasTargetValid() const;
    bool _pIsLocalActor() const { return true; }
    bool _pIsOnHostMachine() const { return true; }
    /// Hands the blueprint to the data component (copied at once while the
    /// game runs); nothing before the data component is known.
    void _pDataBlueprint(const DataBlueprints::DataBlueprint* blueprint);
    ActorMessagesBase* _pActorMessages() const;
    float _pTimeAlive() const { return _timeAlive; }
    /// Not in use, behaviours reset, visual and children returned, object
    /// destroyed (at the end of the frame).
    void ReturnActor();

    /// What perception memories ask of an actor for each of their entries
    /// every frame, read from the virtual properties at most once a frame:
    /// taken again in the next frame, and at once after any actor's alive,
    /// in-use, brain or allegiance setter ran (PerceivedStateChanged).
    struct PerceivedState {
        bool aliveAndTargetable = false;   // _pIsAlive() && _pIsTargetable()
        eAllegiance allegiance = eAllegiance::NEUTRAL;
    };
    /// `frame` is kiln::Time::frameCount(), read once by a caller that asks
    /// many actors.
    const PerceivedState& _pPerceivedState(std::int64_t frame) const {
        if (_perceivedFrame != frame || _perceivedEpoch != _perceivedEpochAll) RefreshPerceivedState(frame);
        return _perceivedState;
    }
    /// The first call of each frame reads the state of every registered
    /// actor and announces (PerceivedStateChanged) any answer that changed,
    /// so that a memory need not look at its entries' actors while the epoch
    /// stands still.
    static void SweepPerceivedStates(std::int64_t frame);
    /// Grows whenever some actor's PerceivedState may have changed or an actor went.
    static std::uint32_t PerceivedEpoch() { return _perceivedEpochAll; }
    /// Makes every actor's PerceivedState be read again before its next use.
    /// A kind of actor whose _pIsAlive, _pIsTargetable or _pAllegiance answer
    /// changes other than through those setters calls it, or perception sees
    /// the change only from the next frame on.
    static void PerceivedStateChanged() { ++_perceivedEpochAll; }

    /// Raised when any actor dies, before the actor's own event.
    static kiln::Event<std::int32_t>& _OnActorDeathAny();
    kiln::Event<std::int32_t> _OnActorDeathThis;

    kiln::Ref<kiln::Transform> _targetMarker;
    kiln::Ref<kiln::Transform> _lookOrigin;
    kiln::InterfaceRef<IActorSquad> _initialSquad;
    bool _renderDebugInfoActor = false;
    bool _renderDebugInfoBrain = false;
    bool _renderDebugInfoBehaviours = false;
    bool _renderDebugInfoKnowledge = false;
    bool _isPlayer = false;
    bool _isChildActor = false;

protected:
    void Awake() override;
    void Start() override {}
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    ActorDataBase* Data() const;
    ActorVisualBase* Visual() const;
    IActorSquad* Squad() const;

private:
    void CreateBrain();
    /// True when an answer differs from the one kept (or none was kept).
    bool RefreshPerceivedState(std::int64_t frame) const;
    /// Checks "_initialSquad", or fills it from the data blueprint.
    void ResolveInitialSquad();

    bool _firstUpdate = true;
    float _actorSpeed = 0.0f;
    float _timeAlive = 0.0f;
    kiln::Vector3 _actorLastForward;
    kiln::Vector3 _actorLastPos;
    kiln::Vector3 _actorVelocity;
    kiln::Vector3 _dummyVec1;
    kiln::Vector3 _dummyVec2;
    kiln::InterfaceRef<IActorSquad> _squad;
    std::unique_ptr<kiln::Object> _brain;       // owned; implements IActorBrain
    IActorBrain* _brainInterface = nullptr;     // the same object, as its interface
    std::vector<kiln::Ref<ActorLogicBase>> _childrenActors;
    kiln::Ref<ActorDataBase> _actorData;
    kiln::Ref<ActorVisualBase> _actorVis;
    kiln::Ref<ActorMessagesBase> _actorMsgs;
    float _healthCurrent = 0.0f;
    bool _alive = true;
    bool _inUse = true;
    // The perception cache: valid for one frame and one epoch. The epoch is
    // class-wide and only ever grows, so a new world needs no reset.
    inline static std::uint32_t _perceivedEpochAll = 0;
    inline static std::int64_t _perceivedSweepFrame = -1;
    mutable std::int64_t _perceivedFrame = -1;
    mutable std::uint32_t _perceivedEpoch = 0;
    mutable PerceivedState _perceivedState;
};

}  // namespace PelkoActor
