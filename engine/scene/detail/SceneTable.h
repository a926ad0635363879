#pragma once

#include <map>
#include <string>
#include <vector>

namespace kiln::detail {

struct SceneEntry {
    int handle = 0;
    std::string name;
    std::string path;           // "Scenes/NAME.scene.json"
    int buildIndex = -1;
    bool loaded = false;
};

/// Every scene of this run by handle (handles are never reused; entries stay
/// after an unload so a stale Scene still reads its name), plus the loaded
/// ones in load order. The kept scene ("DontDestroyOnLoad") is an entry but
/// not in the loaded list.
class SceneTable {
public:
    static SceneTable& Get();

    SceneEntry& Add(std::string name, std::string path, int buildIndex);
    SceneEntry* Find(int handle);
    /// Loaded scenes in load order, the kept scene excluded.
    const std::vector<int>& loaded() const { return _loaded; }
    void MarkLoaded(int handle);
    void MarkUnloaded(int handle);
    /// The kept scene's handle, made on first use (and set in the object store).
    int EnsureKeptScene();
    void Reset();

private:
    std::map<int, SceneEntry> _entries;
    std::vector<int> _loaded;
    int _nextHandle = 1;
};

}  // namespace kiln::detail
