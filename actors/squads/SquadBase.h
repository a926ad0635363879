#pragma once

#include "actors/components/IActorSquad.h"
#include "actors/squads/SquadRecords.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KnowledgeSystem {
class Knowledge;
}

namespace PelkoActor {

class ActorLogicBase;

/// One member of a squad (a pooled record the squad owns).
struct SquadMember {
    bool _waitingToKick = false;
    bool _isAttacking = false;
    std::int32_t _idActorMember = -1;
    std::int32_t _idActorTarget = -1;
    float _targetScore = 0.0f;             // the threat the member claimed its target with
    float _targetingStartTime = -1.0f;     // engine seconds when it took its target
    kiln::Ref<ActorLogicBase> _memberActor;

    bool _pHasTarget() const { return _idActorTarget != -1; }
    /// Ids -1, score 0, start time -1, actor none; the two flags keep their values.
    void Reset();
};

/// One actor that members of a squad target (a pooled record the squad owns).
struct SquadTarget {
    std::int32_t _idActor = -1;
    std::int32_t _numTargeters = 0;
    kiln::Ref<ActorLogicBase> _targetActor;

    void IncrementNumTargeters() { ++_numTargeters; }
    /// Never below 0.
    void DecrementNumTargeters() {
        if (_numTargeters > 0) --_numTargeters;
    }
    void Reset();
};

/// A group of actors that share out their targets. Each member's perception
/// memory hands its sorted list of sensed enemies to
/// IssueBestTargetFromCollection, and the squad decides which one the member
/// attacks: at most _pMaxTargetersPerTarget members per enemy, a member keeps
/// a target for at least _pTimeTargetingMin seconds, and a member whose claim
/// beats the weakest targeter of a full enemy by _pScoreKickThreshold or more
/// pushes that targeter out. A target record exists only while some member
/// targets that actor. Each physics step the squad refreshes its members'
/// on-screen flags and drops dead or vanished targets and members that are
/// gone or no longer in use.
///
/// Abstract: a project derives squads that decide who may join, which actors
/// may become targets and which stay valid. Actors join through their
/// "_initialSquad" (set in the scene) or through the squad class their data
/// blueprint names (FindOrCreateSquad). Destroying the squad hands every
/// member's actor back (ReturnActor). Records are pooled; the maps hold
/// members and targets in actor-id order, so every walk is deterministic.
/// Main thread only; ids that name no member or target are ignored.
class SquadBase : public kiln::Behaviour, public IActorSquad {
    KILN_COMPONENT(PelkoActor::SquadBase, kiln::Behaviour);

public:
    using KnowledgeList = std::vector<KnowledgeSystem::Knowledge*>;

    static constexpr float TIME_TARGETING_MIN_DEFAULT = 1.5f;   // seconds
    static constexpr float SCORE_KICK_THRESHOLD_DEFAULT = 5.0f;
    static constexpr int _cDefaultCapacity = 15;   // starting room of every map and list

    static void Reflect(kiln::TypeBuilder<SquadBase>& type);

    SquadBase();
    ~SquadBase() override;

    /// The squad of class `className` on the active scene object named
    /// `squadName` (the class name when empty), made there (and the object
    /// too) when none exists yet. nullptr, with one error naming the class
    /// and the reason, for a class that is unknown, abstract or not a squad.
    /// `context` names the asking object in that error.
    static SquadBase* FindOrCreateSquad(std::string_view className, std::string_view squadName,
                                        const kiln::Object* context = nullptr);

    /// `_maxTargetersPerTarget`, or the number of member records when it is negative.
    virtual std::int32_t _pMaxTargetersPerTarget() const;
    virtual void _pMaxTargetersPerTarget(std::int32_t value) { _maxTargetersPerTarget = value; }
    virtual float _pScoreKickThreshold() const { return SCORE_KICK_THRESHOLD_DEFAULT; }
    virtual float _pTimeTargetingMin() const { return TIME_TARGETING_MIN_DEFAULT; }
    virtual bool CanMemberBeAddedToThisSquad(const ActorLogicBase& actorMember) = 0;
    virtual bool CanTargetBeAddedToThisSquad(const ActorLogicBase& actorTarget) = 0;
    virtual bool IsValidTarget(std::int32_t targetIdActor) = 0;

    /// Nothing for a member or an actor the squad refuses; else the actor
    /// joins (its _pSquad becomes this squad).
    void AddMember(ActorLogicBase& actor) override;
    /// Nothing for a non-member. The member gives up its target, leaves, and
    /// its actor's squad is cleared; with `freeActorAsWell` the actor is
    /// handed back (ReturnActor).
    void RemoveMember(std::int32_t idActor, bool freeActorAsWell) override;
    void OnSquadMemberDeath(std::int32_t idActorMember) override;
    /// Nothing here; a squad may change `amount`.
    void OnSquadMemberTakeDamage(std::int32_t idActorMember, float& amount) override { (void)idActorMember, (void)amount; }
    /// The member may take `targetIdActor`: it is valid, and not yet a target,
    /// or already the member's, or below the targeter limit. `targeterIdActor`
    /// -1 asks for anyone; a non-member may not.
    virtual bool CanBeTargeted(std::int32_t targetIdActor, std::int32_t targeterIdActor);
    /// The member (or anyone, -1) may attack the valid target it holds: fewer
    /// living members attack it than _maxAttackersPerTarget.
    virtual bool CanBeAttacked(std::int32_t targetIdActor, std::int32_t targeterIdActor);
    /// The actor the member should attack, chosen from its perception list
    /// (best first): -1 for a non-member, and for an empty or absent list
    /// (the member gives up its target). A target held for less than the
    /// minimum time is kept; else the first enemy nobody targets, or the
    /// member's own lone target, or the first it may take, or one whose
    /// weakest targeter it kicks out wins. Absent entries are skipped.
    virtual std::int32_t IssueBestTargetFromCollection(const KnowledgeList* knowledgeList, std::int32_t idActorMember);
    virtual void OnNumMembersChanged(std::int32_t change);
    virtual void OnNumTargetsChanged() {}
    virtual void OnTargetersChanged() {}

    std::int32_t _pNumMembers() const { return _numMembersIndividual; }
    std::int32_t _pNumMembersTotal() const { return _numMembersTotal; }
    std::int32_t _pNumTargets() const { return static_cast<std::int32_t>(_targets.size()); }
    bool _pHasMembers() const { return _numMembersIndividual != 0; }
    bool _pAnyMembersVisiblePart() const { return _anyMembersVisiblePart; }
    bool _pAnyMembersVisibleFull() const { return _anyMembersVisibleFull; }
    bool _pAllMembersVisiblePart() const { return _allMembersVisiblePart; }
    bool _pAllMembersVisibleFull() const { return _allMembersVisibleFull; }
    /// A member limit is set and reached; nothing here refuses members then.
    bool _pIsFull() const { return _maxMembers >= 0 && _numMembersIndividual >= _maxMembers; }

    bool IsMemberOfSquad(std::int32_t idActor) const { return _members.count(idActor) != 0; }
    bool IsTargetOfSquad(std::int32_t idActor) const { return _targets.count(idActor) != 0; }
    /// The member claims `idActorTarget` with `score`, giving up any other
    /// target first. False for a non-member, an unregistered actor, a target
    /// that may not be taken (so a claim on a full target is not refreshed)
    /// or one the squad refuses to track.
    bool AddTargeter(std::int32_t idActorTargeter, std::int32_t idActorTarget, float score);
    /// The member gives up `idActorTarget` (-1: its own target); a target
    /// nobody targets any more leaves the squad. Nothing when the member does
    /// not hold that target.
    void RemoveTargeter(std::int32_t idActorTargeter, std::int32_t idActorTarget);
    void AddTarget(ActorLogicBase& actor);
    /// The record leaves; members that still name it give it up at once.
    void RemoveTarget(std::int32_t idActor);
    void UpdateAttackStatus(std::int32_t targeterIdActor, bool attacking);
    /// Whether some other member targets `idActorTarget` with a score at
    /// least the kick threshold below `targetScore` (then, with `bDoIt`, the
    /// lowest targeter is kicked). With `bCheckNumTargeters` only a full
    /// target counts. False for a non-member or a member that holds it.
    bool ShouldWeKickLowPriorityTargeter(std::int32_t idActorMember, std::int32_t idActorTarget, float targetScore,
                                         bool bDoIt, bool bCheckNumTargeters);
    /// The targeter of `idActorTarget` with the lowest score (first in id
    /// order on ties) gives it up; false when nobody targets it.
    bool KickLowestPriorityTargeter(std::int32_t idActorTarget);
    /// The member's target id; -1 when none or not a member.
    std::int32_t IsMemberTargeting(std::int32_t idActorMember) const;
    /// Some member targets that actor.
    bool IsAnyMemberTargetingTarget(std::int32_t idActorTarget) const;
    void ClearAllMembers(bool freeAsWell);
    void ClearAllTargets();
    void UpdateMemberNumbers();
    void UpdateMemberVisibility();
    void RemoveInvalidSquadMembers();
    void RemoveInvalidSquadTargets();

    /// The nearest member (not ignored, not a child actor) by squared
    /// distance, the first in id order on ties; -1 when none.
    std::int32_t GetNearestSquadMember(kiln::Vector3 refPosition, std::int32_t memberIdToIgnore) const;
    /// Its position, or zero.
    kiln::Vector3 GetNearestSquadMemberPosition(kiln::Vector3 refPosition, std::int32_t memberIdToIgnore) const;
    /// The distance to it (0 when none); `outNearestMemberIdActor` is written
    /// only while the squad has individual members.
    float GetDistanceToNearestSquadMember(kiln::Vector3 refPosition, std::int32_t& outNearestMemberIdActor,
                                          std::int32_t memberIdToIgnore) const;
    /// From `refPosition` to it, or zero; the same out value.
    kiln::Vector3 GetVectorToNearestSquadMember(kiln::Vector3 refPosition, std::int32_t& outNearestMemberIdActor,
                                                std::int32_t memberIdToIgnore) const;
    /// The actor of the record at `index` in id order; nullptr past the
    /// individual members. A loan for the current block.
    void GetMemberActorByIndex(std::int32_t index, ActorLogicBase*& outActor) const;
    ActorLogicBase* GetSquadMemberActor(std::int32_t idActorMember) const;
    ActorLogicBase* GetSquadTargetActor(std::int32_t idActorTarget) const;
    /// The target's record (read only), or nullptr; valid until the squad next changes.
    const SquadTarget* GetSquadTarget(std::int32_t idActorTarget) const { return FindTarget(idActorTarget); }
    void RestoreAllMemberHealth();
    /// Every member that is not a child actor takes the damage at its own
    /// position (normal up, no damager, not quiet). Members that die of it
    /// leave the squad.
    void DamageAllMembers(float amount, std::int32_t type);

    std::int32_t _maxMembers = -1;        // editor-set; -1 no limit
    bool _renderDebugInfo = false;        // editor-set

protected:
    void Awake() override {}
    void Start() override {}
    void OnDestroy() override;
    void Update() override {}
    /// Visibility, then invalid targets, then invalid members.
    void FixedUpdate() override;

    std::int32_t _maxTargetersPerTarget = _cDefaultCapacity;
    std::int32_t _maxAttackersPerTarget = 1;

private:
    SquadMember* FindMember(std::int32_t idActor) const;
    SquadTarget* FindTarget(std::int32_t idActor) const;
    /// The live actor of a member that is not a child actor, or nullptr.
    static ActorLogicBase* IndividualActor(const SquadMember& member);

    SquadRecords<SquadMember> _members;
    SquadRecords<SquadTarget> _targets;
    std::int32_t _numMembersTotal = 0;
    std::int32_t _numMembersIndividual = 0;
    bool _anyMembersVisiblePart = false;
    bool _anyMembersVisibleFull = false;
    bool _allMembersVisiblePart = true;
    bool _allMembersVisibleFull = true;
    std::vector<std::int32_t> _deleteList;
    std::vector<std::unique_ptr<SquadMember>> _membersUnused;
    std::vector<std::unique_ptr<SquadTarget>> _targetsUnused;
};

}  // namespace PelkoActor
