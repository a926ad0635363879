/*
 * Keeps the shared behaviour instances in one process-wide map, which RegisterInstance fills and
 * GetBehaviour searches.
 */
#include "presentation/sound/SoundSpawnBehaviourBase.h"

#include <utility>

void SoundSpawnBehaviourBase::Register() { RegisterInstance(std::make_shared<SoundSpawnBehaviourBase>()); }

std::shared_ptr<SoundSpawnBehaviourBase> SoundSpawnBehaviourBase::GetBehaviour(std::string_view behaviourName) {
    auto& all = _allBehaviours();
    auto it = all.find(behaviourName);
    // A caller holding this pointer keeps its instance alive even after a later registration
    // replaces the entry.
    return it == all.end() ? nullptr : it->second;
}

void SoundSpawnBehaviourBase::RegisterInstance(std::shared_ptr<SoundSpawnBehaviourBase> behaviour) {
    if (!behaviour) return;
    // Read first, because the next line moves `behaviour` away.
    std::string name = behaviour->_pBehaviourName();
    _allBehaviours()[std::move(name)] = std::move(behaviour);
}

// The map is never deleted, so it outlasts other static objects at exit.
std::map<std::string, std::shared_ptr<SoundSpawnBehaviourBase>, std::less<>>& SoundSpawnBehaviourBase::_allBehaviours() {
    // Stateless instances: nothing here depends on a world, so no reset is needed.
    static auto* behaviours = new std::map<std::string, std::shared_ptr<SoundSpawnBehaviourBase>, std::less<>>();
    return *behaviours;
}
