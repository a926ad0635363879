/*
 * Reports memory figures for single objects and for the process, and counts live objects. Object
 * sizes come from functions that other modules register by type name, and a lookup climbs from the
 * object's type through its bases. Heap totals are read from malloc's counters, or from the
 * address sanitizer's in such a build, and resident memory from the proc file system. Apart from
 * the size registry nothing is stored, so each call takes a new reading.
 */
#include "engine/runtime/MemoryStats.h"

#include "engine/EngineRegistration.h"
#include "engine/core/FindObjectsOfTypeAll.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace kiln::MemoryStats {

namespace {

/// Keyed by full type name; never reset (registrations are made once per run).
std::map<std::string, SizeFunction>& Registry() {
    // Built on first use, so a registration from another file's static initialiser works whatever
    // the initialisation order.
    static auto* registry = new std::map<std::string, SizeFunction>();
    return *registry;
}

}  // namespace

bool RegisterSizeFunction(const TypeInfo& type, SizeFunction size) {
    Registry()[type.fullName()] = std::move(size);
    return true;
}

std::int64_t GetRuntimeMemorySize(const Object* object) {
    if (!object || !object->IsAlive()) return 0;
    // Makes sure the engine's registrations have been made before the lookup, even when Initialise
    // has not run.
    detail::RegisterEngine();
    const auto& registry = Registry();
    for (const TypeInfo* type = &object->GetType(); type; type = type->base())
        if (auto it = registry.find(type->fullName()); it != registry.end() && it->second) return it->second(*object);
    return 0;
}

// The address sanitizer brings its own allocator, which malloc's counters
// do not see; its own figures stand in for them in that build.
#if defined(__SANITIZE_ADDRESS__)
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t __sanitizer_get_heap_size();
}

std::int64_t totalAllocatedMemory() { return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes()); }
std::int64_t totalReservedMemory() { return static_cast<std::int64_t>(__sanitizer_get_heap_size()); }
// The two figures are read one after the other and may not match, so the difference is held at 0
// or more.
std::int64_t totalUnusedReservedMemory() { return std::max<std::int64_t>(0, totalReservedMemory() - totalAllocatedMemory()); }
#else
std::int64_t totalAllocatedMemory() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped outside the arenas and counted apart in hblkhd. With an arena of
    // 1000 bytes, 700 of them in use, and 500 mapped, this gives 1200, the reserved total is 1500
    // and the unused one 300.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

std::int64_t totalReservedMemory() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.arena + info.hblkhd);
}

std::int64_t totalUnusedReservedMemory() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.fordblks);
}
#endif

std::int64_t residentMemory() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (in && std::getline(in, line)) {
        // True for lines that do not start with the label.
        if (line.rfind("VmRSS:", 0) != 0) continue;
        try {
            // For "VmRSS:  2048 kB" the parse skips the blanks, stops after the digits and yields
            // 2048 * 1024 = 2097152.
            return std::stoll(line.substr(6)) * 1024;   // the file gives kB
        } catch (const std::exception&) {
            return -1;
        }
    }
    return -1;
}

int sceneObjectCount() { return static_cast<int>(FindObjectsOfTypeAll(GameObject::StaticType()).size()); }

int objectCount() { return static_cast<int>(detail::AllLiveObjects().size()); }

}  // namespace kiln::MemoryStats
