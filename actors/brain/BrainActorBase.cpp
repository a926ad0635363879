/*
 * Runs an actor's decisions through four stacks of behaviours, where the front entry of each stack
 * is active and those beneath it are paused. BindOwner supplies the actor and blueprint,
 * Initialise then builds the stacks, reads the defaults and enables updates. FixedUpdate caches
 * the owner's position and the target's details, which Update and the behaviours work from.
 * Behaviours are borrowed from BehavePool, so each one leaving a stack is shut down and handed
 * back. The target is kept as an id and resolved to an actor again on each Update, which drops it
 * once it is dead or gone.
 */
#include "actors/brain/BrainActorBase.h"

#include "actors/brain/IBrainKnowledge.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/behaviours/BehaveBase.h"
#include "actors/behaviours/BehaveAttackMeleeCore.h"
#include "actors/behaviours/BehaveAttackRangedCore.h"
#include "actors/behaviours/BehaveMoveToPosition.h"
#include "actors/behaviours/BehaveMoveToTarget.h"
#include "actors/behaviours/BehaveMoveWithinRange.h"
#include "actors/behaviours/BehavePool.h"
#include "actors/behaviours/BehaveReturnHome.h"
#include "actors/behaviours/VCSBehaveAtNodeDefault.h"
#include "actors/behaviours/VCSBehaveBase.h"
#include "actors/behaviours/VCSBehaveTraverseLinkDefault.h"
#include "actors/behaviours/VCSBehaveTraverseLinkWaitOnThreat.h"
#include "actors/blueprints/DataBlueprint.h"
#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorDummyTarget.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/pathnodes/PathNodeGroup.h"

#include "engine/core/TypeInfo.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <cxxabi.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

using PelkoActor::ActorLogicBase;

constexpr std::int32_t kNone = static_cast<std::int32_t>(eBehaviourCore::NONE);
constexpr std::int32_t kUseDefault = static_cast<std::int32_t>(eBehaviourCore::USE_DEFAULT);
constexpr std::int32_t kNumBType = static_cast<std::int32_t>(eBType::NUM_BTYPE);
// The order in which the update calls visit the stacks.
constexpr eBType kStacks[] = {eBType::MOVE, eBType::ATTACK, eBType::MISC, eBType::ROOT};

const char* StackName(std::int32_t type) {
    switch (type) {
        case 0: return "MOVE";
        case 1: return "ATTACK";
        case 2: return "MISC";
        case 3: return "ROOT";
        default: return "NUM_BTYPE";
    }
}

std::string ClassName(const BehaveBase& behaviour) {
    // typeid on a reference to a polymorphic object gives the class of the object itself, not
    // BehaveBase.
    const char* mangled = typeid(behaviour).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc, so it is released with free, after the text
    // was copied into the string. When demangling fails the mangled name is used, and freeing a
    // null pointer does nothing.
    std::free(readable);
    return name;
}

// NUM_BTYPE stands for every stack, which is how one call can pop, remove or revert across all of
// them.
bool Matches(std::int32_t stack, std::int32_t type) { return type == kNumBType || type == stack; }

std::string Message(std::string_view operation, std::string_view text) {
    std::string message(BrainActorBase::DEBUG_LOG_PREFIX);
    message += operation;
    message += " - ";
    message += text;
    return message;
}

}  // namespace

BrainActorBase::BrainActorBase() {
    _allegiance = PelkoActor::eAllegiance::NEUTRAL;
    // Updates stay off until Initialise has made the stacks and filled them.
    _pShouldUpdate(false);
    _targetInfo.Reset();
}

BrainActorBase::~BrainActorBase() = default;

void BrainActorBase::_pAllegiance(PelkoActor::eAllegiance allegiance) {
    _allegiance = allegiance;
    // Called after the new allegiance is stored, so that whoever reacts to it reads the new value.
    ActorLogicBase::PerceivedStateChanged();
}

void BrainActorBase::BindOwner(ActorLogicBase& owner, const DataBlueprints::DataBlueprint* brainBlueprint) {
    // Must come before Initialise, which reads the defaults from this blueprint and hands the
    // owner to the knowledge system.
    _ownerActor = &owner;
    _blueprint = brainBlueprint;
}

float BrainActorBase::_pSpeedNormalised() const {
    const ActorLogicBase* owner = _ownerActor.Get();
    if (!owner) return 0.0f;
    // A moving or standing flag in float form, not a share of a top speed: 0.2 and 7.5 both give
    // 1.
    return owner->_pSpeed() > 0.0f ? 1.0f : 0.0f;
}

bool BrainActorBase::_pHasTargetValid() const { return _pHasTarget() && _ownerActor.Get() != nullptr; }

bool BrainActorBase::_pShouldUpdate() const { return _ownerActor.Get() != nullptr && _shouldUpdate; }

bool BrainActorBase::_pHasTarget() const {
    // Both parts are needed. An id can be set before UpdateTarget has resolved it to an actor, and
    // the handle can become empty while the id is still set.
    return _idActorBestTarget != -1 && _targetInfo._actorTarget.Get() != nullptr;
}

bool BrainActorBase::_pIsMoving() const {
    const ActorLogicBase* owner = _ownerActor.Get();
    return owner && owner->_pIsMoving();
}

float BrainActorBase::_pTimeSinceTargetAssigned() const {
    return _pHasTarget() ? kiln::Time::time() - _targetInfo._timeTargetAssigned : 0.0f;
}

bool BrainActorBase::_pBehaveControllingOrientation() const {
    // Asks the active behaviours alone; a paused one has no say in the orientation.
    for (eBType type : kStacks) {
        const BehaveBase* top = GetCurrentBehaviourOfType(type);
        if (top && top->_pBehaviourControllingOrientation()) return true;
    }
    return false;
}

void BrainActorBase::_pIdActorBestTarget(std::int32_t idActor) {
    // Stored before UpdateTarget runs below, since that call resolves this id. With no actor held
    // the id simply waits for the next UpdateTarget.
    _idActorBestTarget = idActor;
    const ActorLogicBase* held = _targetInfo._actorTarget.Get();
    if (held && held->_pIdActor() != idActor) {
        // The old target's details go before the new one is resolved. Clearing _hadTarget makes
        // UpdateTarget see the change as a fresh target and fill the details at once.
        _targetInfo.Reset();
        _targetInfo._timeTargetAssigned = kiln::Time::time();
        _hadTarget = false;
        UpdateTarget();
    }
}

// ---- life cycle -------------------------------------------------------------------

void BrainActorBase::Initialise() {
    // The order matters. The stacks and defaults are reset before the blueprint fills the defaults
    // in, the knowledge class name comes from the blueprint, and the default behaviours are pushed
    // when all of that is known. Updates are enabled last.
    _idActorBestTarget = -1;
    StopAllMovement(false);
    InitialiseBehaviours();
    PopulateDataFromBlurprint();
    CreateAndInitialiseKnowledge();
    RevertToDefaultBehaviours(kNumBType);
    _pShouldUpdate(true);
}

void BrainActorBase::InitialiseBehaviours() {
    // Dropped as they stand: a re-initialised brain starts from clean stacks.
    for (Stack& stack : _behaviour) stack.clear();
    _stacksMade = true;
    // NONE means that a stack stays empty on reverting, so a blueprint that lacks a default leaves
    // that stack without a behaviour.
    _defaultBehaviours.fill(kNone);
    _defaultsMade = true;
}

void BrainActorBase::PopulateDataFromBlurprint() {
    if (!_blueprint) return;
    float range = 0.0f;
    // Read into a local because a failed TryGetFloat still writes its invalid marker value;
    // assigning directly would replace the existing range with it.
    if (_blueprint->TryGetFloat(BPPARAM_ARRIVAL_RANGE, range)) _arrivalRange = range;
    const std::pair<std::string_view, eBType> defaults[] = {
        {BPPARAM_BEHAVE_DEFAULT_ROOT, eBType::ROOT},
        {BPPARAM_BEHAVE_DEFAULT_MOVE, eBType::MOVE},
        {BPPARAM_BEHAVE_DEFAULT_ATTACK, eBType::ATTACK},
        {BPPARAM_BEHAVE_DEFAULT_MISC, eBType::MISC},
    };
    for (const auto& [key, type] : defaults) {
        std::optional<std::string> value;
        // A missing property keeps the NONE set by InitialiseBehaviours. A property that is
        // present but empty is turned into the text NONE, which has an entry in the name table and
        // so causes no warning.
        if (!_blueprint->TryGetString(key, value)) continue;
        const std::string name = value && !value->empty() ? *value : std::string("NONE");
        _defaultBehaviours[static_cast<std::size_t>(type)] = GetBehaviourEnumFromNameString(name);
    }
    std::optional<std::string> knowledge;
    if (_blueprint->TryGetString(BPPARAM_KNOWLEDGE_SYS, knowledge) && knowledge && !knowledge->empty()) {
        _knowledgeSysClassName = *knowledge;
    }
}

void BrainActorBase::CreateAndInitialiseKnowledge() {
    // An existing knowledge system is kept, so a second Initialise neither replaces it nor
    // initialises it again.
    if (_knowledgeSysClassName.empty() || _knowledgeSystem) return;
    // Only registered engine classes that are perception memories qualify.
    const kiln::TypeInfo* type = kiln::TypeRegistry::Find(_knowledgeSysClassName);
    std::unique_ptr<kiln::Object> made;
    IBrainKnowledge* knowledge = nullptr;
    if (type && !type->IsAbstract()) {
        made = type->Create();
        // The cast gives null both for a class that is not a perception memory and when nothing
        // was created, so one test below covers every failure. The rejected object is destroyed
        // with the local owner.
        knowledge = dynamic_cast<IBrainKnowledge*>(made.get());
    }
    if (!knowledge) {
        kiln::Debug::LogWarning(Message("CreateAndInitialiseKnowledge",
                                        "knowledge sys class type can not be found: " + _knowledgeSysClassName));
        return;
    }
    // Ownership moves to the member, but the object stays at its address, so the interface pointer
    // remains a view of it. The pointer is valid only as long as _knowledgeSystem holds that
    // object.
    _knowledgeSystem = std::move(made);
    _knowledgeInterface = knowledge;
    if (ActorLogicBase* owner = _ownerActor.Get()) _knowledgeInterface->Initialise(*owner, *this);
}

void BrainActorBase::OnOwnerDeath() {
    if (_knowledgeInterface) _knowledgeInterface->ClearAllKnowledge();
    _pShouldUpdate(false);
    // Has an effect only while the owner still counts as alive; for a dead one StopAllMovement
    // returns early and leaves the stored destination as it was.
    StopAllMovement(false);
    RemoveBehaviour(eBType::NUM_BTYPE);
}

void BrainActorBase::Kill() {
    // Shut down while the behaviours are still on their stacks. The object itself is kept, and the
    // target's details are cleared at the end.
    if (_knowledgeInterface) _knowledgeInterface->Shutdown();
    RemoveBehaviour(eBType::NUM_BTYPE);
    _targetInfo.Reset();
}

void BrainActorBase::ShutDown() {
    // Unlike Kill, this leaves the knowledge system and the target as they are.
    _pShouldUpdate(false);
    RemoveBehaviour(eBType::NUM_BTYPE);
}

// ---- updates ----------------------------------------------------------------------

void BrainActorBase::Update() {
    if (!_ownerActor.Get() || !_pShouldUpdate()) return;
    if (_knowledgeInterface) _knowledgeInterface->UpdateKnowledge();
    // Measured from the position cached in the last FixedUpdate, with height included. With a
    // range of 0.5, a distance of 0.4 counts as arrived and 0.5 does not.
    _isAtDestination = kiln::Vector3::Distance(_ourPos, _destinationPos) < _arrivalRange;
    UpdateDefaultLookDirection();
    // Comes before the behaviours so that they do not act on a target that has died since the last
    // frame.
    UpdateTarget();
    for (eBType type : kStacks) {
        // The front is looked up anew for each stack, because the behaviour that ran just before
        // may have pushed or popped on another one.
        if (BehaveBase* top = GetCurrentBehaviourOfType(type)) top->Update();
    }
    UpdateAttacks();
}

void BrainActorBase::FixedUpdate() {
    if (!_pShouldUpdate()) return;
    if (const ActorLogicBase* owner = _ownerActor.Get()) {
        // Refreshed before the behaviours run, so their FixedUpdate sees this step's position.
        // Without an owner _pShouldUpdate is already false and the step ends above.
        _ourTargetPos = owner->_pTargetPos();
        _ourPos = owner->_pPosition();
        _ourForward = owner->_pForward();
    }
    UpdateTargetInfo();
    for (eBType type : kStacks) {
        if (BehaveBase* top = GetCurrentBehaviourOfType(type)) top->FixedUpdate();
    }
}

void BrainActorBase::LateUpdate() {
    if (!_pShouldUpdate()) return;
    for (eBType type : kStacks) {
        if (BehaveBase* top = GetCurrentBehaviourOfType(type)) top->LateUpdate();
    }
}

void BrainActorBase::UpdateDefaultLookDirection() {
    ActorLogicBase* owner = _ownerActor.Get();
    // Skipped while standing, because a velocity of zero has no direction to face and the last
    // facing should stay.
    if (owner && owner->_pIsMoving()) owner->_pForward(owner->_pVelocity().normalized());
}

// A neutral score; the base brain has no preference of its own.
float BrainActorBase::ScoreKnowledgeBrainSpecific(const KnowledgeSystem::Knowledge&) { return 0.0f; }

// ---- target -----------------------------------------------------------------------

void BrainActorBase::UpdateTarget() {
    if (!_pShouldUpdate()) return;
    if (_idActorBestTarget != -1) {
        // Starts as null, so a lookup that writes nothing counts as not found.
        ActorLogicBase* found = nullptr;
        PelkoActor::ActorDataBase::FindActor(_idActorBestTarget, found);
        _targetInfo._actorTarget = found;
        // For a dead actor the setter calls UpdateTarget once more. That nested call ends quickly,
        // since the id is already -1 and the lookup is skipped.
        if (!found || !found->_pIsAlive()) _pIdActorBestTarget(-1);
    }
    // On the change from no target to a target the details are filled immediately, so behaviours
    // in the same Update do not read empty ones before the next FixedUpdate.
    if (!_hadTarget && _pHasTarget()) UpdateTargetInfo();
    _hadTarget = _pHasTarget();
}

void BrainActorBase::UpdateTargetInfo() {
    const ActorLogicBase* owner = _ownerActor.Get();
    if (!_pShouldUpdate() || !_pHasTarget() || !owner) return;
    const ActorLogicBase* target = _targetInfo._actorTarget.Get();
    TargetInfo& info = _targetInfo;
    info._fullyOnScreen = target->_pIsInCameraViewFull();
    info._dummyTarget = PelkoActor::ActorDummyTarget::DoesActorIdBelongToDummyTarget(target->_pIdActor());
    // Holds the raw velocity for two lines: the speed must be taken before normalising, which
    // would make it 1. A velocity of (3, 0, 4) gives speed 5 and direction (0.6, 0, 0.8).
    info._moveDir = target->_pVelocity();
    info._speed = info._moveDir.magnitude();
    info._moveDir = info._moveDir.normalized();
    info._positionFloor = target->_pPosition();
    info._positionTarget = target->_pTargetPos();
    info._forward = target->_pForward();
    // Again the full offset first, copied and measured before it is normalised. An offset of (3,
    // 4, 0) gives distance 5, direction (0.6, 0.8, 0) and, with the height removed before
    // normalising, the flat direction (1, 0, 0).
    info._dirToTarget = info._positionTarget - owner->_pLookOrigin();
    info._dirToTargetFlat = info._dirToTarget;
    info._distToTarget = info._dirToTarget.magnitude();
    info._dirToTarget = info._dirToTarget.normalized();
    info._dirToTargetFlat.y = 0.0f;
    info._dirToTargetFlat = info._dirToTargetFlat.normalized();
    if (_knowledgeInterface) {
        std::int32_t projectData = 0;
        float threat = 0.0f;
        // On failure both values are put back to 0, so whatever the call wrote into them does not
        // reach the target's details.
        if (!_knowledgeInterface->TryGetKnowledgeOfActor(target->_pIdActor(), projectData, threat)) {
            projectData = 0;
            threat = 0.0f;
        }
        info._knowledgeProjectData = projectData;
        info._threatValue = threat;
    }
}

// ---- movement ---------------------------------------------------------------------

bool BrainActorBase::TryIssueMoveOrder(kiln::Vector3 dest, float speedNorm) {
    ActorLogicBase* owner = _ownerActor.Get();
    if (!owner || !owner->_pIsAlive()) return false;
    _destinationPos = dest;
    // Compares squares to save a square root: with a range of 0.5, a distance of 0.4 gives 0.16
    // against 0.25. The flag is current at once and does not wait for the next Update.
    _isAtDestination = (dest - _ourPos).sqrMagnitude() <= _arrivalRange * _arrivalRange;
    // The result is the owner's answer. The destination above is stored even when that answer is
    // false.
    return owner->OnBrainGivenDestination(dest, speedNorm);
}

void BrainActorBase::StopAllMovement(bool) {
    ActorLogicBase* owner = _ownerActor.Get();
    if (!owner || !owner->_pIsAlive()) return;
    owner->StopAllMovement();
    // The destination moves to where the actor stands; otherwise the next Update would measure
    // against the old order and clear the flag again.
    _destinationPos = owner->_pPosition();
    _isAtDestination = true;
}

// ---- behaviours -------------------------------------------------------------------

std::int32_t BrainActorBase::GetBehaviourEnumFromNameString(std::string_view name) {
    // Compared exactly, so blueprint data must use these spellings, MOVE_TO_POSIITON included.
    // USE_DEFAULT has no entry: as a stored default it would make PushBehaviour and
    // RevertToDefaultBehaviours call each other without end.
    static constexpr std::pair<std::string_view, eBehaviourCore> kNames[] = {
        {"NONE", eBehaviourCore::NONE},
        {"ATTACK_RANGED_CORE", eBehaviourCore::ATTACK_RANGED_CORE},
        {"MOVE_WITHIN_RANGE", eBehaviourCore::MOVE_WITHIN_RANGE},
        {"MOVE_TO_TARGET", eBehaviourCore::MOVE_TO_TARGET},
        {"ATTACK_MELEE_CORE", eBehaviourCore::ATTACK_MELEE_CORE},
        {"MOVE_TO_POSIITON", eBehaviourCore::MOVE_TO_POSIITON},
        {"VCS_AT_NODE_DEFAULT", eBehaviourCore::VCS_AT_NODE_DEFAULT},
        {"VCS_TRAVERS_LINK_DEFAULT", eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT},
        {"VCS_TRAVERS_LINK_WAIT_ON_THREAT", eBehaviourCore::VCS_TRAVERS_LINK_WAIT_ON_THREAT},
        {"RETURN_HOME", eBehaviourCore::RETURN_HOME},
    };
    for (const auto& [text, kind] : kNames) {
        if (text == name) return static_cast<std::int32_t>(kind);
    }
    kiln::Debug::LogWarning(Message("GetBehaviourEnumFromNameString", "enum entry not found: " + std::string(name)));
    return kNone;
}

std::int32_t BrainActorBase::GetCurrentBehaviourIdFromType(eBType type) const {
    const BehaveBase* top = GetCurrentBehaviourOfType(type);
    return top ? top->_pBehaviourType() : 0;
}

BehaveBase* BrainActorBase::GetCurrentBehaviourOfType(eBType type) const {
    const auto index = static_cast<std::int32_t>(type);
    // NUM_BTYPE names no single stack and gives nullptr here, as does any other number outside the
    // array.
    if (!_stacksMade || index < 0 || index >= kNumStacks) return nullptr;
    const Stack& stack = _behaviour[static_cast<std::size_t>(index)];
    return stack.empty() ? nullptr : stack.front();
}

std::int32_t BrainActorBase::GetDefaultBehaviourOfType(eBType type) const {
    const auto index = static_cast<std::int32_t>(type);
    if (!_defaultsMade || index < 0 || index >= kNumStacks) return 0;
    return _defaultBehaviours[static_cast<std::size_t>(index)];
}

int BrainActorBase::GetBehaviourStackSizeOfType(eBType type) const {
    const auto index = static_cast<std::int32_t>(type);
    if (!_stacksMade || index < 0 || index >= kNumStacks) return 0;
    return static_cast<int>(_behaviour[static_cast<std::size_t>(index)].size());
}

BehaveBase* BrainActorBase::PushBehaviour(std::int32_t kind, eBType type, bool replace,
                                          const std::vector<float>* initData) {
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= kNumStacks) {
        kiln::Debug::LogWarning(Message("PushBehaviour",
                                        "not type was specified so we dont know which list to add the new behaviour "
                                        "to, nothing will be done. behaviour: " +
                                            std::to_string(kind)));
        return nullptr;
    }
    if (!_stacksMade) return nullptr;
    // NONE and USE_DEFAULT are commands, not behaviours: the first empties the stack and the
    // second reverts it. Both return nullptr, so a null result does not always mean failure.
    if (kind == kNone) {
        RemoveBehaviour(type);
        return nullptr;
    }
    if (kind == kUseDefault) {
        RevertToDefaultBehaviours(type);
        return nullptr;
    }
    // A kind may be active on one stack at a time. Only the fronts are compared, so a paused
    // behaviour of that kind does not block the push. The check precedes the replacement, so
    // asking to replace a behaviour with its own kind leaves it running.
    for (std::int32_t stack = 0; stack < kNumStacks; ++stack) {
        if (GetCurrentBehaviourIdFromType(static_cast<eBType>(stack)) != kind) continue;
        kiln::Debug::Log(Message("PushBehaviour",
                                 "Behaviour not added because we already have one of that kind running. Behaviour "
                                 "Requested: " +
                                     std::to_string(kind) + ", Type Requested: " + StackName(index) +
                                     ", Type Already Running: " + StackName(stack)));
        return nullptr;
    }
    Stack& target = _behaviour[static_cast<std::size_t>(index)];
    if (replace && !target.empty()) PopBehaviour(target.front()->_pBehaviourType(), type);
    // Read after the replacement: the pop resumes whatever lay beneath, and that behaviour must be
    // paused again before the new one covers it.
    BehaveBase* paused = target.empty() ? nullptr : target.front();
    if (paused) paused->Pause();
    BehaveBase* made = nullptr;
    // The lambda gives the pool a way to have this brain create an instance of the kind.
    BehavePool::_pInstance().GetBehaviour(kind, made, kiln::Ref<BrainActorBase>(this),
                                          [this](std::int32_t k, std::unique_ptr<BehaveBase>& out) {
                                              CreateBehaviour(k, out);
                                          });
    if (!made) {
        // Nothing was pushed: the old top must not stay paused for good.
        if (paused) paused->UnPause();
        return nullptr;
    }
    // The owner is set before InitialiseData, so the behaviour can reach its brain there. It goes
    // onto the stack last, at the front, which makes it the active one.
    made->_pOwnerBrain(kiln::Ref<BrainActorBase>(this));
    made->InitialiseData(initData);
    made->_pBType(type);
    target.insert(target.begin(), made);
    return made;
}

BehaveBase* BrainActorBase::PushBehaviour(BehaveBase* behaviour, eBType type, bool replace,
                                          const std::vector<float>* initData) {
    if (!behaviour) return nullptr;
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= kNumStacks) {
        kiln::Debug::LogWarning(Message("PushBehaviour",
                                        "not type was specified so we dont know which list to add the new behaviour "
                                        "to, nothing will be done. behaviour: " +
                                            ClassName(*behaviour)));
        return nullptr;
    }
    if (!_stacksMade) return nullptr;
    Stack& target = _behaviour[static_cast<std::size_t>(index)];
    if (replace && !target.empty()) PopBehaviour(target.front()->_pBehaviourType(), type);
    // The first stack with this kind in front gives it up, so the new object takes over where the
    // overload by kind would refuse. The pop comes before the pause below, because popping resumes
    // the behaviour it uncovers.
    PopBehaviour(behaviour->_pBehaviourType(), eBType::NUM_BTYPE);
    if (!target.empty()) target.front()->Pause();
    behaviour->_pOwnerBrain(kiln::Ref<BrainActorBase>(this));
    target.insert(target.begin(), behaviour);
    behaviour->_pBType(type);
    behaviour->InitialiseData(initData);
    return behaviour;
}

void BrainActorBase::ShutDownAndFree(BehaveBase& behaviour) {
    // Both are read before Shutdown so that they do not depend on what it leaves behind; the pool
    // needs them to find the instance. The brain must not use the behaviour after it is freed.
    const std::int32_t kind = behaviour._pBehaviourType();
    const std::int32_t id = behaviour._pIdBehave();
    behaviour.Shutdown();
    BehavePool::_pInstance().FreeBehaviour(kind, id);
}

void BrainActorBase::PopTop(Stack& stack) {
    // The stack must not be empty; PopBehaviour checks this. The entry is taken off before its
    // shutdown, so a hook that looks at the stack no longer finds it, and the one beneath resumes
    // afterwards.
    BehaveBase* top = stack.front();
    stack.erase(stack.begin());
    ShutDownAndFree(*top);
    if (!stack.empty()) stack.front()->UnPause();
}

void BrainActorBase::PopBehaviour(std::int32_t kind, eBType type) {
    if (!_stacksMade) return;
    const auto wanted = static_cast<std::int32_t>(type);
    for (std::int32_t index = 0; index < kNumStacks; ++index) {
        if (!Matches(index, wanted)) continue;
        Stack& stack = _behaviour[static_cast<std::size_t>(index)];
        // Looks at the front alone, so a behaviour of this kind further down stays where it is.
        // With NUM_BTYPE the stacks are searched by rising index and the first match ends the
        // search: one call pops at most one behaviour.
        if (stack.empty() || stack.front()->_pBehaviourType() != kind) continue;
        PopTop(stack);
        return;
    }
}

void BrainActorBase::RemoveBehaviour(eBType type) {
    if (!_stacksMade) return;
    const auto wanted = static_cast<std::int32_t>(type);
    for (std::int32_t index = 0; index < kNumStacks; ++index) {
        if (!Matches(index, wanted)) continue;
        // Taken out first: a shutdown hook may look at the stacks.
        Stack stack = std::move(_behaviour[static_cast<std::size_t>(index)]);
        _behaviour[static_cast<std::size_t>(index)].clear();
        // Runs from the bottom to the front, so the active behaviour is shut down last. Nothing is
        // resumed on the way, unlike with repeated pops.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) ShutDownAndFree(**it);
    }
}

void BrainActorBase::RevertToDefaultBehaviours(std::int32_t type) {
    if (!_stacksMade) return;
    for (std::int32_t index = 0; index < kNumStacks; ++index) {
        if (!Matches(index, type)) continue;
        const auto stackType = static_cast<eBType>(index);
        const std::int32_t wanted = _defaultBehaviours[static_cast<std::size_t>(index)];
        const Stack& stack = _behaviour[static_cast<std::size_t>(index)];
        // A stack already running its default is left alone, together with what is paused beneath.
        // Otherwise it is emptied completely: with MOVE_TO_TARGET as default and RETURN_HOME in
        // front of a paused MOVE_TO_TARGET, both go and a new MOVE_TO_TARGET is pushed.
        if (!stack.empty() && stack.front()->_pBehaviourType() == wanted) continue;
        if (!stack.empty()) RemoveBehaviour(stackType);
        // The push can still be refused when this kind is active on another stack; this stack then
        // stays empty.
        if (wanted != kNone) PushBehaviour(wanted, stackType, false, nullptr);
    }
}

void BrainActorBase::CreateBehaviour(std::int32_t kind, std::unique_ptr<BehaveBase>& outNew) {
    // Cleared first, so null afterwards means that the kind has no class here. A new kind needs a
    // case in this switch, and also a row in the name table if blueprints are to name it.
    outNew.reset();
    switch (static_cast<eBehaviourCore>(kind)) {
        case eBehaviourCore::ATTACK_RANGED_CORE: outNew = std::make_unique<BehaveAttackRangedCore>(); break;
        case eBehaviourCore::ATTACK_MELEE_CORE: outNew = std::make_unique<BehaveAttackMeleeCore>(); break;
        case eBehaviourCore::MOVE_WITHIN_RANGE: outNew = std::make_unique<BehaveMoveWithinRange>(); break;
        case eBehaviourCore::MOVE_TO_TARGET: outNew = std::make_unique<BehaveMoveToTarget>(); break;
        case eBehaviourCore::MOVE_TO_POSIITON: outNew = std::make_unique<BehaveMoveToPosition>(); break;
        case eBehaviourCore::RETURN_HOME: outNew = std::make_unique<BehaveReturnHome>(); break;
        case eBehaviourCore::VCS_AT_NODE_DEFAULT: outNew = std::make_unique<VCSBehaveAtNodeDefault>(); break;
        case eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT: outNew = std::make_unique<VCSBehaveTraverseLinkDefault>(); break;
        case eBehaviourCore::VCS_TRAVERS_LINK_WAIT_ON_THREAT:
            outNew = std::make_unique<VCSBehaveTraverseLinkWaitOnThreat>();
            break;
        default: break;
    }
    if (!outNew) {
        kiln::Debug::LogError(Message("CreateBehaviour", "ERROR, unknown Behaviour type: " + std::to_string(kind)));
    }
}

// ---- path networks ----------------------------------------------------------------

bool BrainActorBase::VogonConstructorScriptEnter(PathNodeGroup* pathNodeGroup) {
    ActorLogicBase* owner = _ownerActor.Get();
    if (!owner || !pathNodeGroup) return false;
    // Made once and reused on later entries, since behaviours receive a plain pointer to it and
    // the brain keeps ownership.
    if (!_vcsInfo) _vcsInfo = std::make_unique<VcsInfo>();
    _vcsInfo->_pathNodePrevious = nullptr;
    // An empty network has no head node (asking it for one is a caller error).
    PathNode* head = pathNodeGroup->GetNodeCount() > 0 ? pathNodeGroup->GetHeadNode() : nullptr;
    // Set before the behaviour is pushed, because the behaviour is given this information and
    // starts from the current node.
    _vcsInfo->_pathNodeCurrent = head;
    if (!head || head->_atNodeBehaviour == kNone) return false;
    // The actor is placed directly on the head node instead of walking there. The push below does
    // not replace, so the current move behaviour is paused and stays on its stack.
    owner->_pPosition(head->_pWorldPos());
    return VogonConstructorScriptPushBehaviour(head->_atNodeBehaviour, false);
}

bool BrainActorBase::VogonConstructorScriptPushBehaviour(std::int32_t vcsBehave, bool replace) {
    BehaveBase* made = nullptr;
    // Fetched here instead of by the overload that takes a kind, because the path information must
    // be in place before PushBehaviour calls InitialiseData.
    BehavePool::_pInstance().GetBehaviour(vcsBehave, made, kiln::Ref<BrainActorBase>(this),
                                          [this](std::int32_t k, std::unique_ptr<BehaveBase>& out) {
                                              CreateBehaviour(k, out);
                                          });
    if (!made) return false;
    auto* vcs = made->_pIsVcsBehaviour() ? dynamic_cast<VCSBehaveBase*>(made) : nullptr;
    if (vcs) {
        vcs->_pVcsInfo(_vcsInfo.get());
    } else {
        // Only a warning: the behaviour is still pushed, but without the path information.
        kiln::Debug::LogWarning(Message("VogonConstructorScriptPushBehaviour",
                                        "was are entering a VCScript but are popping a non Vcs behaviour this should "
                                        "not happen, Behaviour: " +
                                            std::to_string(vcsBehave)));
    }
    if (!PushBehaviour(made, eBType::MOVE, replace, nullptr)) {
        // Not on a stack: it must not stay handed out.
        BehavePool::_pInstance().FreeBehaviour(made->_pBehaviourType(), made->_pIdBehave());
        return false;
    }
    return true;
}

void BrainActorBase::VogonConstructorScriptExit() {
    if (!_vcsInfo) return;
    // The node reached last becomes the new home. It is read before the reset, and without a
    // current node the old home stays. The information object is kept for the next entry, and the
    // stacks are not touched here.
    if (_vcsInfo->_pathNodeCurrent) _homePosition = _vcsInfo->_pathNodeCurrent->_pWorldPos();
    _vcsInfo->Reset();
}
