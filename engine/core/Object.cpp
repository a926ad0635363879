#include "engine/core/Object.h"

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/detail/LiveObjects.h"

#include <string>
#include <vector>

namespace kiln {

namespace {

// Slot table behind instance ids: an id is (generation << 32) | (slot + 1), and
// a freed slot keeps its generation so an old id never finds the next tenant.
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
        ++slot.generation;
        slot.object = object;
        ++liveCount;
        return (static_cast<InstanceID>(slot.generation) << 32) | (static_cast<InstanceID>(index) + 1);
    }
    void Remove(InstanceID id) {
        const std::uint64_t low = id & 0xffffffffu;
        if (low == 0 || low > slots.size()) return;
        Slot& slot = slots[low - 1];
        if (slot.generation != static_cast<std::uint32_t>(id >> 32)) return;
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

LiveTable& Table() {
    static LiveTable* table = new LiveTable();   // outlives every static object
    return *table;
}

}  // namespace

Object::Object() : _instanceId(Table().Add(this)) {}

Object::~Object() { Table().Remove(_instanceId); }

const TypeInfo& Object::StaticType() {
    static const TypeInfo& type = detail::RegisterRootType();
    return type;
}

const TypeInfo& Object::GetType() const { return StaticType(); }

std::string Object::ToString() const { return _name + " (" + GetType().shortName() + ")"; }

namespace detail {

Object* FindLive(InstanceID instanceId) noexcept { return Table().Find(instanceId); }

std::size_t LiveObjectCount() noexcept { return Table().liveCount; }

void ForEachLiveObject(const std::function<void(Object&)>& visit) {
    for (const LiveTable::Slot& slot : Table().slots)
        if (slot.object) visit(*slot.object);
}

void ThrowMissingReference(InstanceID instanceId, const char* typeName) {
    throw MissingReference(std::string("The object of type '") + typeName + "' (instance " +
                           std::to_string(instanceId) + ") has been destroyed or was never set, but it is still being accessed.");
}

}  // namespace detail

}  // namespace kiln
