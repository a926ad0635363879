/*
 * Shares a group's enemies out among its members through two pooled maps keyed by actor id: member
 * records, which name the target each member claims, and target records, which count their claims.
 * A member's sorted knowledge list enters through IssueBestTargetFromCollection, which settles on
 * an enemy and records the claim through AddTargeter and RemoveTargeter. Those two keep both maps
 * in step, so a claim should change through them rather than by writing a record's fields.
 * FixedUpdate drops stale targets and members, and the remaining methods answer distance,
 * visibility and health questions from the member map.
 */
#include "actors/squads/SquadBase.h"

#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/perception/Knowledge.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <limits>
#include <string>

namespace PelkoActor {

// Runs both when a record goes into the pool and when it comes out, so a pooled record names no
// actor and holds no reference to one.
void SquadMember::Reset() {
    _idActorMember = -1;
    _idActorTarget = -1;
    _targetScore = 0.0f;
    _targetingStartTime = -1.0f;
    _memberActor = kiln::Ref<ActorLogicBase>();
}

// Clears the targeter count as well, so a recycled record starts at 0 and AddTargeter's increment
// makes the first claim count as 1.
void SquadTarget::Reset() {
    _idActor = -1;
    _numTargeters = 0;
    _targetActor = kiln::Ref<ActorLogicBase>();
}

// Registers the two public editor-set fields by name. The protected targeter and attacker limits
// are not registered here and start from their defaults in the class.
void SquadBase::Reflect(kiln::TypeBuilder<SquadBase>& type) {
    type.Field("_maxMembers", &SquadBase::_maxMembers);
    type.Field("_renderDebugInfo", &SquadBase::_renderDebugInfo);
}

// Reserves room up front so that a squad of ordinary size joins, claims and recycles without
// growing its containers. The capacity is no limit: a sixteenth member still fits.
SquadBase::SquadBase() {
    _members.reserve(_cDefaultCapacity);
    _targets.reserve(_cDefaultCapacity);
    _deleteList.reserve(_cDefaultCapacity);
    _membersUnused.reserve(_cDefaultCapacity);
    _targetsUnused.reserve(_cDefaultCapacity);
}

SquadBase::~SquadBase() = default;

// Checks the class before touching the scene, so a bad name leaves no empty object behind. Callers
// that pass the same class and name end up sharing one squad, because the scene object's name is
// the lookup key.
SquadBase* SquadBase::FindOrCreateSquad(std::string_view className, std::string_view squadName,
                                        const kiln::Object* context) {
    const kiln::TypeInfo* type = kiln::TypeRegistry::Find(className);
    const char* reason = nullptr;
    // The order of the tests matters: the later ones read `type`, which must be known to be
    // non-null first. The first reason that applies is the one logged.
    if (!type) reason = "no class of that name is registered";
    else if (!type->IsA(StaticType())) reason = "the class is not a SquadBase";
    else if (type->IsAbstract()) reason = "the class is abstract";
    if (reason) {
        kiln::Debug::LogError("SquadBase - FindOrCreateSquad - squad class can not be used: " + std::string(className) +
                                  " (" + reason + ")",
                              context);
        return nullptr;
    }
    const std::string name(squadName.empty() ? className : squadName);
    kiln::GameObject* object = kiln::GameObject::Find(name);
    if (object) {
        // A squad of a class derived from the requested one is accepted too. An object of that
        // name without a fitting squad is kept and gets the component added below.
        for (SquadBase* squad : object->GetComponents<SquadBase>())
            if (squad->GetType().IsA(*type)) return squad;
    } else {
        object = kiln::GameObject::Create(name);
    }
    // The static_cast relies on the IsA test above, which has established that the class derives
    // from SquadBase.
    return static_cast<SquadBase*>(object->AddComponent(*type));
}

// A negative setting makes the limit follow the squad's size: with -1 and four member records,
// four members may share one enemy. The total is used, so child actors count here.
std::int32_t SquadBase::_pMaxTargetersPerTarget() const {
    return _maxTargetersPerTarget < 0 ? _numMembersTotal : _maxTargetersPerTarget;
}

SquadMember* SquadBase::FindMember(std::int32_t idActor) const { return _members.Find(idActor); }

SquadTarget* SquadBase::FindTarget(std::int32_t idActor) const { return _targets.Find(idActor); }

// Filters out two cases at once, an actor that no longer exists and a child actor, so callers need
// only one null test. Counting, visibility, nearest-member search and group damage all use it.
ActorLogicBase* SquadBase::IndividualActor(const SquadMember& member) {
    ActorLogicBase* actor = member._memberActor.Get();
    return actor && !actor->_pIsChild() ? actor : nullptr;
}

// ---- membership --------------------------------------------------------------------------

void SquadBase::AddMember(ActorLogicBase& actor) {
    const std::int32_t id = actor._pIdActor();
    if (IsMemberOfSquad(id) || !CanMemberBeAddedToThisSquad(actor)) return;
    std::unique_ptr<SquadMember> record;
    if (!_membersUnused.empty()) {
        record = std::move(_membersUnused.front());
        _membersUnused.erase(_membersUnused.begin());
    } else {
        record = std::make_unique<SquadMember>();
    }
    record->Reset();
    // Reset keeps the flags; a recycled record must not make the newcomer
    // count as attacking (or waiting to kick) for its predecessor.
    record->_isAttacking = false;
    record->_waitingToKick = false;
    record->_idActorMember = id;
    record->_memberActor = &actor;
    actor._pSquad(kiln::Ref<kiln::Behaviour>(this));   // leaves any other squad first
    _members.Put(id, std::move(record));
    OnNumMembersChanged(1);
}

// Works in a fixed order: give up the target, leave the map, recycle the record, clear the actor's
// squad, then recount. Giving up the target first lowers that target's count while the member can
// still be looked up.
void SquadBase::RemoveMember(std::int32_t idActor, bool freeActorAsWell) {
    const SquadMember* member = FindMember(idActor);
    if (!member) return;
    if (member->_pHasTarget()) RemoveTargeter(idActor, -1);
    // Found again: giving up the target runs project hooks that may change the members.
    const auto found = _members.find(idActor);
    if (found == _members.end()) return;
    std::unique_ptr<SquadMember> record = std::move(found->second);
    _members.erase(found);
    // Copied before Reset, which clears the record's own reference; the actor is still needed
    // afterwards to clear its squad and perhaps hand it back.
    const kiln::Ref<ActorLogicBase> actorRef = record->_memberActor;
    record->Reset();
    _membersUnused.push_back(std::move(record));
    // Out of the map first: clearing the actor's squad calls back into RemoveMember.
    if (ActorLogicBase* actor = actorRef.Get()) {
        // The actor may already belong to another squad, and then its new membership must stay
        // untouched. When it is still this squad, the nested RemoveMember finds no record and
        // returns at once.
        if (actor->_pSquad().Get() == this) actor->_pSquad(kiln::Ref<kiln::Behaviour>());
        if (freeActorAsWell) actor->ReturnActor();
    }
    OnNumMembersChanged(-1);
}

void SquadBase::OnNumMembersChanged(std::int32_t change) {
    (void)change;
    UpdateMemberNumbers();
}

// Counts afresh instead of applying a difference, so the numbers stay right when several members
// change at once or a member's actor has vanished. With five records of which two are child
// actors, the total is 5 and the individual count 3.
void SquadBase::UpdateMemberNumbers() {
    _numMembersTotal = static_cast<std::int32_t>(_members.size());
    _numMembersIndividual = 0;
    for (const auto& [id, member] : _members)
        if (IndividualActor(*member)) ++_numMembersIndividual;
}

// The attack flag is cleared before the member leaves, which frees its attacking place on the
// target. The actor is not handed back here.
void SquadBase::OnSquadMemberDeath(std::int32_t idActorMember) {
    UpdateAttackStatus(idActorMember, false);
    RemoveMember(idActorMember, false);
}

void SquadBase::ClearAllMembers(bool freeAsWell) {
    // The ids are copied because RemoveMember erases from the map, which would invalidate an
    // iterator walking it.
    std::vector<std::int32_t> ids;
    ids.reserve(_members.size());
    for (const auto& [id, member] : _members) ids.push_back(id);
    for (std::int32_t id : ids) RemoveMember(id, freeAsWell);
    for (auto& [id, member] : _members) {   // members that joined while others were handed back
        member->Reset();
        _membersUnused.push_back(std::move(member));
    }
    _members.clear();
    UpdateMemberNumbers();
}

// Empties both sides of the claims together: target records go to the pool and each member forgets
// its target. Unlike RemoveTarget, it does not call OnNumTargetsChanged.
void SquadBase::ClearAllTargets() {
    for (auto& [id, target] : _targets) {
        target->Reset();
        _targetsUnused.push_back(std::move(target));
    }
    _targets.clear();
    for (auto& [id, member] : _members) {
        member->_idActorTarget = -1;
        member->_targetingStartTime = 0.0f;
        member->_targetScore = 0.0f;
    }
}

// ---- targets and targeters -------------------------------------------------------------

void SquadBase::AddTarget(ActorLogicBase& actor) {
    const std::int32_t id = actor._pIdActor();
    if (IsTargetOfSquad(id) || !CanTargetBeAddedToThisSquad(actor)) return;
    std::unique_ptr<SquadTarget> record;
    if (!_targetsUnused.empty()) {
        record = std::move(_targetsUnused.front());
        _targetsUnused.erase(_targetsUnused.begin());
    } else {
        record = std::make_unique<SquadTarget>();
    }
    record->Reset();
    record->_idActor = id;
    record->_targetActor = &actor;
    _targets.Put(id, std::move(record));
    OnNumTargetsChanged();
}

void SquadBase::RemoveTarget(std::int32_t idActor) {
    const auto found = _targets.find(idActor);
    if (found == _targets.end()) return;
    found->second->Reset();
    // The record moves to the pool before the erase, since erasing the map entry first would
    // destroy it.
    _targetsUnused.push_back(std::move(found->second));
    _targets.erase(found);
    // A member left naming a removed target would count as its targeter if
    // the actor became a target again, and later lower someone else's count.
    for (auto& [id, member] : _members) {
        if (member->_idActorTarget != idActor) continue;
        member->_idActorTarget = -1;
        member->_targetingStartTime = 0.0f;
        member->_targetScore = 0.0f;
    }
    OnNumTargetsChanged();
}

// The holder's claim is checked before the limit, so a full target stays open to those already on
// it. With a limit of 2 and two targeters, both holders get true, while a third member or an
// anonymous request (-1) gets false.
bool SquadBase::CanBeTargeted(std::int32_t targetIdActor, std::int32_t targeterIdActor) {
    if (!IsValidTarget(targetIdActor)) return false;
    const SquadTarget* target = FindTarget(targetIdActor);
    if (!target) return true;
    if (targeterIdActor != -1) {
        const SquadMember* member = FindMember(targeterIdActor);
        if (!member) return false;
        if (member->_idActorTarget == targetIdActor) return true;
    }
    return target->_numTargeters < _pMaxTargetersPerTarget();
}

bool SquadBase::CanBeAttacked(std::int32_t targetIdActor, std::int32_t targeterIdActor) {
    if (!IsValidTarget(targetIdActor) || !IsTargetOfSquad(targetIdActor)) return false;
    if (targeterIdActor != -1) {
        const SquadMember* member = FindMember(targeterIdActor);
        if (!member || member->_idActorTarget != targetIdActor) return false;
    }
    // Counts from the member flags each time, so no separate attacker total can go stale. The
    // asking member is included if its own flag is already set; dead and vanished members are not.
    std::int32_t attackers = 0;
    for (const auto& [id, member] : _members) {
        const ActorLogicBase* actor = member->_memberActor.Get();
        if (actor && !actor->_pIsDead() && member->_idActorTarget == targetIdActor && member->_isAttacking) ++attackers;
    }
    return attackers < _maxAttackersPerTarget;
}

void SquadBase::UpdateAttackStatus(std::int32_t targeterIdActor, bool attacking) {
    if (SquadMember* member = FindMember(targeterIdActor)) member->_isAttacking = attacking;
}

// Claims in steps: check the target, release a different one, make the record if needed, then
// write the claim. Repeating a claim on the same target only refreshes the score; the count and
// start time stay, so one member is never counted twice.
bool SquadBase::AddTargeter(std::int32_t idActorTargeter, std::int32_t idActorTarget, float score) {
    SquadMember* member = FindMember(idActorTargeter);
    ActorLogicBase* targetActor = nullptr;
    if (!member || !ActorDataBase::FindActor(idActorTarget, targetActor)) return false;
    if (!CanBeTargeted(idActorTarget, -1)) return false;
    // The old claim goes first so that its target's count falls before the new one rises. If the
    // squad then refuses to track the new target, the member is left without any.
    if (member->_pHasTarget() && member->_idActorTarget != idActorTarget) RemoveTargeter(idActorTargeter, -1);
    bool isNewClaim = false;
    if (!member->_pHasTarget() || !IsTargetOfSquad(idActorTarget)) {
        AddTarget(*targetActor);
        isNewClaim = true;
    }
    SquadTarget* target = FindTarget(idActorTarget);
    if (!target) return false;   // the squad refused to track it
    const bool changed = member->_idActorTarget != idActorTarget;
    member->_idActorTarget = idActorTarget;
    member->_targetScore = score;
    // A hook that runs here sees the member's new target, but the target's count has not yet been
    // raised for it.
    if (changed) OnTargetersChanged();
    if (isNewClaim) {
        target->IncrementNumTargeters();
        member->_targetingStartTime = kiln::Time::time();
    }
    return true;
}

void SquadBase::RemoveTargeter(std::int32_t idActorTargeter, std::int32_t idActorTarget) {
    SquadMember* member = FindMember(idActorTargeter);
    if (!member || !member->_pHasTarget()) return;
    // Only the member's own target: lowering another target's count would
    // leave that target's real targeters uncounted.
    if (idActorTarget != -1 && idActorTarget != member->_idActorTarget) return;
    // The id is saved because the claim is cleared before the count is lowered. With two targeters
    // the count falls to 1 and the record stays; with one it falls to 0 and RemoveTarget recycles
    // it.
    const std::int32_t targetId = member->_idActorTarget;
    member->_idActorTarget = -1;
    member->_targetingStartTime = 0.0f;
    member->_targetScore = 0.0f;
    if (SquadTarget* target = FindTarget(targetId)) {
        target->DecrementNumTargeters();
        if (target->_numTargeters == 0) RemoveTarget(targetId);
    }
}

// Looks for a targeter whose score trails by at least the threshold. With the default 5, a threat
// of 270 displaces a claim made at 264 (gap 6) but not one made at 268 (gap 2).
bool SquadBase::ShouldWeKickLowPriorityTargeter(std::int32_t idActorMember, std::int32_t idActorTarget,
                                                float targetScore, bool bDoIt, bool bCheckNumTargeters) {
    const SquadMember* member = FindMember(idActorMember);
    if (!member) return false;
    if (bCheckNumTargeters && CanBeTargeted(idActorTarget, -1)) return false;
    if (member->_idActorTarget == idActorTarget) return false;
    for (const auto& [id, other] : _members) {
        if (id == idActorMember || other->_idActorTarget != idActorTarget || other->_targetScore >= targetScore) continue;
        if (targetScore - other->_targetScore < _pScoreKickThreshold()) continue;
        // The targeter found here need not be the one kicked. The lowest scores no higher than it,
        // so it also meets the threshold. Returning straight afterwards ends the walk once claims
        // have changed.
        if (bDoIt) KickLowestPriorityTargeter(idActorTarget);
        return true;
    }
    return false;
}

// The strict comparison keeps the first member in id order on equal scores. When the kicked member
// was the only targeter, the target record leaves too, and a following AddTargeter makes it again.
bool SquadBase::KickLowestPriorityTargeter(std::int32_t idActorTarget) {
    const SquadMember* lowest = nullptr;
    for (const auto& [id, member] : _members) {
        if (member->_idActorTarget != idActorTarget) continue;
        if (!lowest || member->_targetScore < lowest->_targetScore) lowest = member.get();
    }
    if (!lowest) return false;
    RemoveTargeter(lowest->_idActorMember, -1);
    return true;
}

std::int32_t SquadBase::IsMemberTargeting(std::int32_t idActorMember) const {
    const SquadMember* member = FindMember(idActorMember);
    return member ? member->_idActorTarget : -1;
}

bool SquadBase::IsAnyMemberTargetingTarget(std::int32_t idActorTarget) const {
    const SquadTarget* target = FindTarget(idActorTarget);
    return target && target->_numTargeters > 0;
}

// Walks the list best first and stops at an unclaimed enemy, the member's own lone target or a
// successful kick. An enemy that merely has room is remembered and used only if the walk ends
// without such a stop, which spreads members out: an unclaimed enemy further down beats a shared
// one higher up.
std::int32_t SquadBase::IssueBestTargetFromCollection(const KnowledgeList* knowledgeList, std::int32_t idActorMember) {
    SquadMember* member = FindMember(idActorMember);
    if (!member) return -1;
    if (!knowledgeList || knowledgeList->empty()) {
        RemoveTargeter(idActorMember, -1);
        return -1;
    }
    if (member->_pHasTarget() && !IsTargetOfSquad(member->_idActorTarget)) RemoveTargeter(idActorMember, -1);
    // Keeps members from switching back and forth as scores shift. With the default 1.5 seconds, a
    // target taken at 10.0 is returned unchanged until 11.5, and its stored score is not refreshed
    // meanwhile.
    if (member->_pHasTarget() && kiln::Time::time() - member->_targetingStartTime < _pTimeTargetingMin())
        return member->_idActorTarget;
    // The flag is used up here: the member gives up its claim once and then chooses from the list
    // like a newcomer.
    if (member->_waitingToKick) {
        RemoveTargeter(idActorMember, -1);
        member->_waitingToKick = false;
    }
    const KnowledgeSystem::Knowledge* candidate = nullptr;
    float candidateScore = 0.0f;
    for (const KnowledgeSystem::Knowledge* knowledge : *knowledgeList) {
        if (!knowledge) continue;
        const std::int32_t id = knowledge->_idActorTarget;
        const float threat = knowledge->_threatValue;
        const SquadTarget* target = FindTarget(id);
        if (!target) {
            AddTargeter(idActorMember, id, threat);
            return id;
        }
        // Only the score is refreshed, so the start time stays and the member remains free to
        // switch on later calls. A target shared with others does not stop the walk here, which
        // lets the member move to an unclaimed enemy.
        if (target->_numTargeters <= 1 && member->_idActorTarget == id) {
            member->_targetScore = threat;
            return id;
        }
        // Only the first such enemy is kept, and as the list is sorted it is the best of them.
        if (!candidate && CanBeTargeted(id, idActorMember)) {
            candidate = knowledge;
            candidateScore = threat;
        }
        // The last argument skips the test for a free place, so the score gap alone decides. The
        // kick happens inside the call, before the member's own claim is made.
        if (ShouldWeKickLowPriorityTargeter(idActorMember, id, threat, true, false)) {
            AddTargeter(idActorMember, id, threat);
            return id;
        }
    }
    if (candidate) {
        const std::int32_t id = candidate->_idActorTarget;
        AddTargeter(idActorMember, id, candidateScore);
        return id;
    }
    RemoveTargeter(idActorMember, -1);
    return -1;
}

// ---- upkeep ------------------------------------------------------------------------------

void SquadBase::FixedUpdate() {
    UpdateMemberVisibility();
    RemoveInvalidSquadTargets();
    RemoveInvalidSquadMembers();
}

// The "any" flags start false and the "all" flags true, so a squad without individual members
// reports all visible and none visible. With one member fully on screen and another partly,
// any-full and all-part are true but all-full is false.
void SquadBase::UpdateMemberVisibility() {
    _anyMembersVisiblePart = false;
    _anyMembersVisibleFull = false;
    _allMembersVisiblePart = true;
    _allMembersVisibleFull = true;
    for (const auto& [id, member] : _members) {
        const ActorLogicBase* actor = IndividualActor(*member);
        if (!actor) continue;
        const bool part = actor->_pIsInCameraViewPart();
        const bool full = actor->_pIsInCameraViewFull();
        _allMembersVisibleFull = _allMembersVisibleFull && full;
        _allMembersVisiblePart = _allMembersVisiblePart && part;
        _anyMembersVisibleFull = _anyMembersVisibleFull || full;
        _anyMembersVisiblePart = _anyMembersVisiblePart || part;
    }
}

// Ids are gathered first because RemoveTarget erases from the map being walked. Members that
// claimed a dropped target lose the claim in the same call.
void SquadBase::RemoveInvalidSquadTargets() {
    _deleteList.clear();
    for (const auto& [id, target] : _targets) {
        const ActorLogicBase* actor = target->_targetActor.Get();
        if (!actor || !actor->_pIsAlive() || target->_numTargeters == 0) _deleteList.push_back(id);
    }
    for (std::int32_t id : _deleteList) RemoveTarget(id);
}

void SquadBase::RemoveInvalidSquadMembers() {
    _deleteList.clear();
    for (const auto& [id, member] : _members) {
        const ActorLogicBase* actor = member->_memberActor.Get();
        // A dead member stays while its actor is still in use; it leaves once the actor is neither
        // alive nor in use, or no longer exists.
        if (!actor || (!actor->_pIsAlive() && !actor->_pIsInUse())) _deleteList.push_back(id);
    }
    for (std::int32_t id : _deleteList) RemoveMember(id, false);
}

// Targets go first, so no member holds a claim when it is removed and the per-claim bookkeeping is
// skipped. Passing true hands each member's actor back.
void SquadBase::OnDestroy() {
    ClearAllTargets();
    ClearAllMembers(true);
}

// ---- queries -----------------------------------------------------------------------------

std::int32_t SquadBase::GetNearestSquadMember(kiln::Vector3 refPosition, std::int32_t memberIdToIgnore) const {
    if (_numMembersIndividual == 0) return -1;
    std::int32_t nearest = -1;
    float nearestSqrd = std::numeric_limits<float>::infinity();
    for (const auto& [id, member] : _members) {
        const ActorLogicBase* actor = IndividualActor(*member);
        if (!actor || id == memberIdToIgnore) continue;
        const float sqrd = (actor->_pPosition() - refPosition).sqrMagnitude();
        // The first eligible member is taken whatever its distance, and the strict comparison then
        // keeps the earlier id on ties. Squared distances order the same as real ones and spare a
        // square root.
        if (nearest == -1 || sqrd < nearestSqrd) {
            nearest = id;
            nearestSqrd = sqrd;
        }
    }
    return nearest;
}

kiln::Vector3 SquadBase::GetNearestSquadMemberPosition(kiln::Vector3 refPosition, std::int32_t memberIdToIgnore) const {
    // When no member qualifies the search gives -1, which names no record, so the lookup yields
    // nullptr and the result is zero. A caller can't tell that zero from a member standing at the
    // origin.
    const ActorLogicBase* actor = GetSquadMemberActor(GetNearestSquadMember(refPosition, memberIdToIgnore));
    return actor ? actor->_pPosition() : kiln::Vector3::zero();
}

float SquadBase::GetDistanceToNearestSquadMember(kiln::Vector3 refPosition, std::int32_t& outNearestMemberIdActor,
                                                 std::int32_t memberIdToIgnore) const {
    if (_numMembersIndividual == 0) return 0.0f;
    outNearestMemberIdActor = GetNearestSquadMember(refPosition, memberIdToIgnore);
    const ActorLogicBase* actor = GetSquadMemberActor(outNearestMemberIdActor);
    return actor ? kiln::Vector3::Distance(actor->_pPosition(), refPosition) : 0.0f;
}

kiln::Vector3 SquadBase::GetVectorToNearestSquadMember(kiln::Vector3 refPosition, std::int32_t& outNearestMemberIdActor,
                                                       std::int32_t memberIdToIgnore) const {
    if (_numMembersIndividual == 0) return kiln::Vector3::zero();
    outNearestMemberIdActor = GetNearestSquadMember(refPosition, memberIdToIgnore);
    const ActorLogicBase* actor = GetSquadMemberActor(outNearestMemberIdActor);
    return actor ? actor->_pPosition() - refPosition : kiln::Vector3::zero();
}

void SquadBase::GetMemberActorByIndex(std::int32_t index, ActorLogicBase*& outActor) const {
    outActor = nullptr;
    if (index < 0 || index >= _numMembersIndividual) return;
    auto it = _members.begin();
    for (std::int32_t i = 0; i < index && it != _members.end(); ++i) ++it;
    if (it != _members.end()) outActor = it->second->_memberActor.Get();
}

ActorLogicBase* SquadBase::GetSquadMemberActor(std::int32_t idActorMember) const {
    const SquadMember* member = FindMember(idActorMember);
    return member ? member->_memberActor.Get() : nullptr;
}

ActorLogicBase* SquadBase::GetSquadTargetActor(std::int32_t idActorTarget) const {
    const SquadTarget* target = FindTarget(idActorTarget);
    return target ? target->_targetActor.Get() : nullptr;
}

// Child actors are healed as well, whereas DamageAllMembers leaves them out.
void SquadBase::RestoreAllMemberHealth() {
    for (const auto& [id, member] : _members)
        if (ActorLogicBase* actor = member->_memberActor.Get()) actor->_pHealth(actor->_pHealthMax());
}

void SquadBase::DamageAllMembers(float amount, std::int32_t type) {
    // Collected first: a member that dies of the damage leaves the map.
    std::vector<kiln::Ref<ActorLogicBase>> victims;
    victims.reserve(_members.size());
    for (const auto& [id, member] : _members)
        if (ActorLogicBase* actor = IndividualActor(*member)) victims.emplace_back(actor);
    for (const kiln::Ref<ActorLogicBase>& victim : victims) {
        // Each reference is read again just before its hit, because damage to an earlier victim
        // may have removed this actor in the meantime.
        if (ActorLogicBase* actor = victim.Get())
            actor->TakeDamage(amount, actor->_pPosition(), kiln::Vector3(0.0f, 1.0f, 0.0f), -1, false, type);
    }
}

}  // namespace PelkoActor
