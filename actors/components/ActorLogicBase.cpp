/*
 * Runs an actor's life from waking to removal and passes its events on to its brain, visual and
 * squad. Awake finds the companion components, builds the brain from the blueprint and settles the
 * initial squad; OnEnable then resets the actor for use. While it is alive, Update, FixedUpdate
 * and LateUpdate drive the brain, and LateUpdate also measures velocity. Damage lowers the health
 * and ends in OnDeath at zero, which tells listeners, visual, squad and brain in turn. Changes to
 * life, use or brain also call PerceivedStateChanged, so that perception looks again.
 */
#include "actors/components/ActorLogicBase.h"

#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorMessagesBase.h"
#include "actors/components/ActorVisualBase.h"
#include "actors/components/IActorBrain.h"
#include "actors/components/IActorSquad.h"
#include "actors/moves/MovementSystemBase.h"
#include "actors/squads/SquadBase.h"

#include "actors/blueprints/DataBlueprint.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"

#include "foundation/defines/GlobalDefines.h"

#include <string>

namespace PelkoActor {
namespace {

constexpr std::int32_t kNumBType = 4;   // every behaviour stack

/// A registered, constructible class implementing IActorBrain; nullptr
/// (object untouched) for anything else.
std::unique_ptr<kiln::Object> MakeBrainObject(const std::string& className, IActorBrain*& outBrain) {
    // outBrain points into the returned object and lives no longer than it. An object of another
    // kind is destroyed on the way out.
    outBrain = nullptr;
    const kiln::TypeInfo* type = kiln::TypeRegistry::Find(className);
    if (!type || type->IsAbstract()) return nullptr;
    std::unique_ptr<kiln::Object> object = type->Create();
    outBrain = dynamic_cast<IActorBrain*>(object.get());
    if (!outBrain) return nullptr;
    return object;
}

}  // namespace

void ActorLogicBase::Reflect(kiln::TypeBuilder<ActorLogicBase>& type) {
    type.Field("_targetMarker", &ActorLogicBase::_targetMarker);
    type.Field("_lookOrigin", &ActorLogicBase::_lookOrigin);
    type.Field("_initialSquad", &ActorLogicBase::_initialSquad);
    type.Field("_renderDebugInfoActor", &ActorLogicBase::_renderDebugInfoActor);
    type.Field("_renderDebugInfoBrain", &ActorLogicBase::_renderDebugInfoBrain);
    type.Field("_renderDebugInfoBehaviours", &ActorLogicBase::_renderDebugInfoBehaviours);
    type.Field("_renderDebugInfoKnowledge", &ActorLogicBase::_renderDebugInfoKnowledge);
    type.Field("_isPlayer", &ActorLogicBase::_isPlayer);
}

ActorLogicBase::ActorLogicBase() = default;
ActorLogicBase::~ActorLogicBase() { PerceivedStateChanged(); }   // perception must look again

kiln::Event<std::int32_t>& ActorLogicBase::_OnActorDeathAny() {
    static kiln::ContextSlot<kiln::Event<std::int32_t>> onActorDeathAny;   // listeners belong to the run
    return onActorDeathAny.Get();
}

ActorDataBase* ActorLogicBase::Data() const { return _actorData.Get(); }
ActorVisualBase* ActorLogicBase::Visual() const { return _actorVis.Get(); }
ActorMessagesBase* ActorLogicBase::_pActorMessages() const { return _actorMsgs.Get(); }
IActorSquad* ActorLogicBase::Squad() const { return _squad.Get(); }

// ---- State -----------------------------------------------------------------------

bool ActorLogicBase::RefreshPerceivedState(std::int64_t frame) const {
    // Asks the actor afresh and compares with the answers kept from last time. A negative
    // _perceivedFrame means nothing was kept yet, which counts as a change.
    const bool aliveAndTargetable = _pIsAlive() && _pIsTargetable();
    const eAllegiance allegiance = _pAllegiance();
    const bool changed = _perceivedFrame < 0 || aliveAndTargetable != _perceivedState.aliveAndTargetable ||
                         allegiance != _perceivedState.allegiance;
    _perceivedState.aliveAndTargetable = aliveAndTargetable;
    _perceivedState.allegiance = allegiance;
    _perceivedFrame = frame;
    _perceivedEpoch = _perceivedEpochAll;
    return changed;
}

void ActorLogicBase::SweepPerceivedStates(std::int64_t frame) {
    if (_perceivedSweepFrame == frame) return;
    _perceivedSweepFrame = frame;
    bool changed = false;
    // By index: the answers are project code.
    const std::vector<kiln::Ref<ActorLogicBase>>& actors = ActorDataBase::_pActorLogics();
    // The refresh stands left of || so that it runs for each live actor even after one has
    // changed. The size is read again each round because the code called may cause the list to be
    // rebuilt.
    for (std::size_t i = 0; i < actors.size(); ++i)
        if (const ActorLogicBase* actor = actors[i].Get()) changed = actor->RefreshPerceivedState(frame) || changed;
    if (changed) PerceivedStateChanged();
}

void ActorLogicBase::_pIsAlive(bool alive) {
    _alive = alive;
    PerceivedStateChanged();
    if (ActorDataBase* data = Data()) data->SetFlag(eFlagsActorBase::IS_ALIVE, alive);
    if (!alive) _timeAlive = 0.0f;
}

void ActorLogicBase::_pIsInUse(bool inUse) {
    _inUse = inUse;
    PerceivedStateChanged();
    if (ActorDataBase* data = Data()) data->SetFlag(eFlagsActorBase::IN_USE, inUse);
}

bool ActorLogicBase::_pIsMoving() const {
    return !GameDefines::GlobalDefines::IsApproximately(_actorVelocity, kiln::Vector3::zero(), 1e-5f);
}

bool ActorLogicBase::_pIsAttacking() const {
    const MovementSystemBase* moves = _pMovementSystem();
    return moves && moves->_pIsAttacking();
}

// Exact comparison with the position stored at the end of the last LateUpdate, or at the first
// Update after enabling.
bool ActorLogicBase::_pHasMovedThisFrame() const { return !(_actorLastPos == _pPosition()); }

void ActorLogicBase::_pHealth(float health) {
    // The lower limit comes first so that a negative maximum wins: with a maximum of 100, 130
    // becomes 100 and -5 becomes 0; with a maximum of -1, both end as -1.
    if (health < 0.0f) health = 0.0f;
    if (health > _pHealthMax()) health = _pHealthMax();
    _healthCurrent = health;
}

float ActorLogicBase::_pHealthMax() const {
    const ActorDataBase* data = Data();
    return data ? data->_pHealthMaxBase() : -1.0f;
}

float ActorLogicBase::_pHealthNormalised() const {
    const float max = _pHealthMax();
    return max > 0.0f ? _pHealth() / max : 0.0f;
}

eAllegiance ActorLogicBase::_pAllegiance() const {
    return _brainInterface ? _brainInterface->_pAllegiance() : eAllegiance::NEUTRAL;
}

std::int32_t ActorLogicBase::_pIdActor() const {
    const ActorDataBase* data = Data();
    return data ? data->_pIdActor() : -1;
}

bool ActorLogicBase::_pIsInCameraViewPart() const {
    const ActorVisualBase* visual = Visual();
    return visual && visual->_pIsInCameraViewPart();
}

bool ActorLogicBase::_pIsInCameraViewFull() const {
    const ActorVisualBase* visual = Visual();
    return visual && visual->_pIsInCameraViewFull();
}

// Leaves the old squad but does not enter the new one: joining goes through AddMember on the
// squad, as in InitialiseActor. Setting the squad already held must change nothing, or the actor
// would be removed from it.
void ActorLogicBase::_pSquad(kiln::InterfaceRef<IActorSquad> squad) {
    if (_squad.IsSame(squad)) return;
    if (IActorSquad* held = Squad()) held->RemoveMember(_pIdActor(), false);
    _squad = squad;
}

MovementSystemBase* ActorLogicBase::_pMovementSystem() const {
    const ActorVisualBase* visual = Visual();
    return visual ? visual->_pMovementSystem() : nullptr;
}

bool ActorLogicBase::_pHasTarget() const { return _brainInterface && _brainInterface->_pHasTarget(); }
bool ActorLogicBase::_pHasTargetValid() const { return _brainInterface && _brainInterface->_pHasTargetValid(); }

void ActorLogicBase::_pDataBlueprint(const DataBlueprints::DataBlueprint* blueprint) {
    if (ActorDataBase* data = Data()) data->_pBlueprint(blueprint);
}

// ---- Pose ------------------------------------------------------------------------

kiln::Vector3 ActorLogicBase::_pLookOrigin() const {
    // Falls back in two steps: the look origin, then the target marker, then the actor's own
    // position.
    if (const kiln::Transform* look = _lookOrigin.Get()) return look->position();
    return _pTargetPos();
}
kiln::Vector3 ActorLogicBase::_pPosition() const { return transform().position(); }
void ActorLogicBase::_pPosition(kiln::Vector3 position) { transform().SetPosition(position); }
kiln::Vector3 ActorLogicBase::_pPositionLocal() const { return transform().localPosition(); }
void ActorLogicBase::_pPositionLocal(kiln::Vector3 position) { transform().SetLocalPosition(position); }
kiln::Quaternion ActorLogicBase::_pRotation() const { return transform().rotation(); }
void ActorLogicBase::_pRotation(kiln::Quaternion rotation) { transform().SetRotation(rotation); }
kiln::Quaternion ActorLogicBase::_pRotationLocal() const { return transform().localRotation(); }
void ActorLogicBase::_pRotationLocal(kiln::Quaternion rotation) { transform().SetLocalRotation(rotation); }
kiln::Vector3 ActorLogicBase::_pForward() const { return transform().forward(); }
void ActorLogicBase::_pForward(kiln::Vector3 direction) { transform().SetForward(direction); }
kiln::Vector3 ActorLogicBase::_pRight() const { return transform().right(); }
void ActorLogicBase::_pRight(kiln::Vector3 direction) { transform().SetRight(direction); }
kiln::Vector3 ActorLogicBase::_pUp() const { return transform().up(); }
void ActorLogicBase::_pUp(kiln::Vector3 direction) { transform().SetUp(direction); }

kiln::Vector3 ActorLogicBase::_pTargetPos() const {
    if (const kiln::Transform* marker = _targetMarker.Get()) return marker->position();
    return _pPosition();
}
kiln::Quaternion ActorLogicBase::_pTargetRot() const {
    if (const kiln::Transform* marker = _targetMarker.Get()) return marker->rotation();
    return transform().rotation();
}
// Gives a reference in both cases, so callers need no null test; without a marker it is the
// actor's own transform, and moving it moves the actor.
kiln::Transform& ActorLogicBase::_pTargetTrans() const {
    if (kiln::Transform* marker = _targetMarker.Get()) return *marker;
    return transform();
}

// ---- Brain -----------------------------------------------------------------------

void ActorLogicBase::CreateBrain() {
    if (!_brain) CreateBrainForActorTypeClass();
}

void ActorLogicBase::CreateBrainForActorTypeClass() {
    // The interface pointer points into _brain, so it is cleared before the object goes. Each
    // early return below therefore leaves the actor without a brain, and its allegiance NEUTRAL by
    // default.
    _brainInterface = nullptr;
    _brain.reset();
    PerceivedStateChanged();
    const ActorDataBase* data = Data();
    const DataBlueprints::DataBlueprint* blueprint = data ? data->_pBlueprint() : nullptr;
    if (!blueprint) return;
    const DataBlueprints::DataBlueprint* brainBlueprint = nullptr;
    // Two blueprints are involved: the actor's names the brain's, and that one gives the class
    // name. An actor without a brain blueprint gets no brain, and nothing is logged.
    if (!blueprint->TryGetBlueprint(BPPARAM_BRAIN_BLUEPRINT, brainBlueprint) || !brainBlueprint) return;
    std::optional<std::string> className;
    if (!brainBlueprint->TryGetString(BPPARAM_BRAIN_CLASSNAME, className) || !className) {
        kiln::Debug::Log(std::string(DEBUG_LOG_PREFIX) +
                             "CreateBrainForActorTypeClass - Brain BP found but no class name defined in it, this actor "
                             "will have no brain. Brain BP name:" +
                             brainBlueprint->_pName(),
                         this);
        return;
    }
    IActorBrain* brain = nullptr;
    std::unique_ptr<kiln::Object> object = MakeBrainObject(*className, brain);
    if (!object) {
        kiln::Debug::LogWarning(std::string(DEBUG_LOG_PREFIX) +
                                    "CreateBrainForActorTypeClass - brain class type can not be found: " + *className,
                                this);
        return;
    }
    _brain = std::move(object);
    // Both members are set before BindOwner, so that a call back into the actor during binding
    // already reaches the new brain.
    _brainInterface = brain;
    PerceivedStateChanged();
    _brainInterface->BindOwner(*this, brainBlueprint);
}

// ---- Life --------------------------------------------------------------------------

void ActorLogicBase::InitialiseActor() {
    // Runs each time the object is enabled and starts the actor's life afresh with full health. In
    // use and alive are set first, so the brain and visual initialise against a live actor.
    _pIsInUse(true);
    _pIsAlive(true);
    // Makes the next Update store the current pose, so that the first velocity is not measured
    // from a place held before enabling.
    _firstUpdate = true;
    _pHealth(_pHealthMax());
    if (_brainInterface) _brainInterface->Initialise();
    if (ActorVisualBase* visual = Visual()) visual->InitialiseActorVisual();
    // Clears the two bits set at the top as well: the base ClearFlags takes the flags from 3 to 0,
    // and they stay there until FixedUpdate writes them again from _inUse and _alive.
    if (ActorDataBase* data = Data()) data->ClearFlags();
    for (const kiln::Ref<ActorLogicBase>& child : _childrenActors)
        if (ActorLogicBase* live = child.Get()) live->gameObject().SetActive(true);
    if (IActorSquad* squad = _initialSquad.Get()) squad->AddMember(*this);
}

void ActorLogicBase::DisposeOfActorObject() { ActorDataBase::DestroyActor(_pIdActor()); }

void ActorLogicBase::FindReferenceVelocityAndSpeed() {
    const float frameTime = kiln::Time::deltaTime();
    if (frameTime <= 0.0f) return;   // a paused frame keeps the last measurement
    // Displacement since the last LateUpdate over the frame time: 0.5 units in 0.02 seconds gives
    // 25 units a second.
    _actorVelocity = (_pPosition() - _actorLastPos) * (1.0f / frameTime);
    _actorSpeed = _actorVelocity.magnitude();
}

void ActorLogicBase::OnDeath(bool quiet, std::int32_t damageType, std::int32_t killerId) {
    if (!_pIsAlive()) return;
    const kiln::Ref<ActorLogicBase> self(this);
    // Set before the listeners run, so that a listener that hurts or kills this actor again is
    // turned away by the tests for being dead, and the death is reported once.
    _pIsAlive(false);
    const std::int32_t id = _pIdActor();
    if (!_OnActorDeathAny().IsEmpty()) _OnActorDeathAny().Invoke(id);
    if (!_OnActorDeathThis.IsEmpty()) _OnActorDeathThis.Invoke(id);
    if (!self) return;   // a listener destroyed the actor at once
    if (ActorVisualBase* visual = Visual()) visual->OnDeath(quiet, damageType, killerId);
    if (IActorSquad* squad = Squad()) squad->OnSquadMemberDeath(id);
    if (_brainInterface) _brainInterface->OnOwnerDeath();
    NotifySpawnControllerOfDeathOrDespawn();
}

// The visual reacts even when the maximum health is negative; health and squad are left alone
// then. The squad gets the full amount, before any report of a death. With 30 health, a hit of 50
// gives -20, clamped to 0, and OnDeath follows.
void ActorLogicBase::TakeDamage(float amount, kiln::Vector3 pos, kiln::Vector3 normal, std::int32_t damagerActorId, bool quiet,
                                std::int32_t damageType) {
    if (_pIsDead()) return;
    if (ActorVisualBase* visual = Visual()) visual->TakeDamage(amount, pos, normal, damageType, damagerActorId);
    if (_pHealthMax() < 0.0f) return;
    if (IActorSquad* squad = Squad()) squad->OnSquadMemberTakeDamage(_pIdActor(), amount);
    _pHealth(_pHealth() - amount);
    if (_pHealth() <= 0.0f) OnDeath(quiet, damageType, damagerActorId);
}

// Takes the actor out of use without a death: OnDeath is not called and _alive is not changed
// here. Children are returned first, each walking its own list, so the links must not form a loop.
// The object itself goes at the end of the frame.
void ActorLogicBase::ReturnActor() {
    _pIsInUse(false);
    if (_brainInterface) _brainInterface->RevertToDefaultBehaviours(kNumBType);
    if (ActorVisualBase* visual = Visual()) visual->ReturnActor();
    for (const kiln::Ref<ActorLogicBase>& child : _childrenActors)
        if (ActorLogicBase* live = child.Get()) live->ReturnActor();
    DisposeOfActorObject();
}

void ActorLogicBase::RegisterChildActor(ActorLogicBase* child) {
    if (!child) return;
    for (const kiln::Ref<ActorLogicBase>& listed : _childrenActors)
        if (listed.IsSame(child)) return;
    _childrenActors.emplace_back(child);
}

void ActorLogicBase::Teleport(kiln::Vector3 position, kiln::Vector3 direction) {
    _pPosition(position);
    _pForward(direction);
    // Has to follow the move, because it orders the brain to go to the current position; called
    // earlier, it would send the actor back.
    StopAllMovement();
}

void ActorLogicBase::StopAllMovement() {
    if (_brainInterface) _brainInterface->IssueMoveOrder(_pPosition(), 1.0f);
}

bool ActorLogicBase::OnBrainGivenDestination(kiln::Vector3, float) { return true; }

// ---- Hooks -------------------------------------------------------------------------

void ActorLogicBase::Awake() {
    _actorVis = GetComponent<ActorVisualBase>();
    _actorData = GetComponent<ActorDataBase>();
    _actorMsgs = GetComponent<ActorMessagesBase>();
    // The blueprint must be ready before the brain and squad steps, which read it from the data
    // component.
    if (ActorDataBase* data = Data()) data->InitialiseBlueprintBehaviour();
    CreateBrain();
    ResolveInitialSquad();
}

void ActorLogicBase::ResolveInitialSquad() {
    // A set component that does not implement the squad interface is an error and is dropped; the
    // blueprint is not tried as a replacement, so the actor joins no squad.
    if (const kiln::Component* set = _initialSquad.component()) {
        if (_initialSquad) return;
        kiln::Debug::LogError(std::string(DEBUG_LOG_PREFIX) + "Awake - _initialSquad is not a squad: " +
                                  set->GetType().fullName() + ", this actor will join no squad",
                              this);
        _initialSquad.Reset();
        return;
    }
    const ActorDataBase* data = Data();
    const DataBlueprints::DataBlueprint* blueprint = data ? data->_pBlueprint() : nullptr;
    std::optional<std::string> className;
    if (!blueprint || !blueprint->TryGetString(BPPARAM_SQUAD_CLASSNAME, className) || !className || className->empty())
        return;
    std::optional<std::string> squadName;
    // The squad name is optional and becomes an empty string, while a missing or empty class name
    // ends the search above.
    if (!blueprint->TryGetString(BPPARAM_SQUAD_NAME, squadName) || !squadName) squadName = std::string();
    _initialSquad = SquadBase::FindOrCreateSquad(*className, *squadName, this);
}

void ActorLogicBase::OnEnable() { InitialiseActor(); }

void ActorLogicBase::OnDestroy() {
    PerceivedStateChanged();
    if (_brainInterface) _brainInterface->Kill();
}

void ActorLogicBase::Update() {
    if (!_pShouldUpdateLogic() || !_pIsAlive()) return;
    if (_inUse) _timeAlive += kiln::Time::deltaTime();
    if (_firstUpdate) {
        _actorLastForward = _pForward();
        _actorLastPos = _pPosition();
        _firstUpdate = false;
    }
    if (_brainInterface) _brainInterface->Update();
}

void ActorLogicBase::FixedUpdate() {
    if (ActorDataBase* data = Data()) {
        // Written before the test below, so the bits also follow _inUse and _alive for dead or
        // idle actors.
        data->SetFlag(eFlagsActorBase::IN_USE, _inUse);
        data->SetFlag(eFlagsActorBase::IS_ALIVE, _alive);
    }
    if (!_pShouldUpdateLogic() || !_pIsAlive()) return;
    if (_brainInterface) _brainInterface->FixedUpdate();
}

void ActorLogicBase::LateUpdate() {
    if (!_pShouldUpdateLogic() || !_pIsAlive()) return;
    // The order matters: velocity is measured against the old position before the brain runs, so
    // the brain sees this frame's value. The position is stored last, so a move the brain makes
    // here counts in neither this measurement nor the next.
    FindReferenceVelocityAndSpeed();
    if (_brainInterface) _brainInterface->LateUpdate();
    _actorLastPos = _pPosition();
    _actorLastForward = _pForward();
}

}  // namespace PelkoActor
