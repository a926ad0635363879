/*
 * Builds scene objects, adds components to them and finds them by name, path or tag. The
 * constructor and AddComponent fill the same two lists in step, one owning the components and one
 * holding plain pointers for reading, and report each component to the ObjectStore. The static
 * searches start from the store's roots and return only objects that are active in the hierarchy.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"

namespace kiln {

using detail::ObjectStore;

// The Transform enters both lists first, so components() starts with it, and its owner is set
// before the store hears of it.
GameObject::GameObject() {
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    ObjectAccess::owner(*transform) = this;
    _componentViews.push_back(_transform);
    _components.push_back(std::move(transform));
    ObjectStore::Get().RegisterComponent(*_transform);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string_view name) {
    ObjectStore& store = ObjectStore::Get();
    return store.CreateGameObject(name, store.activeSceneHandle);
}

void GameObject::SetName(std::string_view name) {
    Object::SetName(name);
    // The qualified call skips virtual dispatch, so a component's own SetName override does not
    // run here.
    for (Component* c : _componentViews) c->Object::SetName(name);
}

void GameObject::SetLayer(int layer) {
    if (!KILN_ASSERT(layer >= 0 && layer <= 31, "layers are 0..31")) return;
    if (_layer == layer) return;
    _layer = layer;
    detail::ObjectStore::Get().NoteSceneChange();
}

void GameObject::SetActive(bool active) { ObjectAccess::SetActive(*this, active); }

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (_destroying) {
        Debug::LogError("AddComponent: " + ToString() + " is being destroyed", this);
        return nullptr;
    }
    // IsA also refuses types derived from Transform, so _transform stays the only one.
    if (type.IsA(Transform::StaticType())) {
        Debug::LogError("AddComponent: " + ToString() + " already has a Transform", this);
        return nullptr;
    }
    if (!type.IsA(Component::StaticType())) {
        Debug::LogError("AddComponent: " + type.fullName() + " is not a component", this);
        return nullptr;
    }
    std::unique_ptr<Object> made = type.Create();
    // Casting a null pointer gives null, so a type that made no object ends here too.
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) {
        Debug::LogError("AddComponent: cannot create a component of abstract type " + type.fullName(), this);
        return nullptr;
    }
    // Nothing owns the component between release() and emplace_back, so an early return added
    // there would leak it.
    made.release();
    ObjectAccess::owner(*component) = this;
    component->Object::SetName(name());
    _componentViews.push_back(component);
    _components.emplace_back(component);
    ObjectStore& store = ObjectStore::Get();
    store.RegisterComponent(*component);
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        store.RegisterBehaviour(*b);
        // Awake runs last, when the lists and the store know the component, so its code can
        // already find it with GetComponent. While loadDepth is not 0, this call leaves Awake out.
        if (_activeInHierarchy && store.loadDepth == 0) ObjectAccess::AwakeAdded(*b);
    }
    return component;
}

bool GameObject::TypeIsA(const Component* c, const TypeInfo& type) { return c->GetType().IsA(type); }

int GameObject::ChildCount() const { return _transform->childCount(); }

const GameObject& GameObject::ChildAt(int index) const { return _transform->GetChild(index)->gameObject(); }

GameObject* GameObject::ParentObject() const {
    Transform* parent = _transform->parent();
    return parent ? &parent->gameObject() : nullptr;
}

namespace {
// For "Root/A/B" the slash is at 4: roots are compared with "Root" and Transform::Find gets "A/B".
// A root that lacks the child does not end the search, since a later root may have the same name.
GameObject* FindByPath(std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : ObjectStore::Get().roots()) {
        if (!root->activeInHierarchy() || root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1)))
            if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    if (name.find('/') != std::string_view::npos) return FindByPath(name);
    GameObject* found = nullptr;
    for (GameObject* root : ObjectStore::Get().roots()) {
        root->WalkHierarchy(false, [&](const GameObject& g) {
            if (g.name() == name) found = const_cast<GameObject*>(&g);
            // Returning false ends the walk of this root only, hence the second check of found in
            // the outer loop.
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> result;
    for (GameObject* root : ObjectStore::Get().roots()) {
        root->WalkHierarchy(false, [&](const GameObject& g) {
            if (g.CompareTag(tag)) result.push_back(const_cast<GameObject*>(&g));
            return true;
        });
    }
    return result;
}

}  // namespace kiln
