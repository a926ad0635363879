#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kiln {

// The engine's back door to the private state of objects, components and
// behaviours. Only engine .cpp files include this header. The lifecycle flags
// (destroying, awake, enabled, notified, started, active) are read here and
// changed only by the transitions below, all in engine/core/detail/Lifecycle.cpp.
struct ObjectAccess {
    static bool isDestroying(const Object& o) { return o._destroying; }
    static bool isEnableNotified(const Behaviour& b) { return b._enableNotified; }
    /// Started and enabled: takes part in FixedUpdate, Update and LateUpdate.
    static bool isUpdating(const Behaviour& b) { return b._started && b._enableNotified; }
    static GameObject*& owner(Component& c) { return c._gameObject; }
    static std::vector<std::unique_ptr<Component>>& components(GameObject& g) { return g._components; }
    static std::vector<Component*>& componentViews(GameObject& g) { return g._componentViews; }
    static Transform*& transform(GameObject& g) { return g._transform; }
    static int& sceneHandle(GameObject& g) { return g._sceneHandle; }
    static std::uint32_t& updateSlot(Behaviour& b) { return b._updateSlot; }
    /// 0 FixedUpdate, 1 Update, 2 LateUpdate.
    static std::uint32_t& frameHookSlot(Behaviour& b, int hook) { return b._frameHookSlots[hook]; }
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

    // ---- The lifecycle's transitions (Lifecycle.cpp) ----
    /// Behaviour::SetEnabled: the flag, then OnEnable/OnDisable once awake.
    static void SetEnabled(Behaviour& b, bool enabled);
    /// A file's `enabled: false`, set before the behaviour's Awake.
    static void SetEnabledBeforeAwake(Behaviour& b, bool enabled);
    /// GameObject::SetActive: the flag, then the hierarchy's hooks.
    static void SetActive(GameObject& g, bool active);
    /// A behaviour added to an active object outside a file load: Awake, then OnEnable.
    static void AwakeAdded(Behaviour& b);
    /// Queued for Start (RefreshEnabled does it on the first OnEnable).
    static void MarkStartQueued(Behaviour& b);
    /// Takes a queued Start: true (and marked started) when it should run now.
    static bool TakeStart(Behaviour& b);
    /// First step of destruction: marked, OnDisable, OnDestroy (components).
    static void MarkDestroying(Object& o);
    static void TearDown(Component& c);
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
