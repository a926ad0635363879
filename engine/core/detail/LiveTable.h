#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace kiln::detail {

// Slot table behind instance ids: an id is (generation << 32) | (slot + 1), and
// a freed slot keeps its generation so an old id never finds the next tenant.
// One per engine context. Generations come from one process-wide counter, so
// an id is never reused in the process: a handle kept from an earlier context
// finds nothing in the next.
extern std::uint32_t gLastGeneration;

struct LiveTable {
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;

    InstanceID Add(Object* object) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& slot = slots[index];
        if (++gLastGeneration == 0) ++gLastGeneration;
        slot.generation = gLastGeneration;
        slot.object = object;
        ++liveCount;
        return (static_cast<InstanceID>(slot.generation) << 32) | (static_cast<InstanceID>(index) + 1);
    }
    // `object` is checked too: an object outliving its context must not free
    // a slot of the next one.
    void Remove(InstanceID id, const Object* object) {
        const std::uint64_t low = id & 0xffffffffu;
        if (low == 0 || low > slots.size()) return;
        Slot& slot = slots[low - 1];
        if (slot.generation != static_cast<std::uint32_t>(id >> 32) || slot.object != object) return;
        slot.object = nullptr;
        freeSlots.push_back(static_cast<std::uint32_t>(low - 1));
        --liveCount;
    }
    Object* Find(InstanceID id) const noexcept {
        const std::uint64_t low = id & 0xffffffffu;
        if (low == 0 || low > slots.size()) return nullptr;
        const Slot& slot = slots[low - 1];
        if (slot.generation != static_cast<std::uint32_t>(id >> 32)) return nullptr;
        return slot.object;
    }
};

}  // namespace kiln::detail
