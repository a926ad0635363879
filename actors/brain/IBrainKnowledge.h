#pragma once

#include <cstdint>

class BrainActorBase;

namespace PelkoActor {
class ActorLogicBase;
}

/// What a brain asks of its perception memory. A perception class is an
/// engine object registered with KILN_COMPONENT, default-constructible, that
/// implements this interface (projects derive from
/// KnowledgeSystem::KnowledgeSystemBase); the brain makes it by the class
/// name its blueprint gives under "KnowledgeSystem" and owns it. Main thread only;
/// the brain and its owner outlive the perception memory.
class IBrainKnowledge {
public:
    virtual ~IBrainKnowledge() = default;

    /// Once, right after creation.
    virtual void Initialise(PelkoActor::ActorLogicBase& owner, BrainActorBase& brain) = 0;
    /// Each brain frame update, first; may set the brain's best target.
    virtual void UpdateKnowledge() = 0;
    /// Forget every entry (the owner died).
    virtual void ClearAllKnowledge() = 0;
    /// The owner is destroyed.
    virtual void Shutdown() = 0;
    /// The entry about `idActor`: its project data and threat score; false
    /// (outputs untouched) when there is none.
    virtual bool TryGetKnowledgeOfActor(std::int32_t idActor, std::int32_t& outProjectData, float& outThreat) const = 0;
};
