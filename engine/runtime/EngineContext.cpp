#include "engine/runtime/EngineContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/detail/LiveTable.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/detail/EngineState.h"

namespace kiln {

namespace detail {

EngineContext* gCurrentContext = nullptr;

namespace {
// Constant-initialised; index 0 stays unused (a slot not used yet).
std::uint32_t gSlotIndexCount = 0;
}  // namespace

std::uint32_t NextContextSlotIndex() { return ++gSlotIndexCount; }

EngineContext& CreateCurrentContext() {
    // Owned through the pointer: DestroyCurrent deletes it.
    gCurrentContext = new EngineContext();
    return *gCurrentContext;
}

}  // namespace detail

namespace {
int gLiveContexts = 0;
}

int EngineContext::LiveCount() { return gLiveContexts; }

EngineContext::EngineContext()
    : _liveTable(std::make_unique<detail::LiveTable>()),
      _objects(std::make_unique<detail::ObjectStore>()),
      _engine(std::make_unique<detail::EngineState>()) {
    ++gLiveContexts;
}

// Objects go first, while every module's state still stands (their OnDestroy
// may reach it); then the slots, newest first; the id table last.
EngineContext::~EngineContext() {
    _objects->Clear();
    DestroySlots();
    _objects.reset();
    _engine.reset();
    _liveTable.reset();
    --gLiveContexts;
}

void EngineContext::DestroySlots() {
    // A destructor may reach a slot again (made anew): the loop takes it too,
    // but a value that makes itself again on every destruction is left be.
    std::vector<std::uint8_t> destroyed(_slots.size(), 0);
    while (!_created.empty()) {
        const std::uint32_t index = _created.back();
        _created.pop_back();
        if (index >= destroyed.size()) destroyed.resize(static_cast<std::size_t>(index) + 1, 0);
        if (destroyed[index]++ > 1) continue;
        Slot slot = _slots[index];
        _slots[index] = Slot{};
        if (slot.value) slot.destroy(slot.value);
    }
}

void* EngineContext::AdoptSlot(std::uint32_t index, void* value, void (*destroy)(void*)) {
    if (index >= _slots.size()) _slots.resize(static_cast<std::size_t>(index) + 1);
    if (_slots[index].value) {   // made meanwhile by the value's own constructor: keep the first
        destroy(value);
        return _slots[index].value;
    }
    _slots[index] = Slot{value, destroy};
    _created.push_back(index);
    return value;
}

void EngineContext::DestroyCurrent() {
    EngineContext* context = detail::gCurrentContext;
    if (!context) return;
    delete context;   // still current while it goes: its objects' hooks reach it
    detail::gCurrentContext = nullptr;
}

}  // namespace kiln
