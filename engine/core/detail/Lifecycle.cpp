/*
 * Turns changes of a behaviour's enabled flag and an object's active flag into Awake, OnEnable,
 * OnDisable and OnDestroy. Both paths meet in RefreshEnabled, which compares the wanted state with
 * `_enableNotified`, the state last reported by a hook, and calls a hook only when they differ.
 * Flags are written before the hook they belong to, so a hook that calls back in sees the new
 * state. The first OnEnable queues Start in the ObjectStore, which later asks TakeStart whether it
 * may run.
 */
#include "engine/core/detail/ObjectAccess.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Routine.h"

namespace kiln {

// The one place the lifecycle flags of objects, components, game objects and
// behaviours change (Behaviour.h and GameObject.h give the order of hooks).

using detail::CallHook;
using detail::Hook;
using detail::ObjectStore;

void ObjectAccess::SetEnabled(Behaviour& b, bool enabled) {
    if (b._enabled == enabled) return;
    b._enabled = enabled;
    if (b._awoken) RefreshEnabled(b);
}

void ObjectAccess::SetEnabledBeforeAwake(Behaviour& b, bool enabled) { b._enabled = enabled; }

void ObjectAccess::SetActive(GameObject& g, bool active) {
    if (g._activeSelf == active || g._destroying) return;
    g._activeSelf = active;
    const Transform* parent = g._transform->_parent;
    // Under an inactive parent this is false, so PropagateActive finds no change; the stored flag
    // takes effect when the parent activates.
    const bool inHierarchy = active && (!parent || parent->gameObject()._activeInHierarchy);
    PropagateActive(g, inHierarchy);
}

void ObjectAccess::AwakeAdded(Behaviour& b) {
    b._awoken = true;
    CallHook(b, Hook::Awake);
    if (!b._destroying) RefreshEnabled(b);
}

void ObjectAccess::MarkStartQueued(Behaviour& b) { b._startQueued = true; }

// A behaviour disabled while queued gets false here; with `_startQueued` cleared, its next
// OnEnable queues it again.
bool ObjectAccess::TakeStart(Behaviour& b) {
    b._startQueued = false;
    if (b._started || !b._enableNotified) return false;
    b._started = true;
    return true;
}

void ObjectAccess::MarkDestroying(Object& o) {
    o._destroying = true;
    ObjectStore::Get().NoteSceneChange();
}

void ObjectAccess::TearDown(Component& c) {
    c._destroying = true;
    ObjectStore::Get().NoteSceneChange();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Hooks stay paired: OnDisable needs an earlier OnEnable, and OnDestroy an earlier Awake.
        if (b->_enableNotified) {
            b->_enableNotified = false;
            CallHook(*b, Hook::OnDisable);
        }
        if (b->_awoken) CallHook(*b, Hook::OnDestroy);
        Routines::StopAllOwnedBy(b->GetInstanceID());
        Routines::CancelInvoke(b->GetInstanceID(), "");
    }
}

void ObjectAccess::NotifyActivated(GameObject& g) {
    // Index walk: a hook may add components to this object.
    for (std::size_t i = 0; i < g._componentViews.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(g._componentViews[i]);
        if (!b || b->_destroying) continue;
        if (!b->_awoken) {
            b->_awoken = true;
            CallHook(*b, Hook::Awake);
            if (!g._activeInHierarchy) return;   // Awake deactivated its own object
        }
        RefreshEnabled(*b);
        if (!g._activeInHierarchy) return;
    }
}

void ObjectAccess::NotifyDeactivated(GameObject& g) {
    for (std::size_t i = 0; i < g._componentViews.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(g._componentViews[i]);
        if (!b) continue;
        // Disabling a behaviour through SetEnabled stops no routines; deactivating its object
        // does.
        Routines::StopAllOwnedBy(b->GetInstanceID());
        RefreshEnabled(*b);
    }
}

void ObjectAccess::RefreshEnabled(Behaviour& b) {
    GameObject& g = *b._gameObject;
    const bool shouldBeOn = b._enabled && g._activeInHierarchy && !b._destroying && b._awoken;
    if (shouldBeOn == b._enableNotified) return;
    b._enableNotified = shouldBeOn;
    if (shouldBeOn) {
        CallHook(b, Hook::OnEnable);
        // OnEnable may have disabled its own behaviour, hence the second look at
        // `_enableNotified`.
        if (!b._started && !b._startQueued && b._enableNotified) ObjectStore::Get().QueueStart(b);
    } else {
        CallHook(b, Hook::OnDisable);
    }
}

void ObjectAccess::PropagateActive(GameObject& g, bool active) {
    if (g._activeInHierarchy == active) return;
    g._activeInHierarchy = active;
    ObjectStore::Get().NoteSceneChange();
    // During a load only activation hooks wait (ActivateLoaded runs them later); deactivation
    // hooks still run at once.
    if (ObjectStore::Get().loadDepth == 0 || !active) {
        if (active) NotifyActivated(g);
        else NotifyDeactivated(g);
    }
    Transform& t = *g._transform;
    for (std::size_t i = 0; i < t._children.size(); ++i) {
        GameObject& child = t._children[i]->gameObject();
        // A hook of `g` may have switched it off again; its children then get false, not the stale
        // `active`.
        if (child._activeSelf) PropagateActive(child, active && g._activeInHierarchy);
    }
}

}  // namespace kiln
