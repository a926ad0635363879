#pragma once

#include <string>
#include <vector>

namespace kiln {

class GameObject;

/// A loaded (or loading) scene: a small value naming one entry of the scene
/// table. A default Scene is invalid. Two Scenes are equal when they name the
/// same load; a scene loaded again is a new Scene.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    int handle() const { return _handle; }
    bool IsValid() const;                // false once unloaded (the name stays readable)
    const std::string& name() const;     // "" when invalid
    const std::string& path() const;     // "Scenes/NAME.scene.json" relative to content
    int buildIndex() const;              // -1 when not in the build list
    bool isLoaded() const;
    /// Root objects in creation order; the pointers are a loan for this block.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;

    bool operator==(const Scene& other) const { return _handle == other._handle; }
    bool operator!=(const Scene& other) const { return _handle != other._handle; }

private:
    int _handle = 0;
};

}  // namespace kiln
