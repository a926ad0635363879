#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class Component;
class Transform;

/// Editor and tool flags of a scene object.
enum class HideFlags : unsigned { None = 0, HideInHierarchy = 1, HideInInspector = 2, DontSave = 4, NotEditable = 8 };

/// A scene object: a name, tag, layer, active flag, exactly one Transform and
/// any number of components. Owned by the engine; it belongs to one loaded
/// scene (or to the scene of objects kept across loads).
///
/// Lifecycle rules callers rely on:
///  1. AddComponent on an object that is active in the hierarchy runs the
///     component's Awake (and OnEnable) inside the call; on an inactive object
///     they wait for its first activation.
///  2. SetActive(false) runs OnDisable of enabled behaviours below it and stops
///     their routines; SetActive(true) runs Awake (first time) and OnEnable.
///  3. Lookups by type accept interfaces (any T a component derives from).
class GameObject final : public Object {
    KILN_COMPONENT(GameObject, Object);

public:
    GameObject();
    ~GameObject() override;

    /// A new active object at the origin, a root of the active scene.
    static GameObject* Create(std::string_view name = "New Game Object");

    Transform& transform() const { return *_transform; }

    void SetName(std::string_view name) override;

    const std::string& tag() const { return _tag; }
    void SetTag(std::string_view tag) { _tag = tag; }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    int layer() const { return _layer; }
    void SetLayer(int layer);            // 0..31; other values are refused with an assert

    HideFlags hideFlags() const { return _hideFlags; }
    void SetHideFlags(HideFlags flags) { _hideFlags = flags; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Scene scene() const { return Scene(_sceneHandle); }

    /// Adds a component of a registered concrete type; nullptr (and an error)
    /// for an abstract type, a second Transform, or a destroyed object.
    Component* AddComponent(const TypeInfo& type);
    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(T::StaticType())); }

    /// Components in the order they were added (the Transform first). A loan.
    const std::vector<Component*>& components() const { return _componentViews; }

    template <class T> T* GetComponent() const {
        for (Component* c : _componentViews)
            if (T* t = CastComponent<T>(c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (Component* c : _componentViews)
            if (T* t = CastComponent<T>(c)) result.push_back(t);
        return result;
    }
    /// This object first, then descendants depth-first in child order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkHierarchy(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        WalkHierarchy(includeInactive, [&](const GameObject& go) {
            for (Component* c : go._componentViews)
                if (T* t = CastComponent<T>(c)) result.push_back(t);
            return true;
        });
        return result;
    }
    /// This object, then its ancestors; inactive ones only when asked.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->ParentObject()) {
            if (!includeInactive && !go->_activeInHierarchy) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    /// The first active object with this name in any loaded scene, or nullptr.
    /// A name with '/' is a path from a root ("Root/Child").
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Raw walk helpers for the engine.
    GameObject* ParentObject() const;
    template <class F> void WalkHierarchy(bool includeInactive, F&& visit) const { WalkImpl(includeInactive, visit); }

private:
    friend struct ObjectAccess;
    friend class Transform;

    template <class T> static T* CastComponent(Component* c) {
        if constexpr (std::is_base_of_v<Object, T>) {
            // A registered type is compared through the registry, cheaper than
            // dynamic_cast; a class without its own registration is not.
            const TypeInfo& type = T::StaticType();
            if (type.cppType() == typeid(T)) return TypeIsA(c, type) ? static_cast<T*>(c) : nullptr;
        }
        return dynamic_cast<T*>(c);
    }
    static bool TypeIsA(const Component* c, const TypeInfo& type);
    int ChildCount() const;
    const GameObject& ChildAt(int index) const;
    template <class F> bool WalkImpl(bool includeInactive, F& visit) const;

    std::vector<std::unique_ptr<Component>> _components;
    std::vector<Component*> _componentViews;
    Transform* _transform = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    HideFlags _hideFlags = HideFlags::None;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    int _sceneHandle = 0;
};

template <class F>
bool GameObject::WalkImpl(bool includeInactive, F& visit) const {
    if (!includeInactive && !_activeInHierarchy) return true;
    if (!visit(*this)) return false;
    const int count = ChildCount();
    for (int i = 0; i < count; ++i)
        if (!ChildAt(i).WalkImpl(includeInactive, visit)) return false;
    return true;
}

}  // namespace kiln

#include "engine/core/Transform.h"
