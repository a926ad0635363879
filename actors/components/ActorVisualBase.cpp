/*
 * Runs an actor's move system through its life and measures how the actor moves. Awake finds the
 * companions and builds the system from a class name held by the data component; the frame hooks
 * then drive it. InitialiseActorVisual starts it, and both ReturnActor and OnDestroy shut it down.
 * Each use tests for a missing system, so an actor without one still gets its velocity and its
 * death effects. Look origin and target queries go to the logic component and fall back to this
 * object's own transform.
 */
#include "actors/components/ActorVisualBase.h"

#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorMessagesBase.h"
#include "actors/moves/MovementSystemBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

#include "foundation/defines/GlobalDefines.h"

#include <string>

namespace PelkoActor {
namespace {

/// A registered, constructible class derived from MovementSystemBase;
/// nullptr otherwise.
std::unique_ptr<MovementSystemBase> MakeMovementSystem(const std::string& className) {
    const kiln::TypeInfo* type = kiln::TypeRegistry::Find(className);
    // Unknown, abstract and unrelated classes are turned away here, before an object is
    // constructed.
    if (!type || type->IsAbstract() || !type->IsA(MovementSystemBase::StaticType())) return nullptr;
    std::unique_ptr<kiln::Object> object = type->Create();
    auto* moves = dynamic_cast<MovementSystemBase*>(object.get());
    if (!moves) return nullptr;
    // Both pointers refer to one object, so the release has to wait until the cast has succeeded.
    // On a failed cast `object` still owns the instance and deletes it.
    object.release();
    return std::unique_ptr<MovementSystemBase>(moves);
}

}  // namespace

void ActorVisualBase::Reflect(kiln::TypeBuilder<ActorVisualBase>& type) {
    type.Field("_renderDebugInfoMoves", &ActorVisualBase::_renderDebugInfoMoves);
    type.Field("_prefabsOnDeath", &ActorVisualBase::_prefabsOnDeath);
}

ActorVisualBase::ActorVisualBase() = default;
ActorVisualBase::~ActorVisualBase() = default;

bool ActorVisualBase::_pIsMoving() const {
    // LateUpdate measures this velocity, so a call made during Update answers for an earlier
    // frame.
    return !GameDefines::GlobalDefines::IsApproximately(_actorVelocity, kiln::Vector3::zero(), 1e-5f);
}

kiln::Vector3 ActorVisualBase::_pLookOrigin() const {
    const ActorLogicBase* logic = _actorLogic.Get();
    return logic ? logic->_pLookOrigin() : _pPosition();
}
kiln::Vector3 ActorVisualBase::_pPosition() const { return transform().position(); }
kiln::Vector3 ActorVisualBase::_pForward() const { return transform().forward(); }
kiln::Vector3 ActorVisualBase::_pRight() const { return transform().right(); }
kiln::Vector3 ActorVisualBase::_pUp() const { return transform().up(); }

bool ActorVisualBase::_pIsAlive() const {
    const ActorDataBase* data = _actorData.Get();
    // Tests IS_ALIVE alone, whereas the logic component's own _pIsAlive also demands that the
    // actor is in use. Ask _pIsInUse too where both matter.
    return data && data->CheckFlag(eFlagsActorBase::IS_ALIVE);
}

bool ActorVisualBase::_pIsInUse() const {
    const ActorDataBase* data = _actorData.Get();
    return data && data->CheckFlag(eFlagsActorBase::IN_USE);
}

std::int32_t ActorVisualBase::_pIdActor() const {
    const ActorLogicBase* logic = _actorLogic.Get();
    return logic ? logic->_pIdActor() : -1;
}

kiln::Vector3 ActorVisualBase::_pTargetPos() const {
    const ActorLogicBase* logic = _actorLogic.Get();
    // Without a logic component the actor counts as its own target, so a distance measured to the
    // target comes out as zero.
    return logic ? logic->_pTargetPos() : _pPosition();
}
kiln::Quaternion ActorVisualBase::_pTargetRot() const {
    const ActorLogicBase* logic = _actorLogic.Get();
    return logic ? logic->_pTargetRot() : transform().rotation();
}
kiln::Transform& ActorVisualBase::_pTargetTrans() const {
    const ActorLogicBase* logic = _actorLogic.Get();
    return logic ? logic->_pTargetTrans() : transform();
}

ActorLogicBase* ActorVisualBase::_pActorLogic() const { return _actorLogic.Get(); }

void ActorVisualBase::InitialiseActorVisual() {
    _firstUpdate = true;
    if (_movementSystem) _movementSystem->Initialise();
}

void ActorVisualBase::OnDeath(bool quiet, std::int32_t, std::int32_t) {
    // Comes before the quiet test because the move system must hear of every death; quiet holds
    // back only the clones.
    if (_movementSystem) _movementSystem->OnOwnerDeath();
    if (quiet) return;
    const std::vector<kiln::Ref<kiln::Prefab>> templates = _prefabsOnDeath;   // a clone's hooks may change the list
    for (const kiln::Ref<kiln::Prefab>& deathTemplate : templates)
        if (const kiln::Prefab* prefab = deathTemplate.Get())
            kiln::Instantiate(*prefab, _pPosition(), kiln::Quaternion::identity());
}

void ActorVisualBase::ReturnActor() {
    // The system is shut down but kept. If the object is destroyed afterwards, OnDestroy calls
    // ShutDown again, so a move system has to bear a second call.
    if (_movementSystem) _movementSystem->ShutDown();
}

void ActorVisualBase::CreateMovementSystem() {
    if (!_movementSystem) CreateMovementSystemForActorTypeClass();
}

void ActorVisualBase::CreateMovementSystemForActorTypeClass() {
    // The old system goes first, so a missing data component, an empty name or an unusable class
    // leaves the actor with none instead of the previous one.
    _movementSystem.reset();
    const ActorDataBase* data = _actorData.Get();
    // An empty class name means an actor without moves, which is why no warning is logged.
    if (!data || data->_pMoveSystClassName().empty()) return;
    const std::string& className = data->_pMoveSystClassName();
    _movementSystem = MakeMovementSystem(className);
    if (!_movementSystem) {
        kiln::Debug::LogWarning(std::string(DEBUG_LOG_PREFIX) +
                                    "CreateMovementSystemForActorTypeClass - move sys class type can not be found: " +
                                    className,
                                this);
        return;
    }
    _movementSystem->Bind(*this);
}

void ActorVisualBase::Awake() {
    _actorLogic = GetComponent<ActorLogicBase>();
    _actorData = GetComponent<ActorDataBase>();
    _actorMsgs = GetComponent<ActorMessagesBase>();
    // Has to follow the lookup of _actorData, which supplies the class name. The animator can only
    // be handed over once the system exists.
    CreateMovementSystem();
    if (_movementSystem) _movementSystem->_pAnimatorOwner(GetComponentInChildren<kiln::Animator>(true));
}

void ActorVisualBase::OnDestroy() {
    if (_movementSystem) _movementSystem->ShutDown();
}

void ActorVisualBase::Update() {
    if (_firstUpdate) {
        // Taking the present place as the last one keeps an earlier placement from counting as
        // movement. A jump of 10 units in a 0.02 s frame would otherwise read as 500 units per
        // second.
        _actorLastForward = _pForward();
        _actorLastPos = _pPosition();
        _firstUpdate = false;
    }
    UpdateInCameraView();
    if (_movementSystem) _movementSystem->Update();
}

void ActorVisualBase::FixedUpdate() {
    if (_movementSystem) _movementSystem->FixedUpdate();
}

void ActorVisualBase::LateUpdate() {
    const float frameTime = kiln::Time::deltaTime();
    if (frameTime > 0.0f) {   // a paused frame keeps the last measurement
        // Moving 0.1 units along one axis in 0.02 s gives a velocity of 5 on that axis and a speed
        // of 5.
        _actorVelocity = (_pPosition() - _actorLastPos) * (1.0f / frameTime);
        _speedCurrent = _actorVelocity.magnitude();
        _actorMoveDir = _actorVelocity.normalized();
    }
    // Stored even when the frame time is zero, so that a shift made during a paused frame is not
    // added to the next measurement.
    _actorLastPos = _pPosition();
    _actorLastForward = _pForward();
    if (_movementSystem) _movementSystem->LateUpdate();
}

}  // namespace PelkoActor
