#pragma once

#include "actors/brain/IBrainKnowledge.h"
#include "actors/components/eAllegiance.h"
#include "actors/perception/Knowledge.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class BrainActorBase;

namespace kiln {
class Behaviour;
}

namespace PelkoActor {
class ActorLogicBase;
}

namespace KnowledgeSystem {

/// A brain's perception memory. Every 1.5 s it scans the actor registry for
/// hostile actors it can sense and keeps one Knowledge entry per actor with a
/// threat score; every frame it ages the entries and drops those that became
/// invalid or too old, every 0.65 s it refreshes their positions and scores,
/// keeps the list sorted best first and names the brain's best target, through
/// the owner's squad when it has one (a SquadBase). Both periods start at a
/// random phase so that many memories spread their scans over frames.
///
/// Abstract: a project derives its memory, answers ValidateKnowledgeProject,
/// may set _sightRangeSqrd and _memoryTime in its constructor and may change
/// the scores. The brain makes it by the class name its blueprint gives under
/// "KnowledgeSystem" (a registered, default-constructible class), owns it and
/// calls, in this order:
///  1. Initialise(owner, brain) once, right after creation;
///  2. UpdateKnowledge() each brain frame update;
///  3. ClearAllKnowledge() when the owner dies;
///  4. Shutdown() when the owner is destroyed; nothing runs after it.
/// Entries are pooled (10 made up front, then one at a time) and owned by the
/// memory; pointers to them are loans valid until the next update. Messages
/// begin with DEBUG_LOG_PREFIX. Main thread only.
class KnowledgeSystemBase : public kiln::Object, public IBrainKnowledge {
    KILN_COMPONENT(KnowledgeSystem::KnowledgeSystemBase, kiln::Object);

public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "KnowledgeSystemBase - ";
    static constexpr float INFINITE = -1.0f;
    static constexpr int MEM_POOL_SIZE_INITIAL = 10;
    static constexpr float ITERATION_TIME_FIND_KNOWLEDGE = 1.5f;     // seconds
    static constexpr float ITERATION_TIME_UPDATE_KNOWLEDGE = 0.65f;  // seconds
    static constexpr float RANGE_SIGHT_DEFAULT = -1.0f;
    static constexpr float TIME_MEMORY_DEFAULT = -1.0f;
    static constexpr float SCORE_START_DEFAULT = 300.0f;
    static constexpr float SCORE_MULTIPLIER_HEIGHT_DEFAULT = 1.2f;
    static constexpr float DEBUG_SPHERE_RADIUS = 0.4f;

    /// Unlimited sight, remembered until invalid, default periods.
    KnowledgeSystemBase();
    ~KnowledgeSystemBase() override;

    virtual float _pScoreStarting() const { return SCORE_START_DEFAULT; }
    virtual float _pScoreMultiplierHeight() const { return SCORE_MULTIPLIER_HEIGHT_DEFAULT; }
    /// The project's test whether an entry stays; false removes it. Runs for
    /// every active entry every frame, so keep it cheap.
    virtual bool ValidateKnowledgeProject(const Knowledge& knowledge) = 0;

    /// Keeps owner and brain, draws both timer phases and fills the free list
    /// with 10 entries.
    void Initialise(PelkoActor::ActorLogicBase& actorOwner, BrainActorBase& brainOwner) override;
    /// The per-frame update: timers, the scan when due, the update pass, the
    /// best threat. Nothing without owner or brain, while the owner is not
    /// alive, or after Shutdown.
    void UpdateKnowledge() override;
    /// The brain's best target: the squad's choice from the sorted list when
    /// the owner is in a SquadBase, else the first entry's actor (-1 when none).
    virtual void IssueBestThreat();
    /// Scans every registered actor (registry order) for hostile, targetable,
    /// living, brained, non-child actors within sight; a player only while it
    /// and the owner are both at least partly on screen. A known actor's age
    /// returns to 0; a new one gets a scored VISION entry.
    virtual void FindNewKnowledge();
    /// Ages every entry (last to first) and drops the invalid, the expired and
    /// those the project refuses; when the update period has run out it also
    /// refreshes position, direction, distance and score. Then sorts. Nothing
    /// at all while the list is empty.
    virtual void UpdateExistingKnowledge();
    /// starting score - distance, +15 for TOUCH, - |vertical direction| *
    /// height multiplier, + a dummy target's priority, + the brain's own part.
    /// The list is sorted again at the end of the next update pass.
    virtual void ScoreKnowledge(Knowledge& knowledge);
    /// Every entry reset and both lists dropped; the memory is done.
    void Shutdown() override;
    /// Every active entry reset and moved to the free list.
    void ClearAllKnowledge() override;
    bool TryGetKnowledgeOfActor(std::int32_t idActor, std::int32_t& outProjectData, float& outThreat) const override;

    bool _pHasKnowledge() const { return !_knowledge.empty(); }
    /// The active entries, best first after each update pass. Change an
    /// entry's score only through ScoreKnowledge, or the order goes stale.
    const std::vector<Knowledge*>& _pKnowledgeList() const { return _knowledge; }
    /// Free entries (for inspection).
    const std::vector<Knowledge*>& _pKnowledgeUnused() const { return _knowledgeUnused; }

    /// The class-wide counter, then increments it.
    static std::int32_t GetNewKnowledgeId();
    /// The first active entry about that actor, or nullptr.
    Knowledge* GetKnowledgeFromTargetId(std::int32_t idActorTarget) const;
    bool GetExistingKnowledge(std::int32_t idActorTarget, Knowledge*& outKnowledge) const;
    /// nullptr without an owner; else the first free entry, or a new one
    /// (new id, reset) appended to the free list when none is free. It stays
    /// free until AddKnowledge.
    void GetOrCreateNewKnowledge(Knowledge*& outNewKnowledge);
    /// Moves a free entry to the end of the active list.
    void AddKnowledge(Knowledge& knowledge);
    /// Resets an active entry and moves it to the end of the free list.
    void RemoveKnowledge(Knowledge& knowledge);
    /// The same for the active entry at `listIndex`; nothing past the end.
    void RemoveKnowledge(std::size_t listIndex);

protected:
    float _sightRangeSqrd = RANGE_SIGHT_DEFAULT;     // squared world units; -1 unlimited
    float _memoryTime = TIME_MEMORY_DEFAULT;         // seconds given to new entries; -1 until invalid
    float _timeUpdateKnowledgePeriod = ITERATION_TIME_UPDATE_KNOWLEDGE;
    float _timerUpdateKnowledge = 0.0f;
    float _timeFindKnowledgePeriod = ITERATION_TIME_FIND_KNOWLEDGE;
    float _timerFindKnowledge = 0.0f;
    kiln::Ref<PelkoActor::ActorLogicBase> _actorOwner;
    kiln::Ref<BrainActorBase> _brainOwner;

private:
    /// The actor is alive, targetable and hostile to `ownerSide` (as read
    /// for `frame`, the current frame count).
    static bool IsHostileTo(const PelkoActor::ActorLogicBase& actor, PelkoActor::eAllegiance ownerSide, std::int64_t frame);
    bool Refresh(Knowledge& knowledge, const PelkoActor::ActorLogicBase& actor, const PelkoActor::ActorLogicBase& owner);

    std::vector<std::unique_ptr<Knowledge>> _entries;   // owns every entry of both lists
    std::vector<Knowledge*> _knowledge;
    std::vector<Knowledge*> _knowledgeUnused;
    kiln::Ref<kiln::Component> _squadSeen;   // the owner's squad when last asked
    bool _squadSeenIsSquadBase = false;
    std::uint32_t _actorsCheckedEpoch = 0;   // ActorLogicBase::PerceivedEpoch at the last look
    bool _actorsChecked = false;             // every entry's actor looked at since the last addition
    bool _isShutDown = false;
    bool _sortNeeded = false;   // an entry was added or scored since the last sort
};

}  // namespace KnowledgeSystem
