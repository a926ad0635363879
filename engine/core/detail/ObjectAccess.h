#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kiln {

// The engine's back door to the private state of objects, components and
// behaviours. Only engine .cpp files include this header.
struct ObjectAccess {
    static bool& destroying(Object& o) { return o._destroying; }
    static GameObject*& owner(Component& c) { return c._gameObject; }
    static std::vector<std::unique_ptr<Component>>& components(GameObject& g) { return g._components; }
    static std::vector<Component*>& componentViews(GameObject& g) { return g._componentViews; }
    static Transform*& transform(GameObject& g) { return g._transform; }
    static bool& activeInHierarchy(GameObject& g) { return g._activeInHierarchy; }
    static bool& activeSelf(GameObject& g) { return g._activeSelf; }
    static int& sceneHandle(GameObject& g) { return g._sceneHandle; }
    static bool& awoken(Behaviour& b) { return b._awoken; }
    static bool& started(Behaviour& b) { return b._started; }
    static bool& enableNotified(Behaviour& b) { return b._enableNotified; }
    static bool& startQueued(Behaviour& b) { return b._startQueued; }
    static bool& enabled(Behaviour& b) { return b._enabled; }
    static std::uint32_t& updateSlot(Behaviour& b) { return b._updateSlot; }
    static Transform*& parent(Transform& t) { return t._parent; }
    static std::vector<Transform*>& children(Transform& t) { return t._children; }

    static void Awake(Behaviour& b) { b.Awake(); }
    static void OnEnable(Behaviour& b) { b.OnEnable(); }
    static void Start(Behaviour& b) { b.Start(); }
    static void FixedUpdate(Behaviour& b) { b.FixedUpdate(); }
    static void Update(Behaviour& b) { b.Update(); }
    static void LateUpdate(Behaviour& b) { b.LateUpdate(); }
    static void OnGUI(Behaviour& b) { b.OnGUI(); }
    static void OnDisable(Behaviour& b) { b.OnDisable(); }
    static void OnDestroy(Behaviour& b) { b.OnDestroy(); }
    static void OnDrawGizmos(Behaviour& b) { b.OnDrawGizmos(); }
    static void OnApplicationPause(Behaviour& b, bool v) { b.OnApplicationPause(v); }
    static void OnApplicationFocus(Behaviour& b, bool v) { b.OnApplicationFocus(v); }
    static void OnApplicationQuit(Behaviour& b) { b.OnApplicationQuit(); }
    static void OnTriggerEnter(Behaviour& b, Collider& c) { b.OnTriggerEnter(c); }
    static void OnTriggerStay(Behaviour& b, Collider& c) { b.OnTriggerStay(c); }
    static void OnTriggerExit(Behaviour& b, Collider& c) { b.OnTriggerExit(c); }
    static void OnCollisionEnter(Behaviour& b, const Collision& c) { b.OnCollisionEnter(c); }
    static void OnCollisionStay(Behaviour& b, const Collision& c) { b.OnCollisionStay(c); }
    static void OnCollisionExit(Behaviour& b, const Collision& c) { b.OnCollisionExit(c); }

    /// Runs Awake (first time) and OnEnable for the behaviours of one object
    /// that is active in the hierarchy; not its children.
    static void NotifyActivated(GameObject& g);
    /// OnDisable for the enabled behaviours of one object; stops their routines.
    static void NotifyDeactivated(GameObject& g);
    /// Sets activeInHierarchy below and including `g` and runs the hooks.
    static void PropagateActive(GameObject& g, bool active);
    /// Enable-state change of one behaviour (enabled flag or activation).
    static void RefreshEnabled(Behaviour& b);
};

}  // namespace kiln
