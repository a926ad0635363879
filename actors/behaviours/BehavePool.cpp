/*
 * Creates behaviours on demand and reuses them by kind. GetBehaviour takes the first free slot of
 * a kind or has the caller's factory fill a new one, then marks it used and sets its owner.
 * FreeBehaviour shuts the instance down but keeps it for the next request. Instances are destroyed
 * only when the pool is cleared, which leaves pointers handed out earlier dangling.
 */
#include "actors/behaviours/BehavePool.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include <cstddef>

namespace {

constexpr std::int32_t kUseDefault = 1;   // eBehaviourCore USE_DEFAULT: the brain's own default, not a class

std::unique_ptr<BehavePool>& PoolSlot() {
    static kiln::ContextSlot<std::unique_ptr<BehavePool>> instance;   // a world never gets another's behaviours
    return instance.Get();
}

}  // namespace

void BehavePool::BehaveData::StartUse(kiln::Ref<BrainActorBase> ownerBrain) {
    _inUse = true;
    if (_behaveInstance) _behaveInstance->_pOwnerBrain(ownerBrain);
}

void BehavePool::BehaveData::StopUse() {
    _inUse = false;
    if (_behaveInstance) _behaveInstance->Shutdown();
}

void BehavePool::BehaveData::ResetAll() {
    _inUse = false;
    // Destroys the instance without calling Shutdown, so its OnShutdown hook does not run here.
    _behaveInstance.reset();
}

BehavePool::~BehavePool() {
    ClearBehavePool();
    _behaves.clear();
}

BehavePool& BehavePool::_pInstance() {
    std::unique_ptr<BehavePool>& instance = PoolSlot();
    if (!instance) {
        instance = std::make_unique<BehavePool>();
    }
    return *instance;
}

bool BehavePool::FindExistingBehaviour(std::int32_t kind) {
    // The result travels through _foundSlot as an index, valid only until the kind's slots change;
    // -1 means none was found.
    _foundSlot = -1;
    const auto it = _behaves.find(kind);
    if (it == _behaves.end()) return false;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        const BehaveData& slot = it->second[i];
        if (!slot.IsInUse() && slot.GetInstance()) {
            _foundSlot = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void BehavePool::GetBehaviour(std::int32_t kind, BehaveBase*& outBehave, kiln::Ref<BrainActorBase> ownerBrain,
                              const BehaviourFactory& createBehaviour) {
    outBehave = nullptr;
    if (kind == kUseDefault) return;
    // Adds an empty list for a new kind even if creation then fails, after which GetSlots returns
    // an empty list instead of nullptr.
    std::vector<BehaveData>& slots = _behaves[kind];
    BehaveData* slot = nullptr;
    if (FindExistingBehaviour(kind)) {
        slot = &slots[static_cast<std::size_t>(_foundSlot)];
    } else {
        std::unique_ptr<BehaveBase> made;
        if (createBehaviour) createBehaviour(kind, made);
        if (!made) {
            kiln::Debug::LogWarning("BehavePool::GetBehaviour - SETUP ISSUE behave failed to be created");
            return;
        }
        // Growing the list can move the slots, so do not keep slot pointers across calls. The
        // behaviours are separate heap objects and stay where they are.
        slots.emplace_back(std::move(made));
        slot = &slots.back();
    }
    _foundSlot = -1;
    slot->StartUse(ownerBrain);
    outBehave = slot->GetInstance();
}

void BehavePool::FreeBehaviour(std::int32_t kind, std::int32_t idBehave) {
    const auto it = _behaves.find(kind);
    if (it == _behaves.end()) return;
    for (BehaveData& slot : it->second) {
        const BehaveBase* instance = slot.GetInstance();
        // Requiring the slot to be in use makes a second free with the same id do nothing.
        if (slot.IsInUse() && instance && instance->_pIdBehave() == idBehave) slot.StopUse();
    }
}

void BehavePool::ClearBehavePool() {
    for (auto& [kind, slots] : _behaves) {
        for (BehaveData& slot : slots) slot.ResetAll();
        slots.clear();
    }
}

const std::vector<BehavePool::BehaveData>* BehavePool::GetSlots(std::int32_t kind) const {
    // Uses find so that asking about an unknown kind does not add an entry.
    const auto it = _behaves.find(kind);
    return it == _behaves.end() ? nullptr : &it->second;
}
