/*
 * Keeps the record of scenes behind their integer handles. Add creates an entry that is not yet
 * loaded, then MarkLoaded and MarkUnloaded switch its flag and keep the load-order list in step.
 * The kept scene's handle is shared through ObjectStore, so MarkLoaded, EnsureKeptScene and Reset
 * all have to agree with the value there.
 */
#include "engine/scene/detail/SceneTable.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>

namespace kiln::detail {

namespace {
ContextSlot<SceneTable> gTable;
}

SceneTable& SceneTable::Get() { return gTable.Get(); }

// The returned reference survives later Adds, because std::map does not move its elements; Reset
// invalidates it.
SceneEntry& SceneTable::Add(std::string name, std::string path, int buildIndex) {
    const int handle = _nextHandle++;
    SceneEntry& entry = _entries[handle];
    entry.handle = handle;
    entry.name = std::move(name);
    entry.path = std::move(path);
    entry.buildIndex = buildIndex;
    return entry;
}

SceneEntry* SceneTable::Find(int handle) {
    auto it = _entries.find(handle);
    return it == _entries.end() ? nullptr : &it->second;
}

void SceneTable::MarkLoaded(int handle) {
    SceneEntry* entry = Find(handle);
    if (!entry || entry->loaded) return;
    entry->loaded = true;
    if (handle != ObjectStore::Get().keptSceneHandle) _loaded.push_back(handle);
}

void SceneTable::MarkUnloaded(int handle) {
    if (SceneEntry* entry = Find(handle)) entry->loaded = false;
    std::erase(_loaded, handle);
}

int SceneTable::EnsureKeptScene() {
    ObjectStore& store = ObjectStore::Get();
    // After Reset the stored handle is -1, which no entry has since handles start at 1, so a new
    // kept scene is made.
    if (SceneEntry* kept = Find(store.keptSceneHandle); kept && kept->loaded) return kept->handle;
    SceneEntry& entry = Add("DontDestroyOnLoad", "", -1);
    store.keptSceneHandle = entry.handle;
    entry.loaded = true;
    return entry.handle;
}

void SceneTable::Reset() {
    _entries.clear();
    _loaded.clear();
    // Handles keep counting: a Scene value from an earlier world never names a new scene.
    ObjectStore::Get().keptSceneHandle = -1;
}

}  // namespace kiln::detail
