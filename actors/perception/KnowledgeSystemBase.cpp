/*
 * Keeps one actor's memory of hostile actors and gives its brain a best target. _entries owns the
 * entries; _knowledge (active) and _knowledgeUnused (free) hold raw pointers to them, and
 * AddKnowledge and RemoveKnowledge move an entry between the two. Initialise has to come first, as
 * it sets the owner and brain and fills the pool. UpdateKnowledge then runs a timed scan for new
 * targets, the pass that ages, drops and sorts entries, and the choice of target, which relies on
 * that sorting. Shutdown empties the pool and stops the work until Initialise is called again.
 */
#include "actors/perception/KnowledgeSystemBase.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorDummyTarget.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/squads/SquadBase.h"

#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace KnowledgeSystem {
namespace {

using PelkoActor::ActorDataBase;
using PelkoActor::ActorDummyTarget;
using PelkoActor::ActorLogicBase;
using PelkoActor::eAllegiance;

// In score units, where one world unit of distance costs one point, so a touch makes up for 15
// units of distance.
constexpr float kTouchBonus = 15.0f;
// Steps ahead in the downward walk of UpdateExistingKnowledge: while entry 9 is handled, entry 5
// is fetched. Below index 4 nothing is left to fetch, and the test there keeps the unsigned
// subtraction from wrapping.
constexpr std::size_t kPrefetchAhead = 4;

kiln::ContextSlot<std::int32_t> gNextKnowledgeId;
std::int32_t& NextKnowledgeId() { return gNextKnowledgeId.Get(); }

/// The dummy target behind `idActor`, or nullptr.
ActorDummyTarget* DummyTarget(std::int32_t idActor) {
    ActorDummyTarget* dummy = nullptr;
    return ActorDummyTarget::FindActorDummyTarget(idActor, dummy) ? dummy : nullptr;
}

/// Knowledge::CompareTo(b) < 0 for two distinct entries of one memory (their
/// ids differ), inline: the list is checked or sorted every frame.
bool EntrySortsFirst(const Knowledge* a, const Knowledge* b) {
    // Has to stay in step with Knowledge::CompareTo, field by field. The closing id test settles
    // full ties, and it answers false for an entry against itself, as std::sort requires.
    if (a->_threatValue != b->_threatValue) return a->_threatValue > b->_threatValue;
    if (a->_senseType != b->_senseType) return a->_senseType < b->_senseType;
    if (a->_distanceSqrd != b->_distanceSqrd) return a->_distanceSqrd < b->_distanceSqrd;
    return a->_idKnowledge < b->_idKnowledge;
}

}  // namespace

KnowledgeSystemBase::KnowledgeSystemBase() = default;
KnowledgeSystemBase::~KnowledgeSystemBase() = default;

std::int32_t KnowledgeSystemBase::GetNewKnowledgeId() { return NextKnowledgeId()++; }

void KnowledgeSystemBase::Initialise(ActorLogicBase& actorOwner, BrainActorBase& brainOwner) {
    _actorOwner = &actorOwner;
    _brainOwner = &brainOwner;
    _isShutDown = false;
    // Random phases: many memories made in one frame must not all scan in one frame.
    _timerFindKnowledge = kiln::Random::Range(0.0f, _timeFindKnowledgePeriod);
    _timerUpdateKnowledge = kiln::Random::Range(0.0f, _timeUpdateKnowledgePeriod);
    _knowledge.reserve(MEM_POOL_SIZE_INITIAL);
    _knowledgeUnused.reserve(MEM_POOL_SIZE_INITIAL);
    for (int i = 0; i < MEM_POOL_SIZE_INITIAL; ++i) {
        _entries.push_back(std::make_unique<Knowledge>(GetNewKnowledgeId(), actorOwner._pIdActor()));
        _knowledgeUnused.push_back(_entries.back().get());
    }
}

void KnowledgeSystemBase::UpdateKnowledge() {
    const ActorLogicBase* owner = _actorOwner.Get();
    // With a dead or missing owner the timers stand still, entries do not age and the brain's best
    // target is not written.
    if (_isShutDown || !owner || !owner->_pIsAlive() || !_brainOwner.Get()) return;
    const float frameTime = kiln::Time::deltaTime();
    _timerFindKnowledge -= frameTime;
    _timerUpdateKnowledge -= frameTime;
    if (_timerFindKnowledge <= 0.0f) {
        // The period is assigned, not added, so a long frame causes one scan and no catching up:
        // with a period of 0.5, a timer at -0.7 goes back to 0.5.
        _timerFindKnowledge = _timeFindKnowledgePeriod;
        FindNewKnowledge();
    }
    // Runs on each update, not just when its timer is due; _timerUpdateKnowledge decides whether
    // the pass also refreshes positions and scores.
    UpdateExistingKnowledge();
    IssueBestThreat();
}

// ---- lookups and the pool -------------------------------------------------------------

Knowledge* KnowledgeSystemBase::GetKnowledgeFromTargetId(std::int32_t idActorTarget) const {
    for (Knowledge* knowledge : _knowledge)
        if (knowledge->_idActorTarget == idActorTarget) return knowledge;
    return nullptr;
}

bool KnowledgeSystemBase::GetExistingKnowledge(std::int32_t idActorTarget, Knowledge*& outKnowledge) const {
    outKnowledge = GetKnowledgeFromTargetId(idActorTarget);
    return outKnowledge != nullptr;
}

bool KnowledgeSystemBase::TryGetKnowledgeOfActor(std::int32_t idActor, std::int32_t& outProjectData,
                                                 float& outThreat) const {
    // When the actor is unknown both outputs keep the values the caller gave them.
    const Knowledge* knowledge = GetKnowledgeFromTargetId(idActor);
    if (!knowledge) return false;
    outProjectData = knowledge->_projectData;
    outThreat = knowledge->_threatValue;
    return true;
}

void KnowledgeSystemBase::GetOrCreateNewKnowledge(Knowledge*& outNewKnowledge) {
    outNewKnowledge = nullptr;
    const ActorLogicBase* owner = _actorOwner.Get();
    if (!owner || _isShutDown) return;
    if (_knowledgeUnused.empty()) {
        _entries.push_back(std::make_unique<Knowledge>(GetNewKnowledgeId(), owner->_pIdActor()));
        _knowledgeUnused.push_back(_entries.back().get());
    }
    // The entry stays in the free list until AddKnowledge takes it out, so a second call before
    // that hands out the same entry. A caller fills it and then adds it; an entry that is never
    // added is simply offered again.
    outNewKnowledge = _knowledgeUnused.front();
}

void KnowledgeSystemBase::AddKnowledge(Knowledge& knowledge) {
    const auto free = std::find(_knowledgeUnused.begin(), _knowledgeUnused.end(), &knowledge);
    if (free == _knowledgeUnused.end()) return;   // not a free entry of this memory: listing it twice would corrupt both lists
    _knowledgeUnused.erase(free);
    _knowledge.push_back(&knowledge);
    _sortNeeded = true;
    _actorsChecked = false;   // whoever filled it, the next pass looks at its actor
}

void KnowledgeSystemBase::RemoveKnowledge(Knowledge& knowledge) {
    const auto active = std::find(_knowledge.begin(), _knowledge.end(), &knowledge);
    if (active == _knowledge.end()) return;
    RemoveKnowledge(static_cast<std::size_t>(active - _knowledge.begin()));
}

void KnowledgeSystemBase::RemoveKnowledge(std::size_t listIndex) {
    if (listIndex >= _knowledge.size()) return;
    Knowledge* knowledge = _knowledge[listIndex];
    // Reset drops the target reference and the old scores before the entry becomes free, so the
    // next user starts from the blank state.
    knowledge->Reset();
    _knowledgeUnused.push_back(knowledge);
    // The erase shifts later entries down by one and keeps their order, so a sorted list stays
    // sorted. Loops that remove while walking must go from the end, as UpdateExistingKnowledge
    // does.
    _knowledge.erase(_knowledge.begin() + static_cast<std::ptrdiff_t>(listIndex));
}

// Entries go back to the pool for reuse, unlike in Shutdown, which destroys them.
void KnowledgeSystemBase::ClearAllKnowledge() {
    while (!_knowledge.empty()) RemoveKnowledge(std::size_t{0});
}

void KnowledgeSystemBase::Shutdown() {
    for (const std::unique_ptr<Knowledge>& knowledge : _entries) knowledge->Reset();
    // Both lists are emptied before _entries destroys the objects they point to. Entry pointers
    // kept by callers are invalid afterwards.
    _knowledge.clear();
    _knowledgeUnused.clear();
    _knowledge.shrink_to_fit();
    _knowledgeUnused.shrink_to_fit();
    _entries.clear();
    _isShutDown = true;
}

// ---- sensing ---------------------------------------------------------------------------

bool KnowledgeSystemBase::IsHostileTo(const ActorLogicBase& actor, eAllegiance ownerSide, std::int64_t frame) {
    const ActorLogicBase::PerceivedState& state = actor._pPerceivedState(frame);
    // A neutral actor is hostile to nobody, while a neutral owner finds any targetable actor with
    // a side hostile.
    return state.aliveAndTargetable && state.allegiance != eAllegiance::NEUTRAL && state.allegiance != ownerSide;
}

void KnowledgeSystemBase::FindNewKnowledge() {
    const ActorLogicBase* owner = _actorOwner.Get();
    const BrainActorBase* brain = _brainOwner.Get();
    if (!owner || !brain || _isShutDown) return;
    const std::int32_t ownerId = owner->_pIdActor();
    const kiln::Vector3 ownerAim = owner->_pTargetPos();
    const kiln::Vector3 ownerPos = owner->_pPosition();
    const eAllegiance ownerSide = brain->_pAllegiance();
    const std::int64_t frame = kiln::Time::frameCount();
    // By index, and the lists taken again after scoring: project scoring may
    // register actors (new ids are higher, so they come later in the walk).
    const std::vector<std::int32_t>* ids = &ActorDataBase::_pActorIds();
    const std::vector<kiln::Ref<ActorLogicBase>>* logics = &ActorDataBase::_pActorLogics();
    for (std::size_t i = 0; i < ids->size(); ++i) {
        const std::int32_t id = (*ids)[i];
        // The two lists run in parallel: the same index gives an actor's id and its logic
        // component.
        ActorLogicBase* actor = (*logics)[i].Get();
        if (!actor || id == ownerId) continue;
        if (!actor->_pBrain() || actor->_pIsChild() || !IsHostileTo(*actor, ownerSide, frame)) continue;
        const bool isPlayer = actor->_pIsPlayer();
        // A player is noticed only while both the player and the owner are in the camera view;
        // other actors skip this test.
        if (isPlayer && !(actor->_pIsInCameraViewPart() && owner->_pIsInCameraViewPart())) continue;
        const float distanceSqrd = (actor->_pTargetPos() - ownerAim).sqrMagnitude();
        const ActorDummyTarget* dummy = DummyTarget(id);
        // Both sides are squared, which spares a root: a dummy with range 10 is passed over at
        // squared distance 144, since 144 > 100.
        if (dummy && distanceSqrd > dummy->_pEffectiveRange() * dummy->_pEffectiveRange()) continue;
        if (_sightRangeSqrd != INFINITE && distanceSqrd > _sightRangeSqrd) continue;
        if (Knowledge* known = GetKnowledgeFromTargetId(id)) {
            // Seeing a known actor again just restarts its age, which keeps it from expiring. Its
            // position and score wait for the next refresh.
            known->_age = 0.0f;
            continue;
        }
        Knowledge* knowledge = nullptr;
        GetOrCreateNewKnowledge(knowledge);
        if (!knowledge) return;
        knowledge->_senseType = SENSE::VISION;
        knowledge->_idActorTarget = id;
        knowledge->_targetActor = actor;
        knowledge->_lifeTime = _memoryTime;
        knowledge->_isDummyTarget = dummy != nullptr;
        knowledge->_distanceSqrd = distanceSqrd;
        knowledge->_isPlayer = isPlayer;
        knowledge->_position = actor->_pPosition();
        knowledge->_direction = (knowledge->_position - ownerPos).normalized();
        // Scoring reads the sense, target id, squared distance and normalised direction, so these
        // must be filled in before this call.
        ScoreKnowledge(*knowledge);
        AddKnowledge(*knowledge);
        ids = &ActorDataBase::_pActorIds();
        logics = &ActorDataBase::_pActorLogics();
    }
}

void KnowledgeSystemBase::UpdateExistingKnowledge() {
    const ActorLogicBase* owner = _actorOwner.Get();
    const BrainActorBase* brain = _brainOwner.Get();
    // With an empty list the update timer is not restarted and goes on falling, so once it is due
    // the first entry found is refreshed in the same update.
    if (_knowledge.empty() || !owner || !brain) return;
    const bool refresh = _timerUpdateKnowledge <= 0.0f;
    if (refresh) _timerUpdateKnowledge = _timeUpdateKnowledgePeriod;
    const float frameTime = kiln::Time::deltaTime();
    const eAllegiance ownerSide = brain->_pAllegiance();
    const std::int64_t frame = kiln::Time::frameCount();
    ActorLogicBase::SweepPerceivedStates(frame);
    // While no actor changed or went since the last pass, the entries' actors
    // stay valid and the pass need not look at them.
    const std::uint32_t epoch = ActorLogicBase::PerceivedEpoch();
    // A refresh always forces the check, because Refresh below dereferences the actor pointer that
    // is set only in the checking branch.
    const bool checkActors = refresh || !_actorsChecked || epoch != _actorsCheckedEpoch;
    // Walking down lets RemoveKnowledge(i) shift only entries that were already handled, so none
    // is skipped.
    for (std::size_t i = _knowledge.size(); i-- > 0;) {
        if (i >= _knowledge.size()) continue;   // the project's test may have dropped entries
        // Entries lie apart on the heap and the walk of every memory every
        // frame is bound by fetching them: ask for one a few steps ahead.
        if (i >= kPrefetchAhead) __builtin_prefetch(&_knowledge[i - kPrefetchAhead]->_targetActor);
        Knowledge& knowledge = *_knowledge[i];
        knowledge._hasUpdated = true;
        knowledge._age += frameTime;
        const ActorLogicBase* actor = nullptr;
        if (checkActors) {
            actor = knowledge._targetActor.Get();
            if (!actor || !IsHostileTo(*actor, ownerSide, frame)) {
                RemoveKnowledge(i);
                continue;
            }
        }
        // An entry lives up to and including its life time: with 5 seconds it stays at age 5.0 and
        // goes at 5.1. INFINITE is tested first, as it marks an entry that does not expire and is
        // not a duration.
        const bool expired = knowledge._lifeTime != INFINITE && knowledge._age > knowledge._lifeTime;
        if (expired || !ValidateKnowledgeProject(knowledge)) {
            RemoveKnowledge(i);
            continue;
        }
        if (refresh && !Refresh(knowledge, *actor, *owner)) RemoveKnowledge(i);
    }
    _actorsChecked = true;
    // Stores the value read before the walk, not the current one, so an epoch that moved during
    // the walk differs on the next pass and the actors are looked at again.
    _actorsCheckedEpoch = epoch;
    // Only new entries and new scores move an entry; removals keep the order.
    if (_sortNeeded) std::sort(_knowledge.begin(), _knowledge.end(), EntrySortsFirst);
    _sortNeeded = false;
}

bool KnowledgeSystemBase::Refresh(Knowledge& knowledge, const ActorLogicBase& actor, const ActorLogicBase& owner) {
    knowledge._position = actor._pPosition();
    // Holds the raw offset until the squared length is taken, then is normalised: an offset of (3,
    // 0, 4) gives 25 and the direction (0.6, 0, 0.8).
    knowledge._direction = knowledge._position - owner._pPosition();
    knowledge._distanceSqrd = knowledge._direction.sqrMagnitude();
    knowledge._direction = knowledge._direction.normalized();
    knowledge._isPlayer = actor._pIsPlayer();
    if (knowledge._isDummyTarget) {
        const ActorDummyTarget* dummy = DummyTarget(knowledge._idActorTarget);
        // A dummy component that can no longer be found counts as range 0, so its entry is dropped
        // unless the distance is exactly 0. Dummy entries return here without a new score and keep
        // the threat they had.
        const float range = dummy ? dummy->_pEffectiveRange() : 0.0f;
        return knowledge._distanceSqrd <= range * range;
    }
    ScoreKnowledge(knowledge);
    return true;
}

void KnowledgeSystemBase::ScoreKnowledge(Knowledge& knowledge) {
    _sortNeeded = true;
    float threat = _pScoreStarting() - std::sqrt(knowledge._distanceSqrd);
    if (knowledge._senseType == SENSE::TOUCH) threat += kTouchBonus;
    // The y of a unit direction runs from -1 to 1, so a target straight above or below costs the
    // full multiplier and one on the level costs nothing.
    threat -= std::fabs(knowledge._direction.y) * _pScoreMultiplierHeight();
    if (const ActorDummyTarget* dummy = DummyTarget(knowledge._idActorTarget))
        threat += static_cast<float>(dummy->_pPriorityScore());
    // Stored before the brain is asked, so its scoring sees the general threat in the entry; its
    // answer is added on top.
    knowledge._threatValue = threat;
    if (BrainActorBase* brain = _brainOwner.Get()) knowledge._threatValue += brain->ScoreKnowledgeBrainSpecific(knowledge);
}

void KnowledgeSystemBase::IssueBestThreat() {
    BrainActorBase* brain = _brainOwner.Get();
    if (!brain || _isShutDown) return;
    const ActorLogicBase* owner = _actorOwner.Get();
    const kiln::Ref<kiln::Component> held =
        owner ? owner->_pSquad().componentRef() : kiln::Ref<kiln::Component>();
    if (kiln::Component* component = held.Get()) {
        // Whether the squad is a SquadBase, asked once per squad object: an
        // instance id never names another object.
        if (!held.IsSame(_squadSeen)) {
            _squadSeen = held;
            _squadSeenIsSquadBase = dynamic_cast<PelkoActor::SquadBase*>(component) != nullptr;
        }
        if (_squadSeenIsSquadBase) {
            auto* squad = static_cast<PelkoActor::SquadBase*>(component);
            brain->_pIdActorBestTarget(squad->IssueBestTargetFromCollection(&_knowledge, owner->_pIdActor()));
            return;
        }
    }
    // The front entry is the best one because the list was sorted earlier in the update; -1 tells
    // the brain there is no target.
    brain->_pIdActorBestTarget(_knowledge.empty() ? -1 : _knowledge.front()->_idActorTarget);
}

}  // namespace KnowledgeSystem
