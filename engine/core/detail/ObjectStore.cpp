/*
 * Owns the live game objects and free-standing objects, keeps the lists that hooks are broadcast
 * over, and carries out queued Starts and destruction. A behaviour sits in `_behaviours` and in
 * one subset for each per-frame, GUI or gizmo hook its type overrides. Unregistering leaves null
 * holes, so the indices of a running walk stay valid; Compact closes them later, from
 * FlushDestroys or Clear. The queues hold instance ids instead of pointers, so an entry whose
 * object is gone resolves to null. For scene objects and components, DestroyNow runs the teardown
 * hooks first, then unlinks, then frees.
 */
#include "engine/core/detail/ObjectStore.h"

#include "engine/core/TypeInfo.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

namespace kiln {

using detail::CallHook;
using detail::Hook;
using detail::ObjectStore;

namespace detail {

// Gives the name of the method that is called, which for DrawGizmos differs from the enumerator.
const char* HookName(Hook hook) {
    switch (hook) {
        case Hook::Awake: return "Awake";
        case Hook::OnEnable: return "OnEnable";
        case Hook::Start: return "Start";
        case Hook::FixedUpdate: return "FixedUpdate";
        case Hook::Update: return "Update";
        case Hook::LateUpdate: return "LateUpdate";
        case Hook::OnGUI: return "OnGUI";
        case Hook::OnDisable: return "OnDisable";
        case Hook::OnDestroy: return "OnDestroy";
        case Hook::DrawGizmos: return "OnDrawGizmos";
    }
    return "?";
}

namespace {
// A reason "boom" thrown from Start is logged as "boom (in Start of ...)"; without a context the
// "of" part is left out.
void LogHookException(const Object* context, const char* what, const char* reason) {
    std::string text = std::string(reason) + " (in " + what;
    if (context) text += " of " + context->ToString();
    text += ")";
    Debug::LogException(text, context);
}
}  // namespace

void CallGuarded(const Object* context, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogHookException(context, what, e.what());
    } catch (...) {
        LogHookException(context, what, "unknown exception");
    }
}

// Since a throw ends here, one failing behaviour doesn't stop a Broadcast for the rest. The
// lifecycle flags are already set by then, so a Start that throws isn't run again.
void CallHook(Behaviour& b, Hook hook) {
    try {
        switch (hook) {
            case Hook::Awake: ObjectAccess::Awake(b); break;
            case Hook::OnEnable: ObjectAccess::OnEnable(b); break;
            case Hook::Start: ObjectAccess::Start(b); break;
            case Hook::FixedUpdate: ObjectAccess::FixedUpdate(b); break;
            case Hook::Update: ObjectAccess::Update(b); break;
            case Hook::LateUpdate: ObjectAccess::LateUpdate(b); break;
            case Hook::OnGUI: ObjectAccess::OnGUI(b); break;
            case Hook::OnDisable: ObjectAccess::OnDisable(b); break;
            case Hook::OnDestroy: ObjectAccess::OnDestroy(b); break;
            case Hook::DrawGizmos: ObjectAccess::OnDrawGizmos(b); break;
        }
    } catch (const std::exception& e) {
        LogHookException(&b, HookName(hook), e.what());
    } catch (...) {
        LogHookException(&b, HookName(hook), "unknown exception");
    }
}

ObjectStore& ObjectStore::Get() { return EngineContext::Current().objects(); }

// A new object begins as a root. Whoever gives it a parent must also take it off `_roots`, because
// DestroyNow looks there only for objects without a parent.
GameObject* ObjectStore::CreateGameObject(std::string_view name, int sceneHandle) {
    auto owned = std::make_unique<GameObject>();
    GameObject* go = owned.get();
    go->SetName(name);
    ObjectAccess::sceneHandle(*go) = sceneHandle;
    _gameObjects.emplace(go->GetInstanceID(), std::move(owned));
    AddRoot(*go);
    return go;
}

Object* ObjectStore::Adopt(std::unique_ptr<Object> object) {
    // Taken before the move, since the id is still needed as the key; a null object stores nothing
    // and comes back as null.
    Object* raw = object.get();
    if (raw) _freeObjects.emplace(raw->GetInstanceID(), std::move(object));
    return raw;
}

namespace {

// Components are made only by their registered type's factory, so the
// registered type is the behaviour's own class and knows all its overrides.
std::uint32_t HooksOf(const Behaviour& b) { return b.GetType().overriddenHooks(); }

}  // namespace

// Pairs each subset with its hook bit and its `frameHookSlot` index. The GUI and gizmo subsets
// keep slot -1, so UnregisterBehaviour has to search their lists.
ObjectStore::ObjectStore() {
    _fixedBehaviours.bit = OverriddenHook::FixedUpdate;
    _fixedBehaviours.slot = 0;
    _updateBehaviours.bit = OverriddenHook::Update;
    _updateBehaviours.slot = 1;
    _lateBehaviours.bit = OverriddenHook::LateUpdate;
    _lateBehaviours.slot = 2;
    _guiBehaviours.bit = OverriddenHook::OnGUI;
    _gizmoBehaviours.bit = OverriddenHook::DrawGizmos;
}

void ObjectStore::RegisterBehaviour(Behaviour& b) {
    _behaviours.push_back(&b);
    // Slots count from 1: the first behaviour is at index 0 and gets slot 1, which leaves 0 to
    // mean "not registered".
    ObjectAccess::updateSlot(b) = static_cast<std::uint32_t>(_behaviours.size());
    ++_behaviourCount;
    const std::uint32_t hooks = HooksOf(b);
    ForEachSubset([&](HookSubset& subset) {
        if (!(hooks & subset.bit)) return;
        subset.list.push_back(&b);
        ++subset.count;
        if (subset.slot >= 0) ObjectAccess::frameHookSlot(b, subset.slot) = static_cast<std::uint32_t>(subset.list.size());
    });
}

void ObjectStore::UnregisterBehaviour(Behaviour& b) {
    std::uint32_t& slot = ObjectAccess::updateSlot(b);
    // A repeated call ends here, so the counts drop once per registration.
    if (slot == 0) return;
    _behaviours[slot - 1] = nullptr;
    slot = 0;
    --_behaviourCount;
    const std::uint32_t hooks = HooksOf(b);
    // Holes, not erases: a walk may be under way.
    ForEachSubset([&](HookSubset& subset) {
        if (!(hooks & subset.bit)) return;
        if (subset.slot >= 0) {
            std::uint32_t& at = ObjectAccess::frameHookSlot(b, subset.slot);
            if (at == 0) return;
            subset.list[at - 1] = nullptr;
            at = 0;
            --subset.count;
            return;
        }
        auto it = std::find(subset.list.begin(), subset.list.end(), &b);
        if (it == subset.list.end()) return;
        *it = nullptr;
        --subset.count;
    });
}

void ObjectStore::RegisterComponent(Component& c) {
    ++_componentGeneration;
    ++_sceneGeneration;
    // Unlike behaviour slots, these count from 0; absence from the map is what marks a component
    // as unregistered.
    _componentSlots[c.GetInstanceID()] = _components.size();
    _components.push_back(&c);
}

void ObjectStore::UnregisterComponent(Component& c) {
    auto it = _componentSlots.find(c.GetInstanceID());
    if (it == _componentSlots.end()) return;
    ++_componentGeneration;
    ++_sceneGeneration;
    _components[it->second] = nullptr;
    // The map's size doubles as the number of live components, which Compact relies on.
    _componentSlots.erase(it);
}

void ObjectStore::QueueStart(Behaviour& b) {
    ObjectAccess::MarkStartQueued(b);
    _pendingStarts.push_back(b.GetInstanceID());
}

void ObjectStore::RunPendingStarts() {
    while (!_pendingStarts.empty()) {
        std::vector<InstanceID> batch;
        // A Start may enable further behaviours and so grow `_pendingStarts`. The swap keeps that
        // away from the batch being walked, and the outer loop runs the newcomers within this same
        // call.
        batch.swap(_pendingStarts);
        for (InstanceID id : batch) {
            auto* b = dynamic_cast<Behaviour*>(FindLive(id));
            if (!b) continue;
            if (ObjectAccess::TakeStart(*b)) CallHook(*b, Hook::Start);
        }
    }
}

std::vector<Behaviour*>& ObjectStore::ListFor(Hook hook) {
    switch (hook) {
        case Hook::FixedUpdate: return _fixedBehaviours.list;
        case Hook::Update: return _updateBehaviours.list;
        case Hook::LateUpdate: return _lateBehaviours.list;
        case Hook::OnGUI: return _guiBehaviours.list;
        case Hook::DrawGizmos: return _gizmoBehaviours.list;
        // Hooks without a subset of their own walk the full list.
        default: return _behaviours;
    }
}

void ObjectStore::Broadcast(Hook hook) {
    const std::vector<Behaviour*>& behaviours = ListFor(hook);
    // The count is fixed up front and the walk goes by index, because a hook may register
    // behaviours and make the vector reallocate.
    const std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours[i];
        if (!b || !ObjectAccess::isUpdating(*b)) continue;
        CallHook(*b, hook);
    }
}

void ObjectStore::ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn) {
    const std::size_t count = _behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        // Unlike Broadcast, this doesn't wait for Start: a behaviour that has had OnEnable is
        // included.
        if (b && ObjectAccess::isEnableNotified(*b)) fn(*b);
    }
}

// Handles one object, not its children, so the loader must call it for each object it made. An
// object already deactivated or destroyed by an earlier hook is skipped.
void ObjectStore::ActivateLoaded(GameObject& g) {
    if (ObjectAccess::isDestroying(g) || !g.activeInHierarchy()) return;
    ObjectAccess::NotifyActivated(g);
}

void ObjectStore::AddRoot(GameObject& g) { _roots.push_back(&g); }

void ObjectStore::RemoveRoot(GameObject& g) {
    auto it = std::find(_roots.begin(), _roots.end(), &g);
    if (it != _roots.end()) _roots.erase(it);
}

void ObjectStore::QueueDestroy(Object* object, double atGameTime) {
    if (!object) return;
    // Entries are sorted by time, and those with equal times keep the order they were queued in.
    _destroyQueue.emplace(atGameTime, object->GetInstanceID());
}

void ObjectStore::FlushDestroys(double gameTime) {
    // The due ids are collected before anything is destroyed, since hooks may queue more. At game
    // time 5, entries for 4 and 5 go and one for 5.5 stays; whatever a hook queues meanwhile waits
    // for the next flush.
    std::vector<InstanceID> due;
    for (auto it = _destroyQueue.begin(); it != _destroyQueue.end() && it->first <= gameTime;) {
        due.push_back(it->second);
        it = _destroyQueue.erase(it);
    }
    for (InstanceID id : due) DestroyNow(FindLive(id));   // ids already gone resolve to nothing
    Compact();
}

namespace {

// Runs every destruction hook of the hierarchy, children first.
void TearDownHierarchy(GameObject& g) {
    ObjectAccess::MarkDestroying(g);
    Transform& t = g.transform();
    // A copy, because a hook may change the child list during the walk. The component views are
    // walked by index for a similar reason: a hook may add to them.
    const std::vector<Transform*> children = ObjectAccess::children(t);
    for (Transform* child : children) TearDownHierarchy(child->gameObject());
    auto& views = ObjectAccess::componentViews(g);
    for (std::size_t i = 0; i < views.size(); ++i) ObjectAccess::TearDown(*views[i]);
}

}  // namespace

void ObjectStore::DestroyNow(Object* object) {
    // The mark set by teardown makes a nested call for the same object, say from its own
    // OnDestroy, return at once.
    if (!object || ObjectAccess::isDestroying(*object)) return;
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        TearDownHierarchy(*g);
        // Free the memory bottom-up once no hook of the hierarchy can run.
        std::vector<GameObject*> order;
        // Parents enter `order` before their children, so the reverse walk below frees children
        // first. For A with children B and C, and D under B, the order is A, C, B, D and the
        // freeing goes D, B, C, A.
        std::vector<GameObject*> stack{g};
        while (!stack.empty()) {
            GameObject* cur = stack.back();
            stack.pop_back();
            order.push_back(cur);
            for (Transform* child : ObjectAccess::children(cur->transform())) stack.push_back(&child->gameObject());
        }
        Transform& t = g->transform();
        // Only the top object is unlinked from something that lives on: its parent's child list or
        // the roots.
        if (Transform* parent = ObjectAccess::parent(t)) {
            auto& siblings = ObjectAccess::children(*parent);
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
            ObjectAccess::parent(t) = nullptr;
        } else {
            RemoveRoot(*g);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            GameObject* cur = *it;
            for (Component* c : ObjectAccess::componentViews(*cur)) {
                if (auto* b = dynamic_cast<Behaviour*>(c)) UnregisterBehaviour(*b);
                UnregisterComponent(*c);
            }
            // The children are already freed, so these pointers dangle; the list is emptied before
            // the object itself goes.
            ObjectAccess::children(cur->transform()).clear();
            _gameObjects.erase(cur->GetInstanceID());
        }
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        GameObject& g = c->gameObject();
        if (c == &g.transform()) {
            Debug::LogError("Destroying the Transform of " + g.ToString() + " is not allowed; destroy the GameObject instead.", &g);
            return;
        }
        ObjectAccess::TearDown(*c);
        if (auto* b = dynamic_cast<Behaviour*>(c)) UnregisterBehaviour(*b);
        UnregisterComponent(*c);
        auto& views = ObjectAccess::componentViews(g);
        views.erase(std::remove(views.begin(), views.end(), c), views.end());
        auto& owned = ObjectAccess::components(g);
        // This frees the component, so it comes last, after every list holding the raw pointer has
        // dropped it.
        owned.erase(std::remove_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; }), owned.end());
        return;
    }
    ObjectAccess::MarkDestroying(*object);
    _freeObjects.erase(object->GetInstanceID());
}

// Handle 0 matches all scenes. `keep` is asked about roots only, so a root's children share its
// fate. Ids are gathered first because the hooks of one root may destroy another.
void ObjectStore::DestroyScene(int sceneHandle, const std::function<bool(const GameObject&)>& keep) {
    const std::vector<GameObject*> roots = _roots;
    std::vector<InstanceID> ids;
    for (GameObject* g : roots) {
        if (sceneHandle != 0 && ObjectAccess::sceneHandle(*g) != sceneHandle) continue;
        if (keep && keep(*g)) continue;
        ids.push_back(g->GetInstanceID());
    }
    for (InstanceID id : ids) DestroyNow(FindLive(id));
}

void ObjectStore::Clear() {
    DestroyScene(0);
    // Emptied after the scene is gone, since its teardown hooks may have queued more.
    _destroyQueue.clear();
    _pendingStarts.clear();
    std::vector<InstanceID> assets;
    for (auto& [id, obj] : _freeObjects) assets.push_back(id);
    // Gives a repeatable order, which the hash map doesn't. Generations fill an id's upper half
    // and count up, so ascending ids mean oldest first until that counter wraps.
    std::sort(assets.begin(), assets.end());
    for (InstanceID id : assets) DestroyNow(FindLive(id));
    _freeObjects.clear();
    Compact();
    activeSceneHandle = 0;
    keptSceneHandle = -1;
    loadDepth = 0;
}

// Packs a list once it has more than 64 entries and fewer than half are live: of 100 entries, 49
// live ones are packed and 50 are not. Order is kept and slots are rewritten to match. It must not
// run during a walk, whose index and count would no longer fit.
void ObjectStore::Compact() {
    if (_behaviours.size() > 64 && _behaviourCount < _behaviours.size() / 2) {
        std::vector<Behaviour*> packed;
        packed.reserve(_behaviourCount);
        for (Behaviour* b : _behaviours)
            if (b) {
                packed.push_back(b);
                ObjectAccess::updateSlot(*b) = static_cast<std::uint32_t>(packed.size());
            }
        _behaviours.swap(packed);
    }
    ForEachSubset([](HookSubset& subset) {
        if (subset.list.size() <= 64 || subset.count >= subset.list.size() / 2) return;
        std::erase(subset.list, nullptr);
        if (subset.slot >= 0)
            for (std::size_t i = 0; i < subset.list.size(); ++i)
                ObjectAccess::frameHookSlot(*subset.list[i], subset.slot) = static_cast<std::uint32_t>(i + 1);
    });
    if (_components.size() > 64 && _componentSlots.size() < _components.size() / 2) {
        std::vector<Component*> packed;
        packed.reserve(_componentSlots.size());
        for (Component* c : _components)
            if (c) {
                _componentSlots[c->GetInstanceID()] = packed.size();
                packed.push_back(c);
            }
        _components.swap(packed);
    }
}

}  // namespace detail
}  // namespace kiln
