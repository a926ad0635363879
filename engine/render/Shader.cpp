/*
 * Finds the built-in shaders by name and turns property names into small integer ids. The shaders
 * belong to the current engine context and are made on demand, while the name table is
 * process-wide and only grows, so ids outlast the shaders of a context.
 */
#include "engine/render/Shader.h"

#include "engine/core/Ref.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/render/detail/RenderRegistration.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/MemoryStats.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kiln {

namespace {

struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    // The placeholder at index 0 makes names.size() the next free id, so the first name gets 1.
    std::vector<std::string> names{std::string()};   // index = id; 0 is no property
};

PropertyNames& Names() {
    static auto* names = new PropertyNames();
    return *names;
}

// Handles, not pointers: a test world's end destroys the shaders with every
// other object, and the next world makes its own.
using BuiltinSlots = std::array<Ref<Shader>, Shader::kBuiltinNames.size()>;

ContextSlot<BuiltinSlots> gSlots;
BuiltinSlots& Slots() { return gSlots.Get(); }

int BuiltinIndex(std::string_view name) {
    for (std::size_t i = 0; i < Shader::kBuiltinNames.size(); ++i)
        if (name == Shader::kBuiltinNames[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

Shader* Shader::Find(std::string_view name) {
    const int index = BuiltinIndex(name);
    if (index < 0) return nullptr;
    BuiltinSlots& slots = Slots();
    // Refills every empty slot, not just the one asked for; an unknown name has already returned
    // without making anything.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Shader* existing = slots[i].Get();
        if (existing && existing->IsAlive()) continue;
        // The constructor is private, so std::make_unique could not call it.
        std::unique_ptr<Shader> made(new Shader());
        made->SetName(kBuiltinNames[i]);
        slots[i] = static_cast<Shader*>(detail::ObjectStore::Get().Adopt(std::move(made)));
    }
    return slots[static_cast<std::size_t>(index)].Get();
}

int Shader::PropertyToID(std::string_view name) {
    if (name.empty()) return 0;
    PropertyNames& table = Names();
    if (auto it = table.ids.find(name); it != table.ids.end()) return it->second;
    const int id = static_cast<int>(table.names.size());
    // Both containers grow together, so names[id] gives back the name that ids maps to that id.
    table.names.emplace_back(name);
    table.ids.emplace(std::string(name), id);
    return id;
}

std::string Shader::IdToName(int id) {
    const PropertyNames& table = Names();
    if (id <= 0 || id >= static_cast<int>(table.names.size())) return {};
    return table.names[static_cast<std::size_t>(id)];
}

void detail::RegisterShader() {
    MemoryStats::RegisterSizeFunction(Shader::StaticType(),
                                      [](const Object&) { return static_cast<std::int64_t>(sizeof(Shader)); });
}

}  // namespace kiln
