#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kiln {

class Behaviour;
class Component;
class GameObject;
class TypeInfo;
struct ObjectAccess;

namespace detail {

enum class Hook { Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnGUI, OnDisable, OnDestroy, DrawGizmos };
const char* HookName(Hook hook);

/// The engine's own state of live scene objects: ownership, the behaviour
/// list in creation order, pending Start calls and queued destruction. Game
/// code never sees it; the frame loop, the scene loader and the test world do.
class ObjectStore {
public:
    ObjectStore();
    static ObjectStore& Get();

    GameObject* CreateGameObject(std::string_view name, int sceneHandle);
    /// Takes ownership of a free-standing object (an asset); destroyed by
    /// Destroy/DestroyImmediate or by Clear.
    Object* Adopt(std::unique_ptr<Object> object);

    /// Runs `hook` on every started, active and enabled behaviour in creation
    /// order. Behaviours made during the walk wait for the next walk. Each
    /// per-frame, GUI and gizmo hook walks only the behaviours whose type
    /// overrides it (the rest would run an empty body).
    void Broadcast(Hook hook);
    /// Runs `fn` on every active and enabled behaviour (for notifications).
    void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);
    void RunPendingStarts();

    void QueueDestroy(Object* object, double atGameTime);
    /// Destroys everything queued whose time has come (game time).
    void FlushDestroys(double gameTime);
    void DestroyNow(Object* object);
    /// Destroys every scene object of the scene (and of every scene when
    /// handle is 0), skipping those kept by `keep`.
    void DestroyScene(int sceneHandle, const std::function<bool(const GameObject&)>& keep = {});
    /// Destroys everything, assets included (test worlds and shutdown).
    void Clear();

    /// While above 0, new components get no Awake/OnEnable (a file being
    /// loaded: they run afterwards through ActivateLoaded, in file order).
    int loadDepth = 0;
    void ActivateLoaded(GameObject& object);

    std::vector<GameObject*>& roots() { return _roots; }
    int activeSceneHandle = 0;
    int keptSceneHandle = -1;     // the scene of objects kept across loads

    void RegisterBehaviour(Behaviour& behaviour);
    void UnregisterBehaviour(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);
    void RemoveRoot(GameObject& object);
    void AddRoot(GameObject& object);

    /// Every component in creation order (holes skipped). A loan.
    template <class F> void ForEachComponent(F&& fn) const {
        const std::size_t count = _components.size();   // components made meanwhile are not visited
        for (std::size_t i = 0; i < count; ++i)
            if (Component* c = _components[i]) fn(*c);
    }
    void RegisterComponent(Component& component);
    void UnregisterComponent(Component& component);
    /// Grows whenever a component is made or destroyed: callers that cache
    /// components of objects compare it to know their cache still holds.
    std::uint64_t componentGeneration() const { return _componentGeneration; }
    /// Grows whenever a component comes or goes, or an object's activation,
    /// layer, parent, scale or life changes: systems that mirror the scene
    /// (physics) compare it to skip their walk over it when nothing moved.
    std::uint64_t sceneGeneration() const { return _sceneGeneration; }
    void NoteSceneChange() { ++_sceneGeneration; }

    std::size_t behaviourCount() const { return _behaviourCount; }

private:
    // Behaviours of the types that override one hook, in creation order.
    struct HookSubset {
        std::uint32_t bit = 0;             // OverriddenHook
        int slot = -1;                     // ObjectAccess::frameHookSlot index; -1: found by search
        std::vector<Behaviour*> list;      // holes are nullptr
        std::size_t count = 0;
    };
    void Compact();
    std::vector<Behaviour*>& ListFor(Hook hook);
    template <class F> void ForEachSubset(F&& fn) {
        for (HookSubset* subset : {&_fixedBehaviours, &_updateBehaviours, &_lateBehaviours, &_guiBehaviours, &_gizmoBehaviours})
            fn(*subset);
    }

    std::unordered_map<InstanceID, std::unique_ptr<GameObject>> _gameObjects;
    std::unordered_map<InstanceID, std::unique_ptr<Object>> _freeObjects;
    std::vector<GameObject*> _roots;
    std::vector<Behaviour*> _behaviours;      // holes are nullptr
    std::size_t _behaviourCount = 0;
    HookSubset _fixedBehaviours;
    HookSubset _updateBehaviours;
    HookSubset _lateBehaviours;
    HookSubset _guiBehaviours;
    HookSubset _gizmoBehaviours;
    std::vector<Component*> _components;      // holes are nullptr
    std::unordered_map<InstanceID, std::size_t> _componentSlots;
    std::uint64_t _componentGeneration = 1;
    std::uint64_t _sceneGeneration = 1;
    std::vector<InstanceID> _pendingStarts;
    std::multimap<double, InstanceID> _destroyQueue;
    friend struct kiln::ObjectAccess;
};

/// Calls a hook, logging (not propagating) anything it throws.
void CallHook(Behaviour& behaviour, Hook hook);
void CallGuarded(const Object* context, const char* what, const std::function<void()>& fn);

}  // namespace detail
}  // namespace kiln
