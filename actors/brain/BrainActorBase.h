#pragma once

#include "actors/behaviours/eBType.h"
#include "actors/brain/TargetInfo.h"
#include "actors/brain/VcsInfo.h"
#include "actors/components/IActorBrain.h"
#include "actors/components/eAllegiance.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BehaveBase;
class IBrainKnowledge;
class PathNodeGroup;

namespace DataBlueprints {
class DataBlueprint;
}
namespace KnowledgeSystem {
class Knowledge;
}

/// The decision-making part of one actor: four behaviour stacks (MOVE,
/// ATTACK, MISC, ROOT; element 0 of each is the top, and only tops run), a
/// default behaviour per stack from the brain blueprint, an optional
/// perception memory made by class name, the best target and facts about it,
/// the destination of move orders, a home position and a path-network walk.
/// Behaviours move the actor only through IssueMoveOrder.
///
/// Made by the actor logic component by class name ("BrainActorBase") and
/// bound with BindOwner; projects derive their own brains and override the
/// virtual operations. Not updating until Initialise. Behaviours on the
/// stacks are loans from BehavePool, valid while their slot is in use.
/// Every message begins with DEBUG_LOG_PREFIX and the operation's name.
/// Main thread only.
class BrainActorBase : public kiln::Object, public PelkoActor::IActorBrain {
    KILN_COMPONENT(BrainActorBase, kiln::Object);

public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "BrainActorBase - ";
    static constexpr std::string_view BPPARAM_ARRIVAL_RANGE = "RangeArrival";
    static constexpr std::string_view BPPARAM_KNOWLEDGE_SYS = "KnowledgeSystem";
    static constexpr std::string_view BPPARAM_BEHAVE_DEFAULT_ROOT = "Behave_Root";
    static constexpr std::string_view BPPARAM_BEHAVE_DEFAULT_MOVE = "Behave_Move";
    static constexpr std::string_view BPPARAM_BEHAVE_DEFAULT_ATTACK = "Behave_Attack";
    static constexpr std::string_view BPPARAM_BEHAVE_DEFAULT_MISC = "Behave_Misc";

    /// NEUTRAL, not updating, target record reset, no owner yet.
    BrainActorBase();
    ~BrainActorBase() override;

    /// Keeps the owner and the brain blueprint (a loan while its asset lives).
    void BindOwner(PelkoActor::ActorLogicBase& owner, const DataBlueprints::DataBlueprint* brainBlueprint) override;

    // ---- virtual operations ----
    virtual bool _pIsAtCurrentDestination() const { return _isAtDestination; }
    virtual bool _pHasAttacksRanged() const { return false; }
    virtual bool _pHasAttacksMelee() const { return false; }
    /// 0 without owner; 1 while the owner's speed is above 0, else 0.
    virtual float _pSpeedNormalised() const;
    bool _pHasTargetValid() const override;
    PelkoActor::eAllegiance _pAllegiance() const override { return _allegiance; }
    /// An override calls this one: perception reads allegiances once a frame
    /// unless told of a change.
    virtual void _pAllegiance(PelkoActor::eAllegiance allegiance);
    /// The owner exists and updating is on.
    virtual bool _pShouldUpdate() const;
    virtual void _pShouldUpdate(bool shouldUpdate) { _shouldUpdate = shouldUpdate; }
    /// Best target none, movement stopped, stacks made (or emptied) with
    /// NONE defaults, blueprint read, perception made, defaults pushed,
    /// updating on.
    void Initialise() override;
    /// Nothing without a blueprint. "RangeArrival" (float), then the four
    /// stack defaults ("Behave_Root", "Behave_Move", "Behave_Attack",
    /// "Behave_Misc"; an empty text is NONE, a missing key keeps NONE), then
    /// "KnowledgeSystem" (a class name).
    virtual void PopulateDataFromBlurprint();
    /// Makes the perception memory by class name once; an unknown class (or
    /// one that is not an IBrainKnowledge) logs a warning and the brain goes
    /// on without perception.
    virtual void CreateAndInitialiseKnowledge();
    /// Perception, arrival test (strictly below the arrival range), look
    /// direction, target, each stack top's update (MOVE..ROOT), attacks.
    /// Nothing without owner or while not updating.
    void Update() override;
    /// Takes the owner's pose, refreshes the target record, then each top's
    /// physics-step work. Nothing while not updating.
    void FixedUpdate() override;
    void LateUpdate() override;
    /// Perception cleared, not updating, every stack emptied.
    void OnOwnerDeath() override;
    /// Extra threat added to every perception entry's score; 0 here.
    virtual float ScoreKnowledgeBrainSpecific(const KnowledgeSystem::Knowledge& knowledge);
    virtual void RequestAttack(std::int32_t attackId) { _attackRequested = attackId; }
    /// False without a live owner. Otherwise stores the destination, marks
    /// arrival when it lies within the arrival range (inclusive) and answers
    /// the owner's OnBrainGivenDestination.
    virtual bool TryIssueMoveOrder(kiln::Vector3 dest, float speedNorm);
    /// TryIssueMoveOrder, answer dropped (the logic component's call).
    void IssueMoveOrder(kiln::Vector3 position, float speedNorm) override { (void)TryIssueMoveOrder(position, speedNorm); }
    /// Exact, case-sensitive names of NONE and of the nine class kinds;
    /// anything else logs a warning and gives NONE (0).
    virtual std::int32_t GetBehaviourEnumFromNameString(std::string_view name);
    /// A new instance of kind 3-11; any other kind logs an error and leaves
    /// `outNew` empty. Only the pool calls it.
    virtual void CreateBehaviour(std::int32_t kind, std::unique_ptr<BehaveBase>& outNew);
    /// Makes the four stacks on first use, else empties them (behaviours
    /// dropped without shutdown or pool return); defaults NONE.
    virtual void InitialiseBehaviours();
    /// While the owner moves, it faces along its velocity.
    virtual void UpdateDefaultLookDirection();
    /// Clears the attack request.
    virtual void UpdateAttacks() { _attackRequested = 0; }

    // ---- properties ----
    kiln::Ref<PelkoActor::ActorLogicBase> _pOwnerActor() const { return _ownerActor; }
    float _pArrivalRange() const { return _arrivalRange; }
    kiln::Vector3 _pOurPos() const { return _ourPos; }
    kiln::Vector3 _pOurTargetPos() const { return _ourTargetPos; }
    kiln::Vector3 _pOurForward() const { return _ourForward; }
    /// nullptr before the first path-network entry. A loan owned by the brain.
    VcsInfo* _pVcsInfo() const { return _vcsInfo.get(); }
    TargetInfo _pTargetInfo() const { return _targetInfo; }
    /// nullptr without perception. A loan owned by the brain.
    IBrainKnowledge* _pKnowledgeSys() const { return _knowledgeInterface; }
    bool _pAttackRequested() const { return _attackRequested != 0; }
    kiln::Vector3 _pDestinationPos() const { return _destinationPos; }
    void _pDestinationPos(kiln::Vector3 pos) { _destinationPos = pos; }
    kiln::Vector3 _pHomePosition() const { return _homePosition; }
    void _pHomePosition(kiln::Vector3 pos) { _homePosition = pos; }
    std::int32_t _pIdActorBestTarget() const { return _idActorBestTarget; }
    /// Stores the id; when a held target actor has another id, the record is
    /// reset and stamped with the engine time and UpdateTarget runs.
    void _pIdActorBestTarget(std::int32_t idActor);
    bool _pHasTarget() const override;
    bool _pIsMoving() const;
    /// Engine time since the target was assigned; 0 without a target.
    float _pTimeSinceTargetAssigned() const;
    BehaveBase* _pMoveBehaviour() const { return GetCurrentBehaviourOfType(eBType::MOVE); }
    bool _pBehaveControllingOrientation() const;

    // ---- stacks ----
    /// Pushes a pooled behaviour of `kind` on `type`. NUM_BTYPE warns; NONE
    /// empties the stack; USE_DEFAULT reverts it; a kind already running on
    /// any top is refused (information message). With `replace` the top is
    /// popped first; the top is paused, and resumed again when the pool gives
    /// nothing. The result is a loan, or nullptr.
    BehaveBase* PushBehaviour(std::int32_t kind, eBType type, bool replace, const std::vector<float>* initData);
    /// Pushes an instance the caller holds from the pool: a behaviour of the
    /// same kind on any top is popped first; no duplicate refusal.
    BehaveBase* PushBehaviour(BehaveBase* behaviour, eBType type, bool replace, const std::vector<float>* initData);
    /// Pops the top of `type` (first stack whose top has `kind` for
    /// NUM_BTYPE) when it has `kind`: shut down, freed, new top resumed.
    void PopBehaviour(std::int32_t kind, eBType type);
    /// Empties `type` (every stack for NUM_BTYPE), bottom first; resumes nothing.
    void RemoveBehaviour(eBType type);
    void RevertToDefaultBehaviours(std::int32_t type) override;
    void RevertToDefaultBehaviours(eBType type) { RevertToDefaultBehaviours(static_cast<std::int32_t>(type)); }
    /// Kind of the top; 0 when empty or `type` is not a stack.
    std::int32_t GetCurrentBehaviourIdFromType(eBType type) const;
    BehaveBase* GetCurrentBehaviourOfType(eBType type) const;
    /// 0 before the defaults exist.
    std::int32_t GetDefaultBehaviourOfType(eBType type) const;
    /// 0 before the stacks exist.
    int GetBehaviourStackSizeOfType(eBType type) const;

    // ---- target, movement, life ----
    void UpdateTarget();
    void UpdateTargetInfo();
    /// Nothing without a live owner; else the owner stops, the destination
    /// is its position and the brain counts as arrived. `force` has no effect.
    void StopAllMovement(bool force);
    /// Perception shut down, stacks emptied, target record reset.
    void Kill() override;
    /// Not updating, stacks emptied.
    void ShutDown();

    // ---- path networks ----
    /// Places the owner on the group's head node and pushes the node's
    /// at-node behaviour; false without owner, group, head node, or with an
    /// at-node kind NONE.
    bool VogonConstructorScriptEnter(PathNodeGroup* pathNodeGroup);
    /// Pushes a pooled `vcsBehave` on MOVE, handing path behaviours the walk
    /// record; false when the pool gives nothing.
    bool VogonConstructorScriptPushBehaviour(std::int32_t vcsBehave, bool replace);
    /// Home becomes the current node's position; the walk record is reset.
    void VogonConstructorScriptExit();

private:
    using Stack = std::vector<BehaveBase*>;
    static constexpr int kNumStacks = 4;

    bool HasStacks() const { return _stacksMade; }
    void PopTop(Stack& stack);
    void ShutDownAndFree(BehaveBase& behaviour);

    std::int32_t _idActorBestTarget = -1;
    std::int32_t _attackRequested = 0;
    std::array<std::int32_t, kNumStacks> _defaultBehaviours{};
    bool _defaultsMade = false;
    bool _shouldUpdate = false;
    float _arrivalRange = 0.0f;
    kiln::Vector3 _ourPos;
    kiln::Vector3 _ourTargetPos;
    kiln::Vector3 _ourForward;
    TargetInfo _targetInfo;
    const DataBlueprints::DataBlueprint* _blueprint = nullptr;   // loan while its asset lives
    kiln::Ref<PelkoActor::ActorLogicBase> _ownerActor;
    std::unique_ptr<kiln::Object> _knowledgeSystem;    // owned; implements IBrainKnowledge
    IBrainKnowledge* _knowledgeInterface = nullptr;    // the same object, as its interface
    bool _hadTarget = false;
    bool _isAtDestination = false;
    std::string _knowledgeSysClassName;
    kiln::Vector3 _homePosition;
    kiln::Vector3 _destinationPos;
    std::unique_ptr<VcsInfo> _vcsInfo;
    PelkoActor::eAllegiance _allegiance = PelkoActor::eAllegiance::NEUTRAL;
    std::array<Stack, kNumStacks> _behaviour;
    bool _stacksMade = false;
};
